// The next shorter form of an address as a plain lookup tries it: everything before the
// last separator of an FTN address, after the first of an e-mail address; empty without
// one. Separators: . / : @
#pragma once
#include <string>

inline std::string PlainShortened(const std::string& key, bool email) {
    const size_t at = email ? key.find_first_of("./:@") : key.find_last_of("./:@");
    if (at == std::string::npos) return {};
    return email ? key.substr(at + 1) : key.substr(0, at);
}
