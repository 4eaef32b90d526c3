// The library's own file and the host-facing services of the platform.
#pragma once
#include <cstddef>
#include <string>

// Full path of the module that holds this code (the plug-in, not the host); empty on failure.
std::string Win32OwnModulePath();

// An export of an already loaded system library (kernel32, ntdll) that older Windows
// lacks, looked up at run time; null where it is missing.
void* SystemExport(const char* library, const char* name);

template <typename TFunction>
TFunction SystemFunction(const char* library, const char* name) {
    return reinterpret_cast<TFunction>(SystemExport(library, name));
}

// True when every page of [buffer, buffer + size) is committed and writable.
bool IsHostBufferWritable(void* buffer, size_t size) noexcept;

// The modal usage box, owned by the thread's active window.
void ShowUsageBox(const char* text, const char* caption) noexcept;
