// The marketing name that a processor's brand string spells, for processors that
// the naming tree does not know.
#pragma once
#include <string>

// "Intel(R) Core(TM)2 Duo CPU     E6750  @ 2.66GHz" gives "Core 2 Duo E6750": the
// marks, the maker, the words "CPU" and "Processor", core counts, generations and
// clocks left out. Empty when nothing but digits would be left (engineering samples).
std::string NameFromBrand(const std::string& brand);
