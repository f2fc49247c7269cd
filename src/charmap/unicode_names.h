// The Unicode names the character map shows for code points: a fixed, built-in table of
// selected blocks below U+10000 (Unicode 15.0 names, names for the control characters and a
// few entries of the program's own). No name is derived by rule (no ideographs, no
// syllables). Constant data; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

// The name of the code point ("EURO SIGN"); empty for negative values and for every code
// point without an entry.
std::string GetUnicodeCharName(std::int32_t codePoint);

// The number of code points that have a name.
std::int32_t UnicodeCharNameCount() noexcept;

}  // namespace orv
