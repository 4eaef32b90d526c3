// The host boundary without the platform: the buffer convention and the dispatch
// of one macro call through the host's data providers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/Provider.h"

// Tells whether size bytes at buffer may be written; the platform layer checks pages.
using TWritableProbe = bool (*)(void* buffer, size_t size) noexcept;

// Length with a null buffer or negative size; otherwise the bytes copied, 0 when
// the host buffer cannot be written. Never writes a terminating zero.
int32_t CopyToHostBuffer(std::string_view text, char* buffer, int32_t size, TWritableProbe canWrite) noexcept;

// The macro handlers as the dispatcher sees them.
class TMacroHandlers {
public:
    virtual ~TMacroHandlers() = default;
    // RFC-822 text of the current moment, for SWATCH without argument.
    virtual std::string CurrentDateTime() = 0;
    virtual std::string Swatch(const std::string& dateTime) = 0;
    virtual std::string SysInfo(const std::string& pattern) = 0;
    virtual std::string PVer(const std::string& path, const std::string& pattern) = 0;
    virtual std::string City(const std::string& address) = 0;
    virtual std::string Fido(const std::string& address) = 0;
    virtual std::string VersionText() = 0;
};

extern const char* const NoneText;

// The longest argument taken from a host. No template hands a macro anything near
// it; a longer reported length is treated like memory that cannot be had, so that a
// host's slip costs "<none>" rather than gigabytes of the mail client's memory.
constexpr int32_t MaxArgumentLength = 64 * 1024 * 1024;

// One TBP_ExecMacro call. Whatever a handler or the host's answers do, it answers
// the host: a failure inside becomes "<none>" with MacroHandled.
int32_t ExecMacro(const char* name, int32_t nameLength, ITBPDataProvider* result, ITBPDataProvider* args,
                  TMacroHandlers& handlers) noexcept;
