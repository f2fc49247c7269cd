/*
 * Finds an APE tag through the 32-byte footer at the end of a stream, reads its items into frames
 * and copies the common ones into the tag's text fields. ReadFromStream clears the object and
 * checks the footer, then ReadItems walks back to the first item and adds the frames, and
 * FillFields runs once the items are read. An error part way leaves the frames read so far, but
 * the text fields stay empty. Frames keep raw bytes, which become text when GetAsText is called.
 */
#include "fileinfo/ape_tag.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <vector>

#include "core/paths.h"
#include "fileinfo/detail/texts.h"

namespace orv {

using fileinfo_detail::Le32;

namespace {

std::string TrimTrailingBelow21(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x21) text.pop_back();
  return text;
}

// "1,234.567": three decimals, thousands grouped, with the program's separators whatever
// the C locale's numeric settings are.
std::string FormatGrouped3(double value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3).ptr;
  const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::string_view whole = digits.substr(0, point);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three: in 1234,
    // before index 1, where three remain.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += kThousandSeparator;
    grouped += whole[i];
  }
  if (point < digits.size()) grouped.append(1, kDecimalSeparator).append(digits.substr(point + 1));
  return grouped;
}

}  // namespace

bool TextHasNoC1Bytes(std::string_view text) noexcept {
  for (const char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and miss the
    // range.
    const auto b = static_cast<unsigned char>(c);
    // Bytes are tested, not characters, so a UTF-8 "À" (C3 80) gives false as well.
    if (b >= 0x7F && b <= 0x9F) return false;
  }
  return true;
}

std::string ApeBinarySizeText(std::int64_t size) {
  std::int32_t digits = 1;
  for (std::int64_t v = size < 0 ? -size : size; v >= 10; v /= 10) ++digits;
  if (digits <= 3) return std::to_string(size) + " Byte";
  static constexpr const char* kUnits[] = {" KB", " MB", " GB", " TB"};
  // Because decimal digits choose the unit, values below one are possible: 1000 bytes has four
  // digits and gives 0.977 KB.
  const std::int32_t step = digits <= 6 ? 1 : digits <= 9 ? 2 : digits <= 12 ? 3 : 4;
  double value = static_cast<double>(size);
  for (std::int32_t i = 0; i < step; ++i) value /= 1024.0;
  return FormatGrouped3(value) + kUnits[step - 1];
}

std::string TAPEv2Frame::GetAsText() const {
  if (FrameType == 2) return "BINARY " + ApeBinarySizeText(static_cast<std::int64_t>(Data.size()));
  if (Data.empty()) return {};
  // A list holds its values with a zero byte between two.
  std::vector<std::string> values;
  // Runs once more after the last zero byte, so data ending in one yields a final empty value.
  for (std::string_view rest = fileinfo_detail::AsChars(Data);;) {
    const std::size_t zero = rest.find('\0');
    values.push_back(fileinfo_detail::SanitizeUtf8(rest.substr(0, zero)));
    if (zero == std::string_view::npos) break;
    rest.remove_prefix(zero + 1);
  }
  return TrimTrailingBelow21(fileinfo_detail::JoinTextValues(values));
}

std::string TAPEv2Frame::GetAsAnsiText() const { return GetAsText(); }

bool TAPEv2Frame::SetAsText(std::string_view text) {
  Data.assign(text.begin(), text.end());
  FrameType = 1;
  return true;
}

void TAPEv2Tag::Clear() {
  Frames.clear();
  FileSize = 0;
  for (std::string* text : {&Artist, &Title, &Album, &Track, &Genre, &Year, &Comment, &DiscNumber, &FileName})
    text->clear();
  Duration = 0;
  Exists = false;
  TagVersion = TagFlags = TagSize = 0;
}

TAPEv2Frame& TAPEv2Tag::AddFrame(std::string_view key) {
  // Each frame has its own allocation, so the returned reference survives growth of Frames, until
  // Clear destroys the frame. Names already present are not looked for.
  auto frame = std::make_unique<TAPEv2Frame>();
  frame->Name = std::string(key);
  frame->Index = static_cast<std::int32_t>(Frames.size());
  frame->Owner = this;
  Frames.push_back(std::move(frame));
  return *Frames.back();
}

std::int32_t TAPEv2Tag::ReadFromStream(TReadStream& stream) noexcept {
  std::int32_t result = kApeReadError;
  Clear();
  const std::int64_t saved = stream.Position();
  FileSize = stream.Size();
  try {
    std::uint8_t id3[3] = {};
    stream.Seek(FileSize - 128);
    const bool hasId3v1 = FileSize >= 128 && stream.Read(id3, 3) == 3 && std::memcmp(id3, "TAG", 3) == 0;
    // An ID3v1 block takes the last 128 bytes and the footer lies before it: in a 1000-byte file
    // the footer starts at 840 with the block, at 968 without.
    const std::int64_t footer = FileSize - (hasId3v1 ? 160 : 32);
    std::uint8_t preamble[8] = {};
    if (footer >= 0) {
      stream.Seek(footer);
      (void)stream.Read(preamble, 8);
    }
    if (footer < 0 || std::memcmp(preamble, "APETAGEX", 8) != 0) {
      result = kApeNoPreamble;
    } else {
      std::uint8_t rest[24];
      // All 24 bytes are read though only 16 are used, because ReadItems counts back from the
      // footer's end.
      if (!stream.ReadExact(rest, 24)) {
        result = kApeShortFooter;
      } else {
        TagVersion = static_cast<std::int32_t>(Le32(rest));
        TagSize = static_cast<std::int32_t>(Le32(rest + 4));
        const std::uint32_t itemCount = Le32(rest + 8);
        TagFlags = static_cast<std::int32_t>(Le32(rest + 12));
        if (TagVersion != 2000 && TagVersion != 1000) {
          result = kApeBadVersion;
        } else {
          result = ReadItems(stream, itemCount);
        }
      }
    }
  } catch (const std::exception&) {
    result = kApeReadError;
  }
  stream.Seek(saved);
  return result;
}

std::int32_t TAPEv2Tag::ReadItems(TReadStream& stream, std::uint32_t itemCount) {
  // The items start TagSize bytes before the end of the footer (read as unsigned: a
  // negative size is no offset). A start before the file cannot be read.
  const std::int64_t start = stream.Position() - static_cast<std::int64_t>(static_cast<std::uint32_t>(TagSize));
  if (start < 0) return kApeReadError;
  stream.Seek(start);
  // The cap counts kept frames, not skipped items; reaching it still ends in kApeTagRead.
  for (std::uint32_t i = 0; i < itemCount && Frames.size() < kApeMaxItems; ++i) {
    std::uint8_t head[8];
    if (!stream.ReadExact(head, 8)) return kApeReadError;
    const std::uint32_t valueSize = Le32(head);
    // Bits 1 and 2 of the item flags: 0 is text, 1 is binary, and the other two kinds are passed
    // over.
    const std::uint32_t kind = (Le32(head + 4) >> 1) & 3;
    if (static_cast<std::int64_t>(valueSize) > static_cast<std::int64_t>(static_cast<std::uint32_t>(TagSize)) ||
        TagSize < 0)
      return kApeItemTooLarge;
    // The key ends at its 0 byte; a key that reaches the end of the stream is a read error.
    std::string key;
    for (;;) {
      char c = 0;
      if (stream.Read(&c, 1) != 1) return kApeReadError;
      if (c == 0) break;
      key += c;
    }
    key = fileinfo_detail::SanitizeUtf8(key);
    // A value that ends before its size is a read error; checked before anything is held.
    if (static_cast<std::int64_t>(valueSize) > stream.Remaining()) return kApeReadError;
    if (kind == 0 || kind == 1) {
      TAPEv2Frame& frame = AddFrame(key);
      frame.Data.resize(valueSize);
      // A failure here leaves the new frame in the list with FrameType 0.
      if (valueSize > 0 && !stream.ReadExact(frame.Data.data(), valueSize)) return kApeReadError;
      frame.FrameType = kind == 0 ? 1 : 2;
    } else {
      stream.Seek(stream.Position() + valueSize);
    }
    // Set after the first complete item, even a skipped one, and kept if a later item fails. A tag
    // without items leaves it false.
    Exists = true;
  }
  if (TagVersion == 1000) {
    // Version 1 texts are replaced by their decoded form, so Data loses its trailing blanks;
    // version 2 data stays as stored.
    for (auto& frame : Frames)
      if (frame->FrameType == 1) (void)frame->SetAsText(frame->GetAsAnsiText());
  }
  FillFields();
  return kApeTagRead;
}

void TAPEv2Tag::FillFields() {
  struct Key {
    const char* name;
    std::string TAPEv2Tag::*field;
  };
  static constexpr Key kKeys[] = {{"ARTIST", &TAPEv2Tag::Artist}, {"TITLE", &TAPEv2Tag::Title},
                                  {"ALBUM", &TAPEv2Tag::Album},   {"TRACK", &TAPEv2Tag::Track},
                                  {"GENRE", &TAPEv2Tag::Genre},   {"YEAR", &TAPEv2Tag::Year},
                                  {"COMMENT", &TAPEv2Tag::Comment}, {"DISCNUMBER", &TAPEv2Tag::DiscNumber}};
  for (const auto& frame : Frames) {
    const std::string name = fileinfo_detail::UpperAscii(frame->Name);
    // When several items share a name, the last one wins, and a binary item puts its size text in
    // the field.
    for (const Key& key : kKeys)
      if (name == key.name) this->*key.field = frame->GetAsText();
  }
}

}  // namespace orv
