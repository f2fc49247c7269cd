#include "core/bytearrays.h"

#include <limits>

#include "core/basic.h"
#include "platform/utf8.h"

namespace orv {

namespace {

std::uint8_t HexByte(std::string_view digits) {
  // Read as a hexadecimal integer text ("$" and the digits); invalid gives 0.
  std::string text(1, '$');
  text += digits;
  std::int32_t value = 0;
  if (!TryStrToIntStrict(text, value)) return 0;
  return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

void HexToByteArr(std::string_view text, std::string_view separator, TByteArr& bytes) {
  bytes.clear();
  if (separator.empty()) {
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(HexByte(text.substr(i, 2)));
    return;
  }
  TStrArray pieces;
  SplitString(pieces, separator, text);
  bytes.reserve(pieces.size());
  for (const auto& piece : pieces) bytes.push_back(HexByte(piece));
}

std::int64_t HexToInt64(std::string_view text, std::string_view separator) {
  TByteArr bytes;
  HexToByteArr(text, separator, bytes);
  return BytesToInt64(bytes);
}

std::int64_t BytesToInt64(const TByteArr& bytes) noexcept {
  if (bytes.empty() || bytes.size() > 8) return 0;
  std::uint64_t value = 0;
  for (std::uint8_t b : bytes) value = (value << 8) | b;
  return static_cast<std::int64_t>(value);
}

void BytesToString(std::string& text, const TByteArr& bytes) {
  text.assign(bytes.begin(), bytes.end());
}

std::int32_t DetectBomCodePage(const TByteArr& bytes) noexcept {
  if (bytes.size() >= 2) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) return 1200;
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) return 1201;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return 65001;
  return 0;
}

void BytesToStringByBom(std::string& text, const TByteArr& bytes) {
  const std::int32_t bom = DetectBomCodePage(bytes);
  if (bom != 1200 && bom != 1201) {
    BytesToString(text, bytes);
    return;
  }
  if (bytes.size() == 2) {
    text.clear();
    return;
  }
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint8_t first = bytes[2 * i];
    const std::uint8_t second = bytes[2 * i + 1];
    units[i] =
        bom == 1200 ? static_cast<char16_t>(first | (second << 8)) : static_cast<char16_t>((first << 8) | second);
  }
  text = utf8::FromUtf16(units);
}

void StreamToByteArr(std::istream& stream, TByteArr& bytes) {
  bytes.clear();
  stream.clear();
  stream.seekg(0, std::ios::end);
  const std::streamoff size = stream.tellg();
  stream.clear();
  stream.seekg(0, std::ios::beg);
  if (size > 0 && static_cast<std::uint64_t>(size) <= std::numeric_limits<std::size_t>::max() / 2) {
    bytes.resize(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
  }
  stream.clear();
  stream.seekg(0, std::ios::beg);
}

}  // namespace orv
