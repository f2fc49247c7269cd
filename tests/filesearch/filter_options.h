// Filter options from letters, for compact test tables: r regex, c match case, a match
// all, b start, e end, w whole words, p whole words in front, q whole words behind,
// d ignore diacritics.
#pragma once

#include "filesearch/filter_terms.h"

namespace orv::test {

inline TFileNameFilterOptions Opts(const char* letters) {
  TFileNameFilterOptions o;
  for (const char* p = letters; *p; ++p) {
    switch (*p) {
      case 'r':
        o.IsRegex = true;
        break;
      case 'c':
        o.MatchCase = true;
        break;
      case 'a':
        o.MatchAll = true;
        break;
      case 'b':
        o.Start = true;
        break;
      case 'e':
        o.End = true;
        break;
      case 'w':
        o.WholeWords = true;
        break;
      case 'p':
        o.WholeWordsFront = true;
        break;
      case 'q':
        o.WholeWordsBack = true;
        break;
      case 'd':
        o.IgnoreDiacritics = true;
        break;
      default:
        break;
    }
  }
  return o;
}

}  // namespace orv::test
