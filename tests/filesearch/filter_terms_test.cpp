/*
 * Runs ApplyFilterOptionsToTerms over a table of filter texts, option letters and level ranges,
 * comparing the rewritten text in which each non-empty term carries its own option prefix.
 */
#include "filesearch/filter_terms.h"

#include <gtest/gtest.h>

#include "filter_options.h"

namespace orv {
namespace filter_terms_test {

using test::Opts;

TEST(FilterTerms, ApplyFilterOptionsToTerms) {
  struct Case {
    const char* text;
    const char* options;
    const char* levels;
    const char* expected;
  };
  // Prefix letters come out in a fixed order whatever the input order: "rcabedq" becomes
  // "cdqbear". Existing prefixes are replaced, not merged. Separators inside quotes do not split a
  // term, and a quoted "-" counts as negation only when a prefix follows it.
  const Case cases[] = {
      {"abc|de:f", "ce", "", "<ce>abc|<ce>de:<ce>f"},
      {"abc|de:f", "pq", "2-3", "<w/l=2-3>abc|<w/l=2-3>de:<w/l=2-3>f"},
      {"x", "", "2", "<l=2>x"},
      {"x", "p", "", "<p>x"},
      {"x", "q", "", "<q>x"},
      {"x", "rcabedq", "", "<cdqbear>x"},
      {"<c>x", "d", "", "<d>x"},
      {"<c>x|<r/l=1>y", "", "", "x|y"},
      {"\"a|b\"", "c", "", "\"<c>a|b\""},
      {"\"<r>a|b\"", "c", "", "\"<c>a|b\""},
      {"\"-<r>abc\"", "c", "", "\"-<c>abc\""},
      {"\"-abc\"", "c", "", "\"<c>-abc\""},
      {"\"-abc\"", "", "", "\"-abc\""},
      // A negated term keeps its "-" first, and a leading "-" keeps inverting the whole text.
      {"abc|-def", "c", "", "<c>abc|-<c>def"},
      {"-abc|def", "c", "", "-<c>abc|<c>def"},
      {"-<d>abc", "c", "", "-<c>abc"},
      {"-\"a b\"", "c", "", "-\"<c>a b\""},
      {"x|-\"a b\"", "c", "", "<c>x|-<c>\"a b\""},
      // Empty terms stay empty; a lone prefix is replaced.
      {"abc|", "c", "", "<c>abc|"},
      {"", "c", "", ""},
      {"<d>", "c", "", "<c>"},
      {"-", "c", "", "-"},
  };
  // The streamed inputs identify the failing row, as all rows share one assertion.
  for (const Case& c : cases)
    EXPECT_EQ(ApplyFilterOptionsToTerms(c.text, Opts(c.options), c.levels), c.expected)
        << c.text << " with " << c.options << " / " << c.levels;
}

}  // namespace filter_terms_test
}  // namespace orv
