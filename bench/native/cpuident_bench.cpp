// cpuident over every shared CPUID dump: the program as users run it, once per dump,
// and the reading and identification alone.
//   cpuident_bench [dump folder]   (default: cpuid/dumps of the shared data)
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/Cpu.h"
#include "cpu/CpuidDump.h"

namespace {

// Runs cpuident on one dump, its output thrown away, without a shell in between.
int RunCpuident(const std::string& file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* args[] = {CPUIDENT_PATH, file.c_str(), "--mhz", "2000", nullptr};
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, CPUIDENT_PATH, &actions, nullptr, const_cast<char* const*>(args), nullptr) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : VEK_DATA_DIR "/cpuid/dumps";
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) files.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    if (files.empty()) {
        std::printf("no dumps in %s\n", folder.c_str());
        return 1;
    }

    double start = Now();
    int failures = 0;
    for (const std::string& file : files) {
        if (RunCpuident(file) != 0) ++failures;
    }
    const double processes = Now() - start;
    std::printf("cpuident on %u dumps, one process each: %.3f s in all (%.2f ms a dump), %d failed\n",
                unsigned(files.size()), processes, processes / files.size() * 1e3, failures);

    std::vector<std::string> texts;
    start = Now();
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    const double reading = Now() - start;
    const int rounds = 20;
    start = Now();
    unsigned named = 0;
    for (int r = 0; r < rounds; ++r)
        for (const std::string& text : texts)
            named += GetCPUInfo(ReadCpuidDump(text).Snapshot, false).Info.Name.size() > 0;
    const double decoding = (Now() - start) / rounds;
    std::printf("in one process: files read in %.2f ms, all %u parsed and identified in %.2f ms (%u named)\n",
                reading * 1e3, unsigned(texts.size()), decoding * 1e3, named / rounds);
    return failures ? 1 : 0;
}
