#include "textproc/char_sets.h"

#include "core/primitives.h"
#include "core/split.h"
#include "platform/utf8.h"
#include "textproc/folding.h"

namespace orv {

namespace {

// Calls f(character) for every character of the text by the UTF-8 walk.
template <class F>
void ForEachChar(std::string_view text, F f) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t size = utf8::CodePointSize(text, pos);
    f(text.substr(pos, size));
    pos += size;
  }
}

bool Contains(std::string_view set, std::string_view ch) { return set.find(ch) != std::string_view::npos; }

}  // namespace

std::string AppendMissingChars(std::string_view charSet, std::string_view chars) {
  std::string out(charSet);
  ForEachChar(chars, [&](std::string_view ch) {
    if (!Contains(out, ch)) out.append(ch);
  });
  return out;
}

std::string RemoveCharsOfSet(std::string_view text, std::string_view charSet) {
  std::string out;
  out.reserve(text.size());
  ForEachChar(text, [&](std::string_view ch) {
    if (!Contains(charSet, ch)) out.append(ch);
  });
  return out;
}

bool ConsistsOfCharsOfSet(std::string_view charSet, std::string_view text) {
  bool all = true;
  ForEachChar(text, [&](std::string_view ch) {
    if (all && !Contains(charSet, ch)) all = false;
  });
  return all;
}

std::string KeepCharsOfSet(std::string_view text, std::string_view charSet, bool ignoreCase,
                           bool ignoreDiacritics) {
  std::string out;
  if (charSet.empty()) return out;
  const std::string set = ignoreCase ? utf8::LowerCase(charSet) + utf8::UpperCase(charSet) : std::string(charSet);
  ForEachChar(text, [&](std::string_view ch) {
    const bool fold = ignoreDiacritics && utf8::Decode(ch, 0).value > 128;
    if (Contains(set, fold ? std::string_view(RemoveDiacritics(ch)) : ch)) out.append(ch);
  });
  return out;
}

std::string RemoveCharArray(std::string_view text, const std::vector<char>& chars) {
  std::string out(text);
  for (char c : chars) out = ReplaceAll(out, std::string_view(&c, 1), "");
  return out;
}

std::string DeleteEachChar(std::string_view text, std::string_view chars) {
  TStrArray pieces;
  SplitCharacters(pieces, chars, true);
  std::string out(text);
  for (const auto& piece : pieces) out = ReplaceAll(out, piece, "");
  return out;
}

std::int32_t CountDelimitedWords(std::string_view text) {
  std::int32_t count = 0;
  bool inWord = false;
  for (char c : text) {
    const bool delimiter = c == '\n' || c == '\r' || c == ' ' || c == '!' || c == '.' || c == '?';
    if (delimiter) {
      if (inWord) ++count;
      inWord = false;
    } else {
      inWord = true;
    }
  }
  return count;
}

}  // namespace orv
