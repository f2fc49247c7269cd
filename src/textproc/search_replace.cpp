#include "core/primitives.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace orv {

std::string ReplaceText(std::string_view text, std::string_view search, std::string_view replacement, bool matchCase,
                        bool ignoreDiacritics, bool isRegex, bool matchStart, bool matchEnd, bool matchWholeText,
                        bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences) {
  if ((matchWholeText || matchStart || matchEnd) &&
      !TextMatchesFilter(text, search, isRegex, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack,
                         matchStart, matchEnd, matchWholeText))
    return std::string(text);
  if (matchWholeText) {
    if (!isRegex) return std::string(replacement);
    if (!RegexMatchesWholeText(text, search, matchCase, ignoreDiacritics)) return std::string(text);
    return RegexReplaceEx(text, search, replacement, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack,
                          allOccurrences);
  }
  const bool plainOptions = !wholeWordsFront && !wholeWordsBack && !ignoreDiacritics;
  if (isRegex) {
    if (matchCase && allOccurrences && plainOptions) return RegexReplaceAll(text, search, replacement);
    return RegexReplaceEx(text, search, replacement, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack,
                          allOccurrences);
  }
  if (allOccurrences && plainOptions)
    return matchCase ? ReplaceAll(text, search, replacement) : ReplaceAllEx(text, search, replacement, false);
  return ReplaceTextCore(text, search, replacement, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack,
                         allOccurrences);
}

}  // namespace orv
