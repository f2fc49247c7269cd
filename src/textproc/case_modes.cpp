#include "textproc/case_modes.h"

#include <random>

#include "platform/utf8.h"

namespace orv {

namespace {

bool IsLetterCodePoint(const utf8::CodePoint& cp) {
  if (!cp.wellFormed) return false;
  return cp.value == 0xDF || utf8::ToUpper(cp.value) != utf8::ToLower(cp.value);
}

void AppendMapped(std::string& out, std::string_view text, std::size_t pos, const utf8::CodePoint& cp,
                  char32_t mapped) {
  if (!cp.wellFormed || cp.value == 0 || mapped == cp.value)
    out.append(text.substr(pos, cp.size));
  else
    utf8::Append(out, mapped);
}

std::mt19937& ThreadGenerator() {
  thread_local std::mt19937 gen{std::random_device{}()};
  return gen;
}

}  // namespace

bool IsLetterChar(std::string_view ch) {
  if (ch.empty()) return false;
  return IsLetterCodePoint(utf8::Decode(ch, 0));
}

std::string ChangeCase(std::string_view text, TWritingType mode) {
  switch (mode) {
    case wtKeep:
      return std::string(text);
    case wtUpperCase:
      return utf8::UpperCase(text);
    case wtLowerCase:
      return utf8::LowerCase(text);
    case wtUpperCaseWords:
      return UpperCaseWords(text);
    case wtUpperCaseFirstLetter:
      return UpperCaseFirstChar(text);
    case wtRandomCase:
      return RandomCase(text);
  }
  return std::string(text);
}

std::string UpperCaseWords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool capitalise = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    AppendMapped(out, text, pos, cp, capitalise ? utf8::ToUpper(cp.value) : utf8::ToLower(cp.value));
    capitalise = !IsLetterCodePoint(cp);
    pos += cp.size;
  }
  return out;
}

std::string UpperCaseFirstChar(std::string_view text) {
  if (text.size() <= 1) return utf8::UpperCase(text);
  const utf8::CodePoint cp = utf8::Decode(text, 0);
  std::string out;
  out.reserve(text.size() + 1);
  AppendMapped(out, text, 0, cp, utf8::ToUpper(cp.value));
  out.append(text.substr(cp.size));
  return out;
}

std::string RandomCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::uniform_int_distribution<int> coin(0, 1);
  auto& gen = ThreadGenerator();
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    AppendMapped(out, text, pos, cp, coin(gen) == 1 ? utf8::ToLower(cp.value) : utf8::ToUpper(cp.value));
    pos += cp.size;
  }
  return out;
}

std::string SeparateCamelCase(std::string_view text, std::string_view separator) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  bool afterSpace = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    if (!afterSpace && cp.wellFormed && utf8::ToUpper(cp.value) == cp.value && IsLetterCodePoint(cp))
      out.append(separator);
    out.append(text.substr(pos, cp.size));
    afterSpace = cp.value == ' ' && cp.size == 1;
    pos += cp.size;
  }
  return out;
}

std::string CombineSingularPlural(std::string_view singular, std::string_view plural) {
  if (singular == plural) return std::string(singular);
  if (singular.empty()) return std::string(plural);
  if (plural.empty()) return std::string(singular);
  if (plural.substr(0, singular.size()) == singular)
    return std::string(singular) + "(" + std::string(plural.substr(singular.size())) + ")";
  auto lastStart = [](std::string_view s) {
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < s.size(); pos += utf8::CodePointSize(s, pos)) start = pos;
    return start;
  };
  const std::size_t sCut = lastStart(singular), pCut = lastStart(plural);
  const std::string_view sHead = singular.substr(0, sCut), pHead = plural.substr(0, pCut);
  if (sHead != pHead) return std::string(singular) + "/" + std::string(plural);
  return std::string(sHead) + "(" + std::string(singular.substr(sCut)) + "/" + std::string(plural.substr(pCut)) + ")";
}

}  // namespace orv
