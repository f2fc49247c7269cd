// LIBS: textproc core platform
// Random patterns on random texts through both engines, the front-end and the searches with
// options. Input: one byte of option bits, one byte of pattern length, the pattern, the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/types.h"
#include "platform/utf8.h"
#include "textproc/regex.h"
#include "textproc/regex_utils.h"
#include "textproc/search.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The registers of a match lie inside the input and inside the whole match.
template <class Engine>
void CheckRegisters(const Engine& e, std::size_t inputLength) {
  const std::int32_t p0 = e.GetMatchPos(0), l0 = e.GetMatchLen(0);
  Check(p0 >= 1 && l0 >= 0 && static_cast<std::size_t>(p0 - 1 + l0) <= inputLength);
  for (int g = 1; g < 15; ++g) {
    const std::int32_t p = e.GetMatchPos(g), l = e.GetMatchLen(g);
    if (p < 0) {
      Check(l < 0);
      continue;
    }
    Check(l >= 0 && p >= p0 && p + l <= p0 + l0);
  }
}

template <class Engine, class Text>
void RunEngine(const Text& pattern, const Text& text, std::uint8_t flags, const Text& tmpl) {
  Engine e;
  e.SetExpression(pattern);
  e.SetModifier(1, flags & 1);
  e.SetModifier(3, flags & 2);
  e.SetModifier(4, !(flags & 4));
  e.SetModifier(5, flags & 8);
  e.SetModifier(6, flags & 16);
  if (flags & 32) e.SetModifier(7, true);  // d on the wide engine, error 1013 on the byte engine
  if (flags & 64) e.SetPairedLineSeparator(Text());
  if (!e.ExecFirst(text)) return;
  for (int n = 0; n < 32; ++n) {
    CheckRegisters(e, text.size());
    (void)e.Substitute(tmpl);
    typename std::conditional_t<std::is_same_v<Text, std::string>, orv::TSubstitutePartsArrA,
                                orv::TSubstitutePartsArrW>
        parts;
    e.SubstituteParts(tmpl, parts);
    if (!e.ExecNext()) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t patternLength = std::min<std::size_t>(data[1], rest.size());
  const std::string pattern(rest.substr(0, patternLength));
  const std::string text(rest.substr(patternLength));
  const std::string tmpl = "<$1|${2}|$&>";

  RunEngine<orv::TRegexEngineA>(pattern, text, flags, tmpl);
  RunEngine<orv::TRegexEngineW>(orv::utf8::ToUtf16(pattern), orv::utf8::ToUtf16(text), flags,
                                orv::utf8::ToUtf16(tmpl));

  const bool matchCase = flags & 1, diacritics = flags & 2, front = flags & 4, back = flags & 8;
  const bool isRegex = flags & 16, all = flags & 32;
  std::int32_t pos = 0, len = 0;
  if (orv::FindTextFirst(text, pattern, matchCase, diacritics, front, back, isRegex, pos, len))
    Check(pos >= 1 && len >= 0 && static_cast<std::size_t>(pos - 1 + len) <= text.size());
  if (orv::FindTextLast(text, pattern, matchCase, diacritics, front, back, isRegex, pos, len))
    Check(pos >= 1 && len >= 0 && static_cast<std::size_t>(pos - 1 + len) <= text.size());
  (void)orv::ReplaceText(text, pattern, "x", matchCase, diacritics, isRegex, flags & 64, flags & 128, false, front,
                         back, all);
  (void)orv::ReplaceTextCore(text, pattern, "xy", matchCase, diacritics, front, back, all);
  (void)orv::TextMatchesFilter(text, pattern, isRegex, matchCase, diacritics, front, back, flags & 64, flags & 128,
                               all);
  orv::TStrArray pieces;
  Check(orv::RegexSplit(pieces, pattern, text, flags & 64, flags & 128) >= 1);
  if (orv::RegexFindFirstExWide(text, pattern, matchCase, front, back, pos, len))
    Check(pos >= 1 && len >= 0);
  (void)orv::RegexReplaceExWide(text, pattern, tmpl, matchCase, diacritics, front, back, all);
  // On well-formed UTF-8 no match takes part of a character: what is replaced and what is
  // kept stays well-formed, whichever engine the front-end chose.
  if (orv::utf8::IsValid(text) && orv::utf8::IsValid(pattern)) {
    Check(orv::utf8::IsValid(orv::RegexReplaceAll(text, pattern, tmpl)));
    Check(orv::utf8::IsValid(orv::ReplaceText(text, pattern, "<$&>", matchCase, diacritics, true, false, false, false,
                                              front, back, all)));
    if (orv::RegexFindFirstEx(text, pattern, matchCase, diacritics, front, back, pos, len))
      Check(orv::utf8::IsValid(std::string_view(text).substr(static_cast<std::size_t>(pos - 1),
                                                              static_cast<std::size_t>(len))));
  }
  return 0;
}
