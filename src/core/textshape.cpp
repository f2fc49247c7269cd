/*
 * Counts, pads, trims, collapses, filters, splits, escapes and wraps UTF-8 text, keeping no state
 * between calls: functions take views and return new strings or fill output arguments. Scans for
 * ASCII characters go byte by byte, which works on UTF-8 because the bytes of longer sequences are
 * all 0x80 or above. Counting and wrapping instead decode code points and treat a base character
 * with its combining marks as one unit. TrimView narrows a view without copying and serves both
 * the splitters and the wrapper. WrapLines measures with CountCharacters to choose the lines that
 * WrapText then cuts at the offsets from CharacterBounds.
 */
#include "core/textshape.h"

#include <vector>

#include "core/primitives.h"
#include "platform/utf8.h"

namespace orv {

namespace {

// Blank means every byte from 0 to 32, control characters included. Without the unsigned cast,
// bytes from 0x80 would be negative where char is signed and would count as blank, so trimming
// would eat into multibyte characters.
inline bool IsBlank(char c) noexcept {
  return static_cast<unsigned char>(c) <= 32;
}
inline bool IsDigit(char c) noexcept {
  return c >= '0' && c <= '9';
}
// The cast keeps the index within 0 to 255; a negative char would turn into a huge position.
inline bool InSet(const TByteSet& set, char c) {
  return set.test(static_cast<unsigned char>(c));
}

// The result points into s, so it is valid only as long as the caller's text. An all-blank text
// gives an empty view, since neither loop passes the other's end.
std::string_view TrimView(std::string_view s, bool left, bool right) noexcept {
  std::size_t a = 0, b = s.size();
  if (left)
    while (a < b && IsBlank(s[a])) ++a;
  if (right)
    while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Byte boundaries of the characters of the text: each code point with the combining marks
// that follow it. bounds[i] is where character i starts; bounds.back() is the text's end.
std::vector<std::size_t> CharacterBounds(std::string_view text) {
  // The result has one entry more than there are characters, so character i spans bounds[i] to
  // bounds[i + 1]. Empty text gives the single entry 0. Unlike CountCharacters, this walk does not
  // stop at a code point 0.
  std::vector<std::size_t> bounds;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    // The bounds.empty() test makes a combining mark at the very start open a character of its
    // own, so that the first bound is always 0. The comparison with 0x300 spares lower code points
    // the lookup.
    if (bounds.empty() || !(cp.wellFormed && cp.value >= 0x300 && IsCombiningMark(cp.value))) bounds.push_back(pos);
    pos += cp.size;
  }
  bounds.push_back(text.size());
  return bounds;
}

void AddToken(TStrArray& list, const std::string& token, bool unique) {
  if (unique && IndexOfStrInArray(token, true, false, list, false) >= 0) return;
  list.push_back(token);
}

}  // namespace

// Counts up to the first code point 0 or the end of the text. A combining mark adds nothing unless
// it comes first: "e" followed by U+0301 counts 1, and U+0301 alone also counts 1.
std::int64_t CountCharacters(std::string_view text) {
  std::int64_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // ASCII needs no decoding and is never a combining mark.
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      if (byte == 0) break;
      ++count;
      ++pos;
      continue;
    }
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    if (cp.value == 0) break;
    if (!(count > 0 && cp.value >= 0x300 && IsCombiningMark(cp.value))) ++count;
    pos += cp.size;
  }
  return count;
}

// The width is in characters, not bytes: "né" has 3 bytes but 2 characters, so width 5 puts 3 pad
// bytes in front. Text that already reaches the width is returned whole, never cut.
std::string PadLeftToCharacters(std::string_view text, char pad, std::int64_t width) {
  const std::int64_t missing = width - CountCharacters(text);
  std::string out;
  if (missing > 0) out.assign(static_cast<std::size_t>(missing), pad);
  out.append(text);
  return out;
}

std::string TrimSides(std::string_view text, bool left, bool right) {
  return std::string(TrimView(text, left, right));
}

std::string TrimCharSet(std::string_view text, const TByteSet& set) {
  std::size_t a = 0, b = text.size();
  while (a < b && InSet(set, text[a])) ++a;
  while (b > a && InSet(set, text[b - 1])) --b;
  return std::string(text.substr(a, b - a));
}

std::string TrimRightCharSet(std::string_view text, const TByteSet& set) {
  std::size_t b = text.size();
  while (b > 0 && InSet(set, text[b - 1])) --b;
  return std::string(text.substr(0, b));
}

// Bytewise trimming is right only for ASCII chars. With "é" (C3 A9) in the set, it would strip the
// A9 from a final "©" (C2 A9) and leave a lone C2, so other sets are compared as whole characters.
std::string TrimChars(std::string_view text, std::string_view chars, bool left, bool right) {
  if (text.empty() || chars.empty()) return std::string(text);
  if (IsPlainAsciiText(chars)) return TrimCharsAscii(text, chars, left, right);
  return TrimCharsUTF8(text, chars, left, right);
}

std::string TrimCharsAscii(std::string_view text, std::string_view chars, bool left, bool right) {
  std::size_t a = 0, b = text.size();
  if (right)
    while (b > 0 && chars.find(text[b - 1]) != std::string_view::npos) --b;
  if (left)
    while (a < b && chars.find(text[a]) != std::string_view::npos) ++a;
  return std::string(text.substr(a, b - a));
}

std::string TrimCharsUTF8(std::string_view text, std::string_view chars, bool left, bool right) {
  TStrArray items;
  SplitCharacters(items, chars, true);
  return TrimCharsUTF8Items(text, items, left, right);
}

// Each pass tries every item once at the end of the text, and passes repeat until one removes
// nothing, so the order of the items does not limit what goes. With items "a" and "b", "xab" loses
// "b" in the first pass and "a" in the second, leaving "x". Empty items are skipped; they would
// match forever and the loop would not end.
std::string TrimCharsUTF8Items(std::string_view text, const TStrArray& items, bool left, bool right) {
  std::string_view rest = text;
  if (right) {
    bool removed = true;
    while (removed && !rest.empty()) {
      removed = false;
      for (const auto& c : items) {
        if (!c.empty() && c.size() <= rest.size() && rest.substr(rest.size() - c.size()) == c) {
          rest.remove_suffix(c.size());
          removed = true;
        }
      }
    }
  }
  if (left && !rest.empty()) {
    bool removed = true;
    while (removed && !rest.empty()) {
      removed = false;
      for (const auto& c : items) {
        if (!c.empty() && c.size() <= rest.size() && rest.substr(0, c.size()) == c) {
          rest.remove_prefix(c.size());
          removed = true;
        }
      }
    }
  }
  return std::string(rest);
}

std::string CollapseWhitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Starting as if after a space drops leading whitespace. A trailing run still leaves one space:
  // "  a \t b " becomes "a b ".
  bool afterSpace = true;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!afterSpace) out += ' ';
      afterSpace = true;
    } else {
      out += c;
      afterSpace = false;
    }
  }
  return out;
}

std::string CollapseSpaces(std::string_view text) {
  return CollapseCharRuns(text, ' ');
}

// Compacts the copy in place: w never passes r, so no byte is overwritten before it is read. The
// comparison is with the last byte kept, which reduces a run of any length to one.
std::string CollapseCharRuns(std::string_view text, char byte) {
  std::string out(text);
  std::size_t w = 0;
  for (std::size_t r = 0; r < out.size(); ++r) {
    if (out[r] == byte && w > 0 && out[w - 1] == byte) continue;
    out[w++] = out[r];
  }
  out.resize(w);
  return out;
}

std::string CollapseWhitespaceRuns(std::string_view text, bool lineBreaks, bool spaces, bool tabs) {
  // One break style is chosen for the whole output: CRLF if it occurs anywhere, else CR if there
  // is one, else LF. Mixed breaks therefore come out uniform when lineBreaks is set.
  const std::string_view lineBreak = text.find("\r\n") != std::string_view::npos ? "\r\n"
                                     : text.find('\r') != std::string_view::npos ? "\r"
                                                                                 : "\n";
  std::string out;
  out.reserve(text.size());
  // Both flags start true, so blanks and breaks at the start of the text are dropped if their kind
  // is being collapsed.
  bool afterBlank = true;
  bool afterBreak = true;
  for (char c : text) {
    if ((c == ' ' && spaces) || (c == '\t' && tabs)) {
      if (!afterBlank) {
        out += c;
        afterBlank = true;
        afterBreak = false;
      }
    } else if ((c == '\r' || c == '\n') && lineBreaks) {
      if (!afterBreak) {
        out += lineBreak;
        // Setting afterBlank as well drops the indentation after a break, and since dropped blanks
        // leave afterBreak set, lines holding only blanks vanish too. With all options on, "a \n
        // \n b" becomes "a \nb": the blank before the first break stays.
        afterBlank = afterBreak = true;
      }
    } else {
      out += c;
      afterBlank = afterBreak = false;
    }
  }
  return out;
}

// Each code point above the limit gets its own replacement; runs are not merged. With limit 0x7F
// and "?", "aéb" becomes "a?b".
std::string ReplaceCodePointsAbove(std::string_view text, std::uint32_t limit, std::string_view replacement) {
  std::string out;
  bool replacing = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    if (cp.value == 0) break;
    if (cp.value > limit) {
      if (!replacing) {
        // The output is started only at the first code point to replace, by copying everything
        // before it unchanged. Until then nothing is built, and text without a hit is returned as
        // it is.
        out.assign(text.substr(0, pos));
        replacing = true;
      }
      out += replacement;
    } else if (replacing) {
      const std::size_t before = out.size();
      utf8::Append(out, cp.value);
      if (out.size() == before) out.append(text.substr(pos, cp.size));  // no UTF-8 form: keep the bytes
    }
    pos += cp.size;
  }
  if (!replacing) return std::string(text);
  // The walk ends at a code point 0; what follows it is kept as it is.
  out.append(text.substr(pos));
  return out;
}

std::string RemoveDigits(std::string_view text) {
  return KeepOrRemoveDigits(text, true);
}

// The comparison serves both modes: from "a1b2", removeDigits true keeps "ab" and false keeps
// "12".
std::string KeepOrRemoveDigits(std::string_view text, bool removeDigits) {
  std::string out;
  for (char c : text)
    if (IsDigit(c) != removeDigits) out += c;
  return out;
}

std::string FirstDigitRun(std::string_view text) {
  std::size_t a = 0;
  while (a < text.size() && !IsDigit(text[a])) ++a;
  std::size_t b = a;
  while (b < text.size() && IsDigit(text[b])) ++b;
  return std::string(text.substr(a, b - a));
}

std::string FilterAlphanumeric(std::string_view text, bool digits, bool upperCase, bool lowerCase, bool makeUpperCase) {
  std::string out;
  for (char c : text) {
    if ((digits && IsDigit(c)) || (upperCase && c >= 'A' && c <= 'Z') || (lowerCase && c >= 'a' && c <= 'z')) out += c;
  }
  return makeUpperCase ? utf8::UpperCase(out) : out;
}

// Removes only the first enclosed part, markers included. The text comes back unchanged if a
// marker is empty or missing, and then double spaces stay as well. The collapse covers the whole
// result, not just the seam.
std::string RemoveEnclosedText(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                               bool collapseDoubleSpaces) {
  if (startMarker.empty() || endMarker.empty()) return std::string(text);
  const std::size_t s = text.find(startMarker);
  if (s == std::string_view::npos) return std::string(text);
  const std::size_t e = text.find(endMarker, s + startMarker.size());
  if (e == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, s));
  out.append(text.substr(e + endMarker.size()));
  if (collapseDoubleSpaces) out = ReplaceAll(out, "  ", " ");
  return out;
}

std::string RemoveCharSet(std::string_view text, const TByteSet& set) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!InSet(set, c)) out += c;
  return out;
}

// The list is cleared before text is read, so text must not view one of its elements. Text that is
// empty after the optional trim gives an empty list, even when empty pieces are to be kept.
void SplitStringByCharSetTrimmed(std::string_view text, bool trimWholeText, bool trimPieces, bool skipEmptyPieces,
                                 const TByteSet& set, TStrArray& list) {
  list.clear();
  if (trimWholeText) text = TrimView(text, true, true);
  if (text.empty()) return;
  TStrArray pieces;
  SplitStringByCharSet(pieces, set, text);
  for (auto& piece : pieces) {
    std::string p = trimPieces ? std::string(TrimView(piece, true, true)) : std::move(piece);
    if (!p.empty() || !skipEmptyPieces) list.push_back(std::move(p));
  }
}

// Splits at the first separator; later ones stay in right. When the separator is empty or absent,
// both outputs are left empty. They are cleared before the search, so text must not view either of
// them.
bool SplitInTwo(std::string_view text, std::string_view separator, std::string& left, std::string& right, bool trim) {
  left.clear();
  right.clear();
  const std::size_t p = separator.empty() ? std::string_view::npos : text.find(separator);
  if (p == std::string_view::npos) return false;
  left = TrimView(text.substr(0, p), trim, trim);
  right = TrimView(text.substr(p + separator.size()), trim, trim);
  return true;
}

bool SplitAtEnclosure(std::string_view text, std::string_view openingMarker, std::string_view closingMarker,
                      std::string& before, std::string& between, std::string& after, bool trim) {
  before.clear();
  between.clear();
  after.clear();
  if (openingMarker.empty() || closingMarker.empty()) return false;
  const std::size_t b = text.find(openingMarker);
  if (b == std::string_view::npos) return false;
  // Equal markers need the search to start past the opening one, or it would find itself. A
  // different closing marker is looked for from the start of the text, and the call fails if its
  // first occurrence lies before the opening marker.
  const std::size_t c = openingMarker == closingMarker ? text.find(closingMarker, b + 1) : text.find(closingMarker);
  if (c == std::string_view::npos || b >= c) return false;
  const std::size_t innerStart = b + openingMarker.size();
  before = TrimView(text.substr(0, b), trim, trim);
  // The markers may overlap, and then c - innerStart would wrap around. In "<!-->" with "<!--" and
  // "-->", innerStart is 4 but c is 2, so between stays empty.
  if (innerStart < c) between = TrimView(text.substr(innerStart, c - innerStart), trim, trim);
  after = TrimView(text.substr(c + closingMarker.size()), trim, trim);
  return true;
}

void CollectPlaceholders(std::string_view text, char startByte, char innerByte, char endByte, bool unique,
                         TStrArray& list) {
  CollectPlaceholdersEx(text, startByte, innerByte, std::string_view(&endByte, 1), unique, list);
}

// Runs a three-state scan for a startByte, one or more innerBytes and then endText. With '{', '0'
// and "%}", the text "a{00%}b" yields "{00%}". A byte that does not fit drops the token begun so
// far.
void CollectPlaceholdersEx(std::string_view text, char startByte, char innerByte, std::string_view endText, bool unique,
                           TStrArray& list) {
  list.clear();
  // The shortest token has three bytes: start, one inner byte and a one-byte end. The check for an
  // empty endText also protects the reads of endText[0] below.
  if (text.size() < 3 || endText.empty()) return;
  enum class State { kOutside, kInside, kEnd } state = State::kOutside;
  std::string token;
  bool hasInner = false;
  std::size_t matched = 0;  // bytes of the end text matched so far
  for (char c : text) {
    switch (state) {
      case State::kOutside:
        if (c == startByte) {
          token.assign(1, c);
          hasInner = false;
          state = State::kInside;
        }
        break;
      case State::kInside:
        if (c == innerByte) {
          token += c;
          // Without an inner byte the end text is not accepted, so "{}" is no token.
          hasInner = true;
        } else if (c == endText[0] && hasInner) {
          token += c;
          matched = 1;
          if (matched == endText.size()) {
            AddToken(list, token, unique);
            state = State::kOutside;
          } else {
            state = State::kEnd;
          }
        } else {
          state = State::kOutside;
        }
        break;
      case State::kEnd:
        if (c == endText[matched]) {
          token += c;
          if (++matched == endText.size()) {
            AddToken(list, token, unique);
            state = State::kOutside;
          }
        } else {
          state = State::kOutside;
        }
        break;
    }
  }
}

std::string EscapeLineBreaks(std::string_view text) {
  if (text.empty() || (text.find('\r') == std::string_view::npos && text.find('\n') == std::string_view::npos &&
                       text.find("\\r") == std::string_view::npos && text.find("\\n") == std::string_view::npos))
    return std::string(text);
  // The written-out forms must be doubled before real line breaks are turned into them. In the
  // other order, a CR would first become \r and then be escaped a second time to \\r.
  std::string out = ReplaceAll(text, "\\r", "\\\\r");
  out = ReplaceAll(out, "\\n", "\\\\n");
  out = ReplaceAll(out, "\r", "\\r");
  return ReplaceAll(out, "\n", "\\n");
}

std::string UnescapeText(std::string_view text) {
  const std::size_t first = text.find('\\');
  if (first == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, first));
  for (std::size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 >= text.size()) break;  // a backslash at the end is dropped
    // Taking the byte after the backslash here keeps a doubled backslash together: \\n yields a
    // backslash and the letter n, not a line feed. Unknown escapes keep their backslash.
    const char next = text[++i];
    switch (next) {
      case 'l':
        out += "\r\n";
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += next;
        break;
    }
  }
  return out;
}

// Cuts the text into pieces of at most width characters, each ending at its last break character
// if it has one after its first position, otherwise at the full width. For "ab cd ef", width 4 and
// a space as break, the first window is "ab c"; the cut moves back to the space, and the pieces
// are "ab", "cd" and "ef". A width below 1 counts as 1, so that every round takes at least one
// character.
std::string WrapText(std::string_view text, std::int32_t width, const TByteSet& breakSet, std::string_view lineBreak) {
  if (text.empty()) return {};
  const std::size_t n = width < 1 ? 1 : static_cast<std::size_t>(width);
  const std::vector<std::size_t> bounds = CharacterBounds(text);
  const std::size_t count = bounds.size() - 1;
  auto isBreak = [&](std::size_t k) { return bounds[k + 1] - bounds[k] == 1 && InSet(breakSet, text[bounds[k]]); };
  std::string out;
  std::size_t p = 0;
  while (p < count) {
    std::size_t e = std::min(p + n - 1, count - 1);
    // The last window reaches the end of the text and is taken whole, without looking for a break.
    if (e != count - 1) {
      for (std::size_t k = e; k > p; --k) {
        if (isBreak(k)) {
          e = k;
          break;
        }
      }
    }
    if (p > 0) out += lineBreak;
    // The break character belongs to the piece it ends, so a blank one disappears in this trim
    // while a hyphen, for example, stays.
    out += TrimView(text.substr(bounds[p], bounds[e + 1] - bounds[p]), true, true);
    p = e + 1;
  }
  return out;
}

void WrapLines(std::int32_t width, const TByteSet& breakSet, const TStrArray& lines, TStrArray& result) {
  TStrArray out;
  for (const auto& line : lines) {
    // Lines that fit and hold no CRLF are passed on untouched, with their outer blanks; only lines
    // that go through WrapText are trimmed.
    if (CountCharacters(line) > width || line.find("\r\n") != std::string::npos)
      SplitLines(out, WrapText(line, width, breakSet, "\r\n"));
    else
      out.push_back(line);
  }
  // Filling a separate list and moving it at the end lets result be the same object as lines.
  result = std::move(out);
}

}  // namespace orv
