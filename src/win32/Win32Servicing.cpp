// The servicing store's files: the system's Windows folder and the start of a
// manifest, each with the platform's status.
#include <windows.h>

#include "win32/Win32Module.h"
#include "win32/Win32SysInfo.h"

namespace {

// The error of the call that just failed, never 0.
uint32_t FailureStatus() {
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_READ_FAULT;
}

}  // namespace

TWindowsFolderReading TWin32SysInfoPlatform::ReadSystemWindowsFolder() {
    // Windows 95 and NT 4 lack it; they keep no servicing store either.
    typedef UINT(WINAPI * TGetSystemWindowsDirectoryA)(LPSTR, UINT);
    const auto get = SystemFunction<TGetSystemWindowsDirectoryA>("kernel32.dll", "GetSystemWindowsDirectoryA");
    TWindowsFolderReading reading;
    if (!get) return reading;
    reading.Found = true;
    std::string buffer(MAX_PATH + 1, '\0');
    UINT length = get(&buffer[0], static_cast<UINT>(buffer.size()));
    if (length >= buffer.size()) {
        // Too small: the answer is the size needed, its zero included.
        buffer.assign(length + 1, '\0');
        length = get(&buffer[0], static_cast<UINT>(buffer.size()));
    }
    if (length == 0 || length >= buffer.size()) {
        reading.Status = length == 0 ? FailureStatus() : static_cast<uint32_t>(ERROR_INSUFFICIENT_BUFFER);
        return reading;
    }
    reading.Path.assign(buffer.data(), length);
    return reading;
}

TFileHeadReading TWin32SysInfoPlatform::ReadFileHead(const std::string& path, size_t maxBytes) {
    TFileHeadReading reading;
    // Read only, and the servicing stack may hold it open for anything meanwhile.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reading.Status = FailureStatus();
        return reading;
    }
    reading.Data.resize(maxBytes);
    size_t total = 0;
    while (total < maxBytes) {
        DWORD got = 0;
        if (!ReadFile(file, &reading.Data[total], static_cast<DWORD>(maxBytes - total), &got, nullptr)) {
            reading.Status = FailureStatus();
            break;
        }
        if (got == 0) break;
        total += got;
    }
    CloseHandle(file);
    reading.Data.resize(reading.Status == 0 ? total : 0);
    return reading;
}
