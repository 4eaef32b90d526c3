#include "fido/FidoAddress.h"

const char* const FidoGatewaySuffix = ".fidonet.org";

namespace {

// Takes the label that starts with letter up to the first dot of s, dropping
// s up to and including that dot. False when the letter does not occur.
bool TakeLabel(std::string& s, char letter, std::string& piece) {
    const size_t at = s.find(letter);
    if (at == std::string::npos) return false;
    const size_t dot = s.find('.');
    piece.clear();
    if (dot != std::string::npos && dot > at + 1) piece = s.substr(at + 1, dot - at - 1);
    if (dot != std::string::npos) s.erase(0, dot + 1);
    return true;
}

}  // namespace

std::string ExtractFtnAddress(const std::string& text) {
    if (text.find(FidoGatewaySuffix) == std::string::npos) return text;

    std::string s = text;
    const size_t at = s.find('@');
    if (at != std::string::npos) s.erase(0, at + 1);
    // Whatever follows the domain (a closing bracket, a comment) goes with it.
    const size_t suffix = s.find(FidoGatewaySuffix);
    if (suffix != std::string::npos) s.erase(suffix);

    std::string r, piece;
    if (TakeLabel(s, 'p', piece)) r = "." + piece;
    if (TakeLabel(s, 'f', piece)) r = "/" + piece + r;
    if (TakeLabel(s, 'n', piece)) r = ":" + piece + r;
    const size_t zone = s.find('z');
    if (zone != std::string::npos) r = s.substr(zone + 1) + r;
    return r;
}
