#include "win32/Win32Module.h"

#include <windows.h>

#include <vector>

std::string Win32OwnModulePath() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&Win32OwnModulePath), &self))
        return {};
    std::vector<char> buffer(4096);
    const DWORD n = GetModuleFileNameA(self, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A full buffer means the path was cut: better none than a wrong one.
    if (n == 0 || n >= buffer.size()) return {};
    return std::string(buffer.data(), n);
}

void* SystemExport(const char* library, const char* name) {
    const HMODULE module = GetModuleHandleA(library);
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

bool IsHostBufferWritable(void* buffer, size_t size) noexcept {
    const DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    auto* at = static_cast<char*>(buffer);
    char* const end = at + size;
    if (end < at) return false;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery(at, &info, sizeof info) != sizeof info) return false;
        if (info.State != MEM_COMMIT || !(info.Protect & writable) || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)))
            return false;
        at = static_cast<char*>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

void ShowUsageBox(const char* text, const char* caption) noexcept {
    MessageBoxExA(GetActiveWindow(), text, caption, MB_OK | MB_ICONINFORMATION, 0);
}
