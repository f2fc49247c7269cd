// UTF-EBCDIC (1211): every code point written as one to five bytes of the intermediate I8
// form (laid out like UTF-8 with five-bit trailing groups: I8 0xA0-0xBF), each I8 byte then
// replaced by one EBCDIC byte through a fixed one-to-one mapping. The signature DD 73 66 73
// is U+FEFF in this form.
//
// Nothing fails; the decoder marks malformed data with "?". Stateless and re-entrant.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::sbcs {

// The decoder. A signature at the start is skipped. Bytes of I8 0x00-0x9F are their code
// points; a trailing byte without a lead or I8 0xFA-0xFF gives "?". A lead byte takes its
// trailing bytes; where a byte that is no trailing byte breaks the sequence, the sequence
// gives one "?" and decoding resumes at that byte; a sequence cut off by the end of the input
// gives one "?". A complete sequence gives its value (overlong forms included), "?" for a
// surrogate, and nothing for 0 or a value above U+10FFFF. The result is valid UTF-8.
// With replaced (a file's reading), each "?" is U+FFFD instead, an over-long form (a
// sequence longer than its value needs, of 0 too) and a value above U+10FFFF give U+FFFD as
// well, and every U+FFFD so put is counted.
std::string UtfEbcdicToUtf8(std::string_view bytes, std::size_t* replaced = nullptr);

// The encoder. Code points are read by ReadUtf8CodePoint; each is written in its I8 form
// (values above U+10FFFF up to 0x1FFFFF in the five-byte form, surrogates in the form of
// their range) and mapped to EBCDIC. With signature, DD 73 66 73 comes first (alone for an
// empty text).
std::string Utf8ToUtfEbcdic(std::string_view text, bool signature);

// The page functions of the index: the decoder, and the encoder without signature.
std::string Cp1211ToUtf8(std::string_view bytes);
std::string Utf8ToCp1211(std::string_view text);

}  // namespace orv::sbcs
