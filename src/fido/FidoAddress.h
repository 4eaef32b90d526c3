// The FidoNet address of a gateway mail address (%FIDO).
#pragma once
#include <string>

// The mail domain of the FidoNet gateway, compared byte for byte.
extern const char* const FidoGatewaySuffix;

// zone:net/node.point of a gateway address; any other text comes back unchanged.
std::string ExtractFtnAddress(const std::string& text);
