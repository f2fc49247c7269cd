/*
 * Cleans, joins and converts the texts taken from files, and turns a caught exception into a line
 * to show. The functions are independent of one another and return new strings.
 */
#include "fileinfo/detail/texts.h"

#include <new>
#include <stdexcept>

#include "fileinfo/ape_tag.h"
#include "fileinfo/read_stream.h"
#include "textfiles/dispatch.h"

namespace orv::fileinfo_detail {

// Copies well-formed UTF-8 and puts U+FFFD for each byte that cannot start or complete a sequence.
std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t b = p[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    std::size_t len = 0;
    // The range of the second byte depends on the lead: it shuts out overlong forms after E0 and
    // F0, surrogates after ED, and values above U+10FFFF after F4.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    bool ok = len > 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      const std::uint8_t c = p[i + k];
      if (k == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) ok = false;
    }
    if (ok) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      // Only one byte is skipped, so valid text behind a broken sequence survives: E2 82 41 gives
      // two replacements and then A.
      ++i;
    }
  }
  return out;
}

// The check covers the whole input, so one text is never decoded in two ways.
std::string DecodeLatin1OrAnsi(std::string_view bytes) {
  return DecodeBytesToText(TextHasNoC1Bytes(bytes) ? 28591 : 2, bytes);
}

std::string ZerosAsReplacement(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\0') out += "\xEF\xBF\xBD";
    else out += c;
  }
  return out;
}

std::string JoinTextValues(std::span<const std::string> values) {
  std::string text;
  for (const std::string& value : values) {
    // Skipping empty values avoids doubled blanks: "a", "" and "b" give "a b".
    if (value.empty()) continue;
    if (!text.empty()) text += ' ';
    text += value;
  }
  return text;
}

// Strips control characters as well as spaces. The unsigned casts matter: as negative chars, UTF-8
// bytes from 0x80 would count as blanks.
std::string TrimBlanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
}

// Rethrows the error to learn its type, so the pointer must not be null. The specific handlers
// stand before std::exception, which would otherwise catch bad_alloc first.
std::string ReaderErrorText(std::exception_ptr error) {
  std::string name = "Exception", message;
  try {
    std::rethrow_exception(error);
  } catch (const EStreamError& e) {
    name = e.ClassName();
    message = e.what();
  } catch (const std::bad_alloc&) {
    name = "EOutOfMemory";
    message = "Out of memory";
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown error";
  }
  return "Error [" + name + "]: " + message;
}

// Changes a to z only, whatever the locale, so multi-byte UTF-8 characters stay intact.
std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace orv::fileinfo_detail
