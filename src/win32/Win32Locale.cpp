#include "win32/Win32Locale.h"

#include <windows.h>

std::string CaseBlindSortKey(const std::string& text) {
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    char small[256];
    // The platform takes no empty text with a length; the terminated empty text is the same.
    const char* source = text.empty() ? "" : text.data();
    const int length = text.empty() ? -1 : static_cast<int>(text.size());
    int n = LCMapStringA(LOCALE_USER_DEFAULT, flags, source, length, small, sizeof small);
    if (n > 0) return std::string(small, n);
    n = LCMapStringA(LOCALE_USER_DEFAULT, flags, source, length, nullptr, 0);
    if (n > 0) {
        std::string key(n, '\0');
        n = LCMapStringA(LOCALE_USER_DEFAULT, flags, source, length, &key[0], n);
        if (n > 0) {
            key.resize(n);
            return key;
        }
    }
    // No key from the platform: after every real key, equal only to the same bytes.
    return std::string(2, '\xFF') + text;
}
