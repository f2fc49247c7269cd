/*
 * Checks the functions that add line breaks after block tags and turn web and mail addresses into
 * links. They rewrite only what they match, and the surrounding text, including the case of tags,
 * must come through unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "textproc/markup.h"

namespace orv {
namespace markup_links_test {

struct LinkCase {
  const char* what;
  std::string input;
  std::string expected;
};

// The break is inserted without looking at what follows, so running the function twice would
// double the breaks.
TEST(Html, BreaksAfterBlockTags) {
  const LinkCase cases[] = {
      {"closing paragraph keeps its capital", "a</P>b", "a</P>\nb"},
      {"line break forms", "<br /><BR><br/><br >", "<br />\n<BR>\n<br/>\n<br >\n"},
      {"headings of any number", "</h1></h10>", "</h1>\n</h10>\n"},
      {"div and list item", "</div></LI>", "</div>\n</LI>\n"},
      {"table cell untouched", "</td>", "</td>"},
      {"break added even when one follows", "</p>\n", "</p>\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddBreaksAfterHtmlBlockTags(c.input, "\n"), c.expected) << c.what;
  // In a regular expression's replacement text "$1" would stand for a captured group.
  EXPECT_EQ(AddBreaksAfterHtmlBlockTags("</p>", "$1\\"), "</p>$1\\");  // the break stays literal
}

TEST(Html, AutoLinkUrls) {
  const LinkCase cases[] = {
      {"www address", "www.example.com", "<a href=\"http://www.example.com\">www.example.com</a>"},
      {"bare domain", "example.com", "<a href=\"http://www.example.com\">example.com</a>"},
      {"https with path and query", "see https://www.example.com/path?a=1&b=2 now",
       "see <a href=\"https://www.example.com/path?a=1&b=2\">https://www.example.com/path?a=1&b=2</a> now"},
      {"http with fragment", "http://www.example.org#top", "<a href=\"http://www.example.org#top\">http://www.example.org#top</a>"},
      {"country domain below a second-level label", "www.example.co.uk", "www.example.co.uk"},
      {"comma right after", "example.com, and more", "example.com, and more"},
      {"plain words", "no links here", "no links here"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AutoLinkUrls(c.input), c.expected) << c.what;
}

// The target gets the "mailto:" prefix, and the dot in the local part belongs to the address.
TEST(Html, AutoLinkEmails) {
  EXPECT_EQ(AutoLinkEmails("write to john.doe@example.com today"),
            "write to <a href=\"mailto:john.doe@example.com\">john.doe@example.com</a> today");
  EXPECT_EQ(AutoLinkEmails("no address"), "no address");
}

}  // namespace markup_links_test
}  // namespace orv
