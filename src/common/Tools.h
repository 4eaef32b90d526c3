// Small text helpers shared by the macros.
#pragma once
#include <string>

// Removes leading and trailing spaces and tabs, nothing else.
std::string TrimBlanks(const std::string& text);

// The mail domain of the FidoNet gateway, compared byte for byte.
extern const char* const FidoGatewaySuffix;

// zone:net/node.point of a gateway address; any other text comes back unchanged.
std::string ExtractFtnAddress(const std::string& text);
