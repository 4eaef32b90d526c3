// The user locale's case-blind collation, as bytes that compare with memcmp.
#pragma once
#include <string>

#include "common/Tools.h"

// The key of LCMapStringA with NORM_IGNORECASE in the user's default locale, whose memcmp
// order and equality are those of CompareStringA; not Ok when the platform gave none.
TSortKeyReading ReadCaseBlindSortKey(const std::string& text);
