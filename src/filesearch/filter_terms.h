// Writing the option check boxes of a name or path filter into the filter text itself, as
// per-term option prefixes of the filter language (see name_filter.h): "<ce>abc|<ce>de".
// Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The nine options of a name or path filter term (the letters of the filter language).
struct TFileNameFilterOptions {
  bool IsRegex = false;           // r: the term is a regular expression
  bool MatchCase = false;         // c: upper and lower case are distinguished
  bool MatchAll = false;          // a: the term matches the whole name (path: a whole folder name)
  bool Start = false;             // b: the match lies at the beginning (of a folder name)
  bool End = false;               // e: the match lies at the end (of a folder name)
  bool WholeWords = false;        // w: the match is a whole word (p and q together)
  bool WholeWordsFront = false;   // p: the match begins at a word start
  bool WholeWordsBack = false;    // q: the match ends at a word end
  bool IgnoreDiacritics = false;  // d: accented Latin letters count as their base letters
  friend bool operator==(const TFileNameFilterOptions&, const TFileNameFilterOptions&) = default;
};

// The prefix of the options and the level text: "<" + letters + ">", the letters in the
// order c d (w, or p or q) b e a r, then "/l=" and the level text when it is not empty
// ("<l=2-3>" without letters); empty when neither gives anything.
std::string FilterOptionsPrefix(const TFileNameFilterOptions& options, std::string_view levelText);

// The term with its own prefix replaced by the given one (an empty prefix removes it). The
// prefix goes where the filter language reads it: after a negating "-" ("-<c>abc"), and
// inside the quotes of a quoted term ("\"<c>a|b\"", "\"-<c>abc\""). An empty term stays
// empty; a term that was only a prefix becomes the new prefix.
std::string ApplyPrefixToTerm(std::string_view prefix, std::string_view term);

// Every term of the filter text (split at "|" and ":" outside double quotes) gets the
// prefix of the options and the level text; a leading "-" that inverts the whole text
// stays in front. Word start and word end together are written as "w". Example: the text
// abc|de:f with match case and end gives <ce>abc|<ce>de:<ce>f.
std::string ApplyFilterOptionsToTerms(std::string_view text, const TFileNameFilterOptions& options,
                                      std::string_view levelText);

}  // namespace orv
