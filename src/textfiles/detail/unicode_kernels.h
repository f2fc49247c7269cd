// Chunk-wise forms of the UTF-16 and UTF-32 converters, for readers that decode a file
// piece by piece without holding all of its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::textfiles::detail {

// Appends the UTF-8 form of the UTF-16 units in p[0..n) and returns the number of bytes
// consumed. Unless final is set, an odd last byte and a high surrogate in the last unit are
// left for the next call; with final an odd last byte becomes U+FFFD (counted in replaced,
// when given; a high surrogate just before it is part of that one U+FFFD) and a lone high
// surrogate becomes U+FFFD (U+FFFD for ucs2 too: it is no supplementary character).
std::size_t DecodeUtf16Chunk(const unsigned char* p, std::size_t n, bool bigEndian, bool ucs2, bool final,
                             std::string& out, std::size_t* replaced = nullptr);

// Appends every complete 4-byte unit of p[0..n) and returns the bytes consumed: n - n % 4,
// unless final is set, when one to three bytes after the last unit become one U+FFFD. A unit
// above U+10FFFF or in the surrogate range becomes U+FFFD. replaced (when given) grows by
// the number of U+FFFD put.
std::size_t DecodeUtf32Chunk(const unsigned char* p, std::size_t n, bool bigEndian, bool final, std::string& out,
                             std::size_t* replaced = nullptr);

// UTF-8 read as Python's "replace" error handler reads it: appends p[0..n) with every
// maximal part of an ill-formed sequence (Unicode's "maximal subpart") replaced by one
// U+FFFD, counted in replaced, and returns the bytes consumed. Unless final is set, a
// sequence cut off by the end is left for the next call.
std::size_t CheckUtf8Chunk(const unsigned char* p, std::size_t n, bool final, std::string& out,
                           std::size_t& replaced);
// The same for a whole text, in place: a well-formed text is not copied.
void CheckUtf8Text(std::string& text, std::size_t& replaced);
// The length of the maximal subpart of the ill-formed UTF-8 sequence at p[0] (1 to 3 of the
// rest bytes, replaced by one U+FFFD); cut tells that the bytes are the start of a
// well-formed sequence that the end of the data cut off.
std::size_t Utf8MaximalSubpart(const unsigned char* p, std::size_t rest, bool& cut) noexcept;

// Write the UTF-16 (room: 2 bytes per byte of text + 4) or UTF-32 (room: 4 bytes per byte
// of text) form of text to w and return the end; the rules of AppendUtf8AsUtf16Bytes and
// AppendUtf8AsUtf32Bytes. text must not end inside a character (see SafeUtf8Cut).
char* Utf8ToUtf16Raw(std::string_view text, bool bigEndian, bool ucs2, char* w);
char* Utf8ToUtf32Raw(std::string_view text, bool bigEndian, char* w);

// A position at or before k (k <= text.size()) at which the UTF-8 walk of the whole text
// passes a character boundary, so that text can be encoded in two independent parts.
std::size_t SafeUtf8Cut(std::string_view text, std::size_t k) noexcept;

// Appends the UTF-8 form of a code point that the codec produced: a surrogate value or a
// value above U+10FFFF becomes U+FFFD.
void AppendScalar(std::string& out, char32_t cp);

}  // namespace orv::textfiles::detail
