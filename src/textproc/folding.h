// Diacritic folding and umlaut transliteration of UTF-8 texts.
//
// RemoveDiacritics is the one diacritic fold of the program: search options, file
// filters, the regular-expression modifier d and sorting all use it. It turns every folded
// character into one ASCII letter, so the result has as many code points (and UTF-16
// units) as the source. Bytes outside well-formed UTF-8 sequences are copied unchanged.
// All functions are pure and may run on any thread.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Every character of the fold table replaced by its ASCII base letter.
std::string RemoveDiacritics(std::string_view text);

// ä ö ü ß æ œ written out ("ae", "oe", "ue", "ss", "ae", "oe"); capitals as "AE", "OE",
// "UE", or, with smartCapitals, by ReplaceCapitalUmlauts ("Ae" before a lower-case letter).
std::string ReplaceUmlauts(std::string_view text, bool smartCapitals);
// Ä Æ Ö Œ Ü written as "Ae"/"AE", "Oe"/"OE", "Ue"/"UE" by the case of the next character.
std::string ReplaceCapitalUmlauts(std::string_view text);

// A key for URLs: trimmed, lower-cased, punctuation dropped, blanks as "-", folded.
std::string TextToSlug(std::string_view text, bool transliterateUmlauts);

}  // namespace orv
