#include "win32/Win32Locale.h"

#include <windows.h>

TSortKeyReading ReadCaseBlindSortKey(const std::string& text) {
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    TSortKeyReading reading;
    char small[256];
    // The platform takes no empty text with a length; the terminated empty text is the same.
    const char* source = text.empty() ? "" : text.data();
    const int length = text.empty() ? -1 : static_cast<int>(text.size());
    int n = LCMapStringA(LOCALE_USER_DEFAULT, flags, source, length, small, sizeof small);
    if (n > 0) {
        reading.Ok = true;
        reading.Key.assign(small, n);
        return reading;
    }
    n = LCMapStringA(LOCALE_USER_DEFAULT, flags, source, length, nullptr, 0);
    if (n <= 0) return reading;
    reading.Key.assign(n, '\0');
    n = LCMapStringA(LOCALE_USER_DEFAULT, flags, source, length, &reading.Key[0], n);
    reading.Ok = n > 0;
    reading.Key.resize(n > 0 ? n : 0);
    return reading;
}
