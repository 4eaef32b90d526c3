// The servicing store's package walk against a bare enumeration that opens every
// package key and reads its state, both over the in-memory registry and files of the
// tests. Two stores of 6,000 package keys and 300 updates:
//   parts    a Windows 7 machine: each update in 20 packages (Package_for_KB...,
//            Package_1_for_KB... to Package_19_for_KB...), every one installed with a manifest
//   unnamed  300 updates in packages of their own, and 5,700 packages without a number
//            in their names (features, language packs), half of them installed with a
//            manifest that names no update: every key is opened and many manifests read
//   servicing_bench [rounds]   (default 20; the best round of each counts)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "support/FakeRegistry.h"
#include "support/FakeServicingFiles.h"
#include "sysinfo/Servicing.h"

namespace {

const char* const Packages = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Component Based Servicing\\Packages";
const std::string Folder = "C:\\WINDOWS\\servicing\\Packages\\";
const std::string Tail = "~31bf3856ad364e35~amd64~~6.1.3.2";

std::string Manifest(const std::string& attributes) {
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
           "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v3\" manifestVersion=\"1.0\">\r\n"
           "  <assemblyIdentity name=\"Package\" version=\"6.1.3.2\" processorArchitecture=\"amd64\" "
           "language=\"neutral\" publicKeyToken=\"31bf3856ad364e35\"/>\r\n  <package " +
           attributes + ">\r\n  </package>\r\n</assembly>\r\n";
}

struct TStore {
    TFakeRegistry Registry;
    TFakeServicingFiles Files;
    void Add(const std::string& name, uint32_t state, const std::string& attributes) {
        Registry.Key(std::string(Packages) + "\\" + name).DWord("CurrentState", state);
        Files.Write(Folder + name + ".mum", Manifest(attributes));
    }
};

void Parts(TStore& s) {
    for (int u = 0; u < 300; ++u) {
        const std::string kb = "KB" + std::to_string(4000000 + u * 37);
        const std::string attributes = "identifier=\"" + kb + "\" releaseType=\"Security Update\"";
        s.Add("Package_for_" + kb + Tail, PackageInstalled, attributes);
        for (int part = 1; part < 20; ++part)
            s.Add("Package_" + std::to_string(part) + "_for_" + kb + Tail, PackageInstalled, attributes);
    }
}

void Unnamed(TStore& s) {
    for (int k = 0; k < 6000; ++k) {
        if (k % 20 == 0) {
            const std::string kb = "KB" + std::to_string(5000000 + k);
            s.Add("Package_for_RollupFix_" + std::to_string(k) + Tail, PackageInstalled,
                  "identifier=\"" + kb + "\" releaseType=\"Update\"");
        } else {
            s.Add("Microsoft-Windows-Feature-" + std::to_string(k) + "-Package" + Tail, k % 2 ? PackageInstalled : 0x40,
                  "releaseType=\"Feature Pack\"");
        }
    }
}

// Every package key opened and its state read, nothing else.
size_t BareEnumeration(TRegistryView& registry) {
    size_t installed = 0;
    std::unique_ptr<TRegKey> packages = registry.OpenLocalMachine(Packages);
    for (const std::string& name : SubkeysToWalk(packages->SubkeyNames())) {
        std::unique_ptr<TRegKey> package = packages->OpenSubkey(name);
        uint32_t state = 0;
        if (package && RegDWord(package->ReadValue("CurrentState"), state) && state == PackageInstalled) ++installed;
    }
    return installed;
}

double Best(int rounds, const std::function<size_t()>& run, size_t& result) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        result = run();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (ms < best) best = ms;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    int failures = 0;
    for (const auto& [name, fill] : {std::make_pair("parts", &Parts), std::make_pair("unnamed", &Unnamed)}) {
        TStore s;
        fill(s);
        size_t keys = 0, updates = 0;
        const double bare = Best(
            rounds, [&] { return BareEnumeration(s.Registry); }, keys);
        s.Files.Reads.clear();
        const double walk = Best(
            rounds, [&] { return CollectServicingUpdates(s.Registry, s.Files).size(); }, updates);
        const size_t reads = s.Files.Reads.size() / rounds;
        std::printf(
            "%-8s keys %zu, installed %zu, updates %zu, manifests read %zu: bare %.2f ms, walk %.2f ms, "
            "ratio %.2f\n",
            name, s.Registry.Key(Packages).Children.size(), keys, updates, reads, bare, walk, walk / bare);
        if (updates != 300 || walk > 2 * bare) ++failures;
    }
    return failures ? 1 : 0;
}
