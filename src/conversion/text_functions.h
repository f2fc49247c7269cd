// The named text functions of the "REWRITE" actions and of the reference command "rewrite",
// and the separator pair of the number-format actions.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// True for the 23 function names (case-sensitive).
bool IsTextFunction(std::string_view keyword) noexcept;

// Applies the named function to the text. lineBreak is what
// "INSERT_LINEBREAKS_AFTER_BREAKING_HTML_TAGS" inserts. False, with the text unchanged, for
// an empty or unknown name and when "INT_TO_HEX" or "HEX_TO_INT" cannot convert the text;
// true otherwise, also when nothing changed. Note that "ENCODE_URL" decodes %XX sequences and
// "DECODE_URL" encodes, as the names have always worked.
bool ApplyTextFunction(std::string& text, std::string_view keyword, std::string_view lineBreak);

// Cuts a separator parameter into the decimal and thousands separator: one character is the
// first alone, two characters one each, from three characters on the first character
// delimits the two ('|.|,' gives '.' and ','). False when that delimiter does not occur again.
bool SplitSeparatorPair(std::string_view text, std::string& first, std::string& second);

}  // namespace orv
