#include "filesearch/filter_terms.h"

#include "core/basic.h"
#include "filesearch/detail/concat.h"

namespace orv {
namespace {

using filesearch_detail::Concat;

// Removes an option prefix ("<...>") at the start of the body.
std::string_view StripPrefix(std::string_view body) {
  if (body.size() > 1 && body[0] == '<') {
    const std::size_t close = body.find('>');
    if (close != std::string_view::npos) return body.substr(close + 1);
  }
  return body;
}

}  // namespace

std::string FilterOptionsPrefix(const TFileNameFilterOptions& options, std::string_view levelText) {
  std::string letters;
  if (options.MatchCase) letters += 'c';
  if (options.IgnoreDiacritics) letters += 'd';
  if (options.WholeWordsFront && options.WholeWordsBack)
    letters += 'w';
  else if (options.WholeWordsFront)
    letters += 'p';
  else if (options.WholeWordsBack)
    letters += 'q';
  if (options.Start) letters += 'b';
  if (options.End) letters += 'e';
  if (options.MatchAll) letters += 'a';
  if (options.IsRegex) letters += 'r';
  if (!levelText.empty()) {
    if (!letters.empty()) letters += '/';
    letters += "l=";
    letters += levelText;
  }
  return letters.empty() ? std::string() : Concat("<", letters, ">");
}

std::string ApplyPrefixToTerm(std::string_view prefix, std::string_view term) {
  if (term.empty()) return {};
  const bool quoted = term.size() >= 2 && term.front() == '"' && term.back() == '"';
  if (quoted) {
    const std::string_view inner = term.substr(1, term.size() - 2);
    const bool negated = inner.starts_with("-<");
    if (inner.starts_with('<') || negated) {
      // Quoted with a prefix inside: the quotes hold the prefix, the negation and the text.
      std::string_view body = negated ? inner.substr(1) : inner;
      body = StripPrefix(body);
      return Concat("\"", negated ? "-" : "", prefix, body, "\"");
    }
    // A literal: the prefix goes inside the quotes, where it is read before the text.
    if (prefix.empty()) return std::string(term);
    return Concat("\"", prefix, inner, "\"");
  }
  const bool negated = term[0] == '-';
  std::string_view body = negated ? term.substr(1) : term;
  if (body.empty()) return std::string(term);  // a lone "-" is ignored by the filter
  const std::string_view stripped = StripPrefix(body);
  if (stripped.empty() && stripped.size() != body.size()) return Concat(negated ? "-" : "", prefix);
  return Concat(negated ? "-" : "", prefix, stripped);
}

std::string ApplyFilterOptionsToTerms(std::string_view text, const TFileNameFilterOptions& options,
                                      std::string_view levelText) {
  const std::string prefix = FilterOptionsPrefix(options, levelText);
  std::string result;
  if (text.size() > 1 && text[0] == '-') {
    result = "-";
    text.remove_prefix(1);
  }
  if (text.find_first_of("|:") == std::string_view::npos) return result + ApplyPrefixToTerm(prefix, text);
  TStrArray2D table;
  SplitTableOutsideQuotes(table, text, "|", ':', '"');
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (row > 0) result += '|';
    for (std::size_t cell = 0; cell < table[row].size(); ++cell) {
      if (cell > 0) result += ':';
      result += ApplyPrefixToTerm(prefix, table[row][cell]);
    }
  }
  return result;
}

}  // namespace orv
