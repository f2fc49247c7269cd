// The markup functions that work through regular expressions.
#include "textproc/markup.h"
#include "textproc/regex_utils.h"

namespace orv {

std::string AddBreaksAfterHtmlBlockTags(std::string_view text, std::string_view breakText) {
  // The break is quoted so that "$" or "\" in a custom line break stay literal in the template.
  const std::string brk = QuoteRegexMetaCharsUtf8(breakText);
  std::string out = RegexReplaceAll(text, "(?i)</(h[0-9]+)>", "</$1>" + brk);
  out = RegexReplaceAll(out, "(?i)</(p)>", "</$1>" + brk);
  out = RegexReplaceAll(out, "(?i)<(br ?/?)>", "<$1>" + brk);
  out = RegexReplaceAll(out, "(?i)</(div)>", "</$1>" + brk);
  return RegexReplaceAll(out, "(?i)</(li)>", "</$1>" + brk);
}

std::string AutoLinkUrls(std::string_view text) {
  // An address: one host label after the optional "www.", a top-level label of 2 to 10
  // characters, an optional path segment, query and fragment, with white space on both sides.
  // The blanks put around the text come back through groups 1 and 7.
  static constexpr std::string_view kHttpsWww =
      R"((?i-g)(\s| )(https://www\.[\w\d\-]+\.[\w\d\-]{2,10}(/[\w\d\.\-]+)?(\?[^\s=&]+=[^\s=&]+(&[^\s=&]+=[^\s=&]+)*)?(#[\w\d\-%+]+)?)(\s| ))";
  static constexpr std::string_view kHttpWww =
      R"((?i-g)(\s| )(http://www\.[\w\d\-]+\.[\w\d\-]{2,10}(/[\w\d\.\-]+)?(\?[^\s=&]+=[^\s=&]+(&[^\s=&]+=[^\s=&]+)*)?(#[\w\d\-%+]+)?)(\s| ))";
  static constexpr std::string_view kWww =
      R"((?i-g)(\s| )(www\.[\w\d\-]+\.[\w\d\-]{2,10}(/[\w\d\.\-]+)?(\?[^\s=&]+=[^\s=&]+(&[^\s=&]+=[^\s=&]+)*)?(#[\w\d\-%+]+)?)(\s| ))";
  static constexpr std::string_view kBare =
      R"((?i-g)(\s| )([\w\d\-]+\.[\w\d\-]{2,10}(/[\w\d\.\-]+)?(\?[^\s=&]+=[^\s=&]+(&[^\s=&]+=[^\s=&]+)*)?(#[\w\d\-%+]+)?)(\s| ))";
  std::string out = " ";
  out += text;
  out += ' ';
  out = RegexReplaceAll(out, kHttpsWww, R"($1<a href="$2">$2</a>$7)");
  out = RegexReplaceAll(out, kHttpWww, R"($1<a href="$2">$2</a>$7)");
  out = RegexReplaceAll(out, kWww, R"($1<a href="http://$2">$2</a>$7)");
  out = RegexReplaceAll(out, kBare, R"($1<a href="http://www.$2">$2</a>$7)");
  return out.size() >= 2 ? out.substr(1, out.size() - 2) : std::string();
}

std::string AutoLinkEmails(std::string_view text) {
  return RegexReplaceAll(text, R"((\b[a-zA-Z0-9._+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,10}\b))",
                         R"(<a href="mailto:$1">$1</a>)");
}

}  // namespace orv
