/*
 * Edits a single UTF-8 text in place: CutChars by counted code points, CutAtText at found
 * occurrences, InsertText at one position or at regular intervals. The calls keep no state between
 * them, and settings that ask for nothing leave the text unchanged.
 */
#include "documents/detail/text_rules.h"

#include "core/arrays.h"
#include "platform/utf8.h"
#include "textproc/search.h"

namespace orv::textrules {

void CutChars(std::string& text, std::int32_t count, bool left, bool right) {
  if (count == 0 || (!left && !right)) return;
  const auto length = static_cast<std::int64_t>(utf8::Length(text));
  // Widened to 64 bits so that negating the smallest count or doubling a large one cannot
  // overflow.
  const std::int64_t n = count;
  auto keep = [&](std::int64_t start, std::int64_t size) {
    text = std::string(utf8::Copy(text, static_cast<std::size_t>(start), static_cast<std::size_t>(size)));
  };
  // Keeping the middle with length 7 and count -4 starts at (7 - 4) / 2 = 1 and keeps 4: one code
  // point goes in front, two at the end.
  if (left && right) {
    if (n > 0)
      2 * n >= length ? text.clear() : keep(n, length - 2 * n);
    else if (-n < length)
      keep((length + n) / 2, -n);
  } else if (left) {
    if (n > 0)
      n >= length ? text.clear() : keep(n, length - n);
    else if (-n < length)
      keep(length + n, -n);
  } else {
    if (n > 0)
      n >= length ? text.clear() : keep(0, length - n);
    else if (-n < length)
      keep(0, -n);
  }
}

void CutAtText::Apply(std::string& text) const {
  if (search.empty() || (!left && !right)) return;
  std::int32_t firstPos = 0, firstLen = 0, lastPos = 0, lastLen = 0;
  if (left && !FindTextFirst(text, search, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                             firstPos, firstLen, 1))
    return;
  if (right && !FindTextLast(text, search, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                             lastPos, lastLen))
    return;
  // The found positions are used as 1-based byte offsets. For "a-b" cut at "-" on both sides,
  // begin is 2 and end is 1, so the result is empty; with keep they are 1 and 2, which leaves "-".
  std::size_t begin = 0, end = text.size();
  if (left) begin = static_cast<std::size_t>(keep ? firstPos - 1 : firstPos - 1 + firstLen);
  if (right) end = static_cast<std::size_t>(keep ? lastPos - 1 + lastLen : lastPos - 1);
  text = end > begin ? text.substr(begin, end - begin) : std::string();
}

void InsertText::Apply(std::string& text) const {
  if (insert.empty() || position == 0) return;
  const auto length = static_cast<std::int64_t>(utf8::Length(text));
  const std::int64_t p = position;
  if (!repeat) {
    // Position -1 means the end: with length 3 the index is 3 - 1 + 1 = 3. A position outside the
    // text changes nothing.
    const std::int64_t index = p > 0 ? p - 1 : length + p + 1;
    if (index >= 0 && index <= length) utf8::Insert(text, static_cast<std::size_t>(index), insert);
    return;
  }
  // Chunks of |p| - 1 code points would be empty here, so the text is walked one code point at a
  // time.
  if (p == 1 || p == -1) {
    std::string out;
    out.reserve(text.size() * (1 + insert.size()) + insert.size());
    if (text.empty()) out = insert;
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t size = utf8::CodePointSize(text, pos);
      if (p == 1) out += insert;
      out.append(text, pos, size);
      if (p == -1) out += insert;
      pos += size;
    }
    text = std::move(out);
    return;
  }
  if (text.empty()) return;
  TStrArray pieces;
  SplitIntoChunks(text, pieces, static_cast<std::int32_t>(p > 0 ? p - 1 : p + 1));
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += insert;
    out += pieces[i];
  }
  text = std::move(out);
}

}  // namespace orv::textrules
