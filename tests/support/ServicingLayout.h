// The servicing store of a Windows 10 machine written into a Wine prefix: package
// keys with their states (in the registry view given) and manifests in the Windows
// folder's servicing\Packages, and a .NET update in the classic Updates root (in the
// view given for it). Everything written is removed again, folders it made included.
// Installed and listed: the rollup KB5048652, the servicing stack KB5048239, KB5012170
// (no manifest), KB4474419 (three parts of a Windows 7 update) and the .NET KB4486153;
// not listed: a superseded rollup, a staged update, a language pack.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "support/WineHost.h"

class TServicingLayout {
public:
    static constexpr const char* PackagesKey =
        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Component Based Servicing\\Packages";
    static constexpr const char* DotNetKey = "SOFTWARE\\Microsoft\\Updates\\Microsoft .NET Framework 4.8\\KB4486153";

    TServicingLayout(REGSAM packagesView, REGSAM updatesView) : Packages(packagesView), Updates(updatesView) {}
    ~TServicingLayout() { Remove(); }

    // False when a folder or file could not be written.
    bool Write() {
        char windows[MAX_PATH] = {};
        // The test's own reading of the folder the plug-in asks the system for.
        if (!GetSystemWindowsDirectoryA(windows, MAX_PATH)) return false;
        Folder = std::string(windows) + "\\servicing\\Packages\\";
        for (const std::string& dir : {std::string(windows) + "\\servicing", Folder})
            if (CreateDirectoryA(dir.c_str(), nullptr)) MadeFolders.push_back(dir);
        const std::string tail = "~31bf3856ad364e35~amd64~~";
        bool ok = true;
        ok &= Package("Package_for_RollupFix" + tail + "19041.5247.1.7", 0x70,
                      "identifier=\"KB5048652\" releaseType=\"Security Update\" restart=\"possible\"");
        ok &= Package("Package_for_RollupFix" + tail + "19041.5131.1.5", 0x50,  // superseded
                      "identifier=\"KB5046613\" releaseType=\"Security Update\"");
        ok &= Package("Package_for_ServicingStack_5245" + tail + "19041.5245.1.2", 0x70,
                      "identifier='KB5048239' releaseType='Update'");
        ok &= Package("Package_for_KB5034441" + tail + "10.0.1.0", 0x40,  // staged
                      "identifier=\"KB5034441\" releaseType=\"Security Update\"");
        ok &= Package("Microsoft-Windows-Client-LanguagePack-Package~31bf3856ad364e35~amd64~de-DE~10.0.19041.1", 0x70,
                      "releaseType=\"Language Pack\"");
        ok &= Package("Package_for_KB5012170" + tail + "10.0.1.0", 0x70, nullptr);
        // Parts of one Windows 7 update: the registry lists Package_1 first, whose manifest
        // names the update; the others are then skipped, manifest or not.
        ok &= Package("Package_1_for_KB4474419" + tail + "6.1.3.2", 0x70,
                      "identifier=\"KB4474419\" releaseType=\"Security Update\"");
        ok &= Package("Package_2_for_KB4474419" + tail + "6.1.3.2", 0x70, nullptr);
        ok &=
            Package("Package_for_KB4474419" + tail + "6.1.3.2", 0x70, "identifier=\"KB4474419\" releaseType=\"Other\"");
        Updates.SetText(HKEY_LOCAL_MACHINE, DotNetKey, "Description", "Update for .NET Framework 4.8");
        return ok;
    }

    void Remove() {
        for (const std::string& file : Files) DeleteFileA(file.c_str());
        Files.clear();
        for (auto it = MadeFolders.rbegin(); it != MadeFolders.rend(); ++it) RemoveDirectoryA(it->c_str());
        MadeFolders.clear();
        Packages.Restore();
        Updates.Restore();
    }

private:
    TScratchRegistry Packages, Updates;
    std::string Folder;
    std::vector<std::string> Files, MadeFolders;

    bool Package(const std::string& name, DWORD state, const char* attributes) {
        Packages.SetDWord(HKEY_LOCAL_MACHINE, std::string(PackagesKey) + "\\" + name, "CurrentState", state);
        if (!attributes) return true;
        const std::string path = Folder + name + ".mum";
        const std::string text =
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
            "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v3\" manifestVersion=\"1.0\">\r\n"
            "  <assemblyIdentity name=\"" +
            name.substr(0, name.find('~')) +
            "\" version=\"10.0.1.0\" processorArchitecture=\"amd64\" language=\"neutral\" "
            "publicKeyToken=\"31bf3856ad364e35\"/>\r\n  <package " +
            std::string(attributes) + ">\r\n  </package>\r\n</assembly>\r\n";
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        Files.push_back(path);
        DWORD written = 0;
        const bool ok =
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
        CloseHandle(file);
        return ok;
    }
};
