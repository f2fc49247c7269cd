// Search, match and replace in UTF-8 texts with the program's search options.
//
// Every option is a separate Boolean with one meaning everywhere:
//  MatchCase         texts are compared as they are (else both are lower-cased first)
//  IgnoreCase        the opposite sense of MatchCase (the ...Ex tests)
//  IgnoreDiacritics  both texts are compared after RemoveDiacritics
//  WholeWordsFront   an occurrence counts only without a word character just before it
//  WholeWordsBack    an occurrence counts only without a word character just after it
//  IsRegex           the search text is a regular expression (else it is literal)
//  MatchStart        the text must begin with an occurrence
//  MatchEnd          the text must end with an occurrence
//  MatchWholeText    an occurrence must span the whole text (MatchStart and MatchEnd off)
//  AllOccurrences    every occurrence is replaced (else only the first one found counts)
// Word characters: ASCII letters and digits (not "_"); a non-ASCII neighbour is one when
// its upper- and lower-case forms differ.
//
// Positions are 1-based byte positions and lengths are byte lengths, also where a wide
// (UTF-16) engine did the work. Plain searches work on the bytes; diacritic-insensitive
// searches, case-insensitive searches over characters whose lower case has another byte
// length, and regular expressions go through the regular-expression front-end. A pattern
// that does not compile matches nothing; an empty search text is never found. Nothing is
// thrown and nothing is kept between calls: any thread may call these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// First occurrence at or after startPos; pos and len are 0 when there is none.
[[nodiscard]] bool FindTextFirst(std::string_view text, std::string_view search, bool matchCase, bool ignoreDiacritics,
                                 bool wholeWordsFront, bool wholeWordsBack, bool isRegex, std::int32_t& pos,
                                 std::int32_t& len, std::int32_t startPos = 1);
// Last occurrence (the last one that passes the whole-word test).
[[nodiscard]] bool FindTextLast(std::string_view text, std::string_view search, bool matchCase, bool ignoreDiacritics,
                                bool wholeWordsFront, bool wholeWordsBack, bool isRegex, std::int32_t& pos,
                                std::int32_t& len);
// Position of the first occurrence, 0 when none.
std::int32_t FindTextPos(std::string_view text, std::string_view search, bool matchCase, bool ignoreDiacritics,
                         bool wholeWordsFront, bool wholeWordsBack, bool isRegex, std::int32_t startPos = 1);

// Whether the text matches one search text under the options.
bool TextMatchesFilter(std::string_view text, std::string_view search, bool isRegex, bool matchCase,
                       bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool matchStart,
                       bool matchEnd, bool matchWholeText);
// At least one non-empty entry matches (false for an empty list).
bool TextMatchesAnyFilter(std::string_view text, bool isRegex, bool matchCase, const TStrArray& searches,
                          bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool matchStart,
                          bool matchEnd, bool matchWholeText);
// Every non-empty entry matches (true for an empty list).
bool TextMatchesAllFilters(std::string_view text, bool isRegex, bool matchCase, const TStrArray& searches,
                           bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool matchStart,
                           bool matchEnd, bool matchWholeText);

// The text with the first or every occurrence replaced (a template with group references
// for regular expressions). MatchStart, MatchEnd and MatchWholeText only decide whether
// the text is changed at all.
std::string ReplaceText(std::string_view text, std::string_view search, std::string_view replacement, bool matchCase,
                        bool ignoreDiacritics, bool isRegex, bool matchStart, bool matchEnd, bool matchWholeText,
                        bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences);
// Plain replacement; text outside the occurrences keeps its case and accents.
std::string ReplaceTextCore(std::string_view text, std::string_view search, std::string_view replacement,
                            bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack,
                            bool allOccurrences);

bool TextStartsWithEx(std::string_view text, std::string_view prefix, bool ignoreCase, bool ignoreDiacritics,
                      bool wholeWordsFront, bool wholeWordsBack);
bool TextEqualsEx(std::string_view first, std::string_view second, bool ignoreCase, bool ignoreDiacritics);
bool TextContainsEx(std::string_view text, std::string_view search, bool ignoreCase, bool ignoreDiacritics,
                    bool wholeWordsFront, bool wholeWordsBack);

// Whole-word test of the occurrence at pos (1-based) with len bytes.
bool IsWholeWordAt(std::string_view text, std::int32_t pos, std::int32_t len, bool wholeWordsFront,
                   bool wholeWordsBack);
// The same on UTF-16 text: the neighbour is the single unit before or after.
bool IsWholeWordAtWide(std::u16string_view text, std::int32_t pos, std::int32_t len, bool wholeWordsFront,
                       bool wholeWordsBack);

}  // namespace orv
