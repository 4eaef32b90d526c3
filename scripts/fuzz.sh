#!/usr/bin/env bash
# Builds the fuzz targets (every fuzz/*.cpp: libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, clang) into build/fuzz and runs them.
#
#   scripts/fuzz.sh [SECONDS]   replays each target's seeds and regressions, fuzzes
#                               it SECONDS (default 600) on a scratch copy of its seed
#                               corpus, then times the readers on 1 MB and 4 MB inputs
#   scripts/fuzz.sh --smoke [SECONDS]
#                               the same with SECONDS (default 6) per target and
#                               without the timing: the short run of the test command
#
# Inputs that crash, time out or break a property land in build/fuzz/findings/<target>/.
# Keep each as a regression: minimise it with
#   build/fuzz/bin/fuzz_<target> -minimize_crash=1 -runs=100000 FILE
# and add the result to fuzz/regressions/<target>/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

smoke=0
seconds=600
if [ "${1:-}" = "--smoke" ]; then
    smoke=1
    seconds=${2:-6}
elif [ -n "${1:-}" ]; then
    seconds=$1
fi
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [--smoke] [SECONDS]" >&2; exit 2 ;; esac

build="$root/build/fuzz"
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++-14}" >/dev/null
cmake --build "$build" -j2 >/dev/null

# Long enough for the multi-megabyte texts a mail or a city list can hold.
max_len=1048576
# A replayed input must run well within this; the regressions of slow readers need
# minutes under the old code and well under a second now.
replay_timeout=5
# No single allocation of the plug-in comes near this; one that does is a finding.
malloc_limit=1024
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
failed=()
for src in "$root"/fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    bin="$build/bin/fuzz_$name"
    corpus="$root/fuzz/corpus/$name"
    regressions="$root/fuzz/regressions/$name"
    findings="$build/findings/$name"
    work="$build/work/$name"
    mkdir -p "$findings"
    rm -rf "$work" && mkdir -p "$work"
    dict=()
    [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")

    inputs=()
    for dir in "$corpus" "$regressions"; do
        [ -d "$dir" ] && while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$dir" -type f -print0 | sort -z)
    done
    echo "== $name: replaying ${#inputs[@]} seeds and regressions"
    if [ ${#inputs[@]} -gt 0 ] &&
        ! "$bin" -timeout=$replay_timeout -rss_limit_mb=4096 -malloc_limit_mb=$malloc_limit "${inputs[@]}" >"$work.replay.log" 2>&1; then
        echo "   FAILED: see $work.replay.log"
        tail -n 30 "$work.replay.log"
        status=1
        failed+=("$name (replay)")
        continue
    fi

    echo "== $name: fuzzing ${seconds}s"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    if ! "$bin" "$work" "${dict[@]}" -max_total_time="$seconds" -max_len=$max_len -timeout=10 \
        -rss_limit_mb=4096 -malloc_limit_mb=$malloc_limit -artifact_prefix="$findings/" -print_final_stats=1 >"$work.log" 2>&1; then
        echo "   FAILED: see $work.log and $findings/"
        grep -E 'ERROR|property failed|SUMMARY' "$work.log" | head -n 10 || true
        status=1
        failed+=("$name")
        continue
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work.log" | tr '\n' ' ' | sed 's/^/   /'
    echo
done

if [ "$smoke" = 0 ]; then
    echo "== linearity of the readers"
    cmake --build "$build" --target linearity -j2 >/dev/null
    "$build/bin/linearity" || { status=1; failed+=("linearity"); }
fi

if [ $status -ne 0 ]; then
    echo "fuzz: FAILED: ${failed[*]}"
else
    echo "fuzz: all targets passed"
fi
exit $status
