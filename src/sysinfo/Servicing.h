// The updates that Windows from NT 6.0 on records in its servicing store: one
// registry key per package, with its state, and one manifest file per package
// that names the update.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sysinfo/HotFix.h"
#include "sysinfo/Registry.h"
#include "sysinfo/WinVer.h"

extern const char* const ServicingPackagesKey;

// The package states that mean installed.
constexpr uint32_t PackageInstalled = 0x70, PackagePermanent = 0x80;
// Of each manifest only its start is read; the package element comes first.
constexpr size_t ManifestReadLimit = 64 * 1024;
// A longer package name has no manifest file.
constexpr size_t ManifestNameLimit = 200;

// GetSystemWindowsDirectoryA's answer.
struct TWindowsFolderReading {
    bool Found = false;  // kernel32 exports the function
    uint32_t Status = 0;  // the platform's error when it gave nothing
    std::string Path;
};

// The start of one file, or the platform's error.
struct TFileHeadReading {
    uint32_t Status = 0;  // 0 when read
    std::string Data;
};

// The file readings the servicing store needs; nothing here can write.
class TServicingFiles {
public:
    virtual ~TServicingFiles() = default;
    virtual TWindowsFolderReading ReadSystemWindowsFolder() = 0;
    // At most maxBytes from the start of the file.
    virtual TFileHeadReading ReadFileHead(const std::string& path, size_t maxBytes) = 0;
};

// True when the true version is NT 6.0 or later, where the store holds the updates.
bool KeepsServicingStore(const TWinVerReadings& readings);

// "...\servicing\Packages\" of the system's Windows folder; empty when unknown.
std::string ServicingFolder(const TWindowsFolderReading& reading);

// The manifest file of a package in that folder; empty when the name cannot be a file name.
std::string ManifestPath(const std::string& folder, const std::string& packageName);

// The attributes of a manifest's first package element, as written.
struct TManifestPackage {
    std::string Identifier;
    std::string ReleaseType;
};

// False when the bytes hold no complete, well-quoted first package element.
bool ParseManifest(const std::string& bytes, TManifestPackage& package);

// "KB" and 1 to 9 digits, upper-cased; empty for any other identifier.
std::string UpdateNumber(const std::string& identifier);

// The number a package name gives: "KB5034441" of "Package_7_for_KB5034441~...";
// empty when it gives none.
std::string UpdateNumberInName(const std::string& packageName);

// The installed updates, in the registry's order of their packages; a number may
// come more than once.
std::vector<THotFixEntry> CollectServicingUpdates(TRegistryView& registry, TServicingFiles& files);
