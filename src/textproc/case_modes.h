// Case modes and letter tests of UTF-8 texts (simple, language-neutral case mapping:
// ß upper-cases to ẞ). Pure functions; RandomCase draws from a generator per thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/enums.h"

namespace orv {

// TWritingType (core/enums.h) names the case modes.

// True when the character's upper- and lower-case forms differ, and for "ß".
bool IsLetterChar(std::string_view ch);

// The text in a case mode; a mode outside 0 to 5 gives the text unchanged.
std::string ChangeCase(std::string_view text, TWritingType mode);
// Every letter after a non-letter upper-cased, every other character lower-cased.
std::string UpperCaseWords(std::string_view text);
// The first character upper-cased, the rest unchanged.
std::string UpperCaseFirstChar(std::string_view text);
// Every character upper- or lower-cased at random.
std::string RandomCase(std::string_view text);
// The separator put before each capital letter that does not follow a space or start the text.
std::string SeparateCamelCase(std::string_view text, std::string_view separator);
// One caption for both forms: "Second(s)", "minut(o/i)", "Day/Tage".
std::string CombineSingularPlural(std::string_view singular, std::string_view plural);

}  // namespace orv
