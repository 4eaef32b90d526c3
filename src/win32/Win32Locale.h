// The user locale's case-blind collation, as bytes that compare with memcmp.
#pragma once
#include <string>

// Bytes whose memcmp order and equality are those of CompareStringA with
// NORM_IGNORECASE in the user's default locale.
std::string CaseBlindSortKey(const std::string& text);
