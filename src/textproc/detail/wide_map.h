// Maps UTF-16 positions of a text's wide form back to byte positions of its UTF-8 form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::detail {

// Walks the UTF-8 source code point by code point (the platform's walk rules) beside the
// UTF-16 units that utf8::ToUtf16 makes of it. Queries should come in ascending order;
// an earlier position restarts the walk.
class WideTextMap {
 public:
  explicit WideTextMap(std::string_view source) : src_(source) {}

  // Byte offset (0-based) that unit offset u (0-based) stands for: the byte length of the
  // UTF-8 form of the first u units. Inside a surrogate pair the lone high unit counts as
  // the three bytes of U+FFFD.
  std::size_t ByteOffset(std::size_t u, bool* boundary = nullptr);

  // The UTF-8 text of units [a, b) of units16 (the wide form of the source): the source's
  // own bytes when both ends fall between code points, else the converted units.
  std::string Piece(std::u16string_view units16, std::size_t a, std::size_t b);
  // Byte length of Piece(units16, a, b).
  std::size_t PieceLength(std::u16string_view units16, std::size_t a, std::size_t b);

 private:
  void SeekTo(std::size_t u);
  std::string_view src_;
  std::size_t unit_ = 0;  // the walk stands at a code point boundary
  std::size_t byte_ = 0;
};

}  // namespace orv::detail
