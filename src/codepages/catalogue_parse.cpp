// Parsing a code page name into its id: normalise the text, then look the normal form up in
// a hash table of the accepted names.
#include "codepages/generated/catalogue_parse.inc"

#include <array>
#include <string>

#include "codepages/catalogue.h"
#include "codepages/detail/catalogue_rows.h"

namespace orv {
namespace catalogue_detail {
namespace {

constexpr std::uint32_t NameHash(std::string_view name) noexcept {
  std::uint32_t h = 0x811C9DC5u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x01000193u;
  }
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

constexpr const ParseName* FindName(std::string_view name) noexcept {
  for (std::uint32_t slot = NameHash(name) & kParseSlotMask;; slot = (slot + 1) & kParseSlotMask) {
    const std::uint16_t entry = kParseSlots[slot];
    if (entry == 0) return nullptr;
    if (kParseNames[entry - 1].name == name) return &kParseNames[entry - 1];
  }
}

// The generator and this file must agree on the hash: every name finds its own entry.
constexpr bool EveryNameFound() {
  for (const auto& entry : kParseNames) {
    if (FindName(entry.name) != &entry) return false;
  }
  return true;
}
static_assert(EveryNameFound());

constexpr bool IsDigit(char c) noexcept {
  return c >= '0' && c <= '9';
}

constexpr bool IsBlank(char c) noexcept {
  return static_cast<unsigned char>(c) < 33;
}

// Writes the normal form of the trimmed text into out (room for text.size() bytes) and
// returns its length. The steps, each on the result of the one before:
//  1. ASCII letters to upper case;
//  2. leading zeros of numbers dropped: a "0" that does not continue a number started by
//     1-9 goes when the next character is a digit;
//  3. blanks removed;
//  4. every "-EURO" replaced by "EUR", left to right;
//  5. every "-", "_", "(", ")", ":", "." and "/" removed;
//  6. every "WINDOWS" replaced by "WIN", left to right.
// Steps 4 to 6 shrink the text, so they run in place.
std::size_t Normalise(std::string_view text, char* out) noexcept {
  std::size_t n = 0;
  bool inNumber = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '0') {
      if (!inNumber && i + 1 < text.size() && IsDigit(text[i + 1])) continue;
    } else {
      inNumber = IsDigit(c);
    }
    if (c != ' ') out[n++] = c;
  }

  std::size_t w = 0;
  for (std::size_t r = 0; r < n;) {
    if (std::string_view(out + r, n - r).starts_with("-EURO")) {
      out[w++] = 'E';
      out[w++] = 'U';
      out[w++] = 'R';
      r += 5;
      continue;
    }
    const char c = out[r++];
    switch (c) {
      case '-':
      case '_':
      case '(':
      case ')':
      case ':':
      case '.':
      case '/':
        break;
      default:
        out[w++] = c;
    }
  }
  n = w;

  w = 0;
  for (std::size_t r = 0; r < n;) {
    if (std::string_view(out + r, n - r).starts_with("WINDOWS")) {
      out[w++] = 'W';
      out[w++] = 'I';
      out[w++] = 'N';
      r += 7;
    } else {
      out[w++] = out[r++];
    }
  }
  return w;
}

std::string_view Trim(std::string_view name) noexcept {
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  return name;
}

}  // namespace

std::string NormaliseCodePageName(std::string_view name) {
  const std::string_view trimmed = Trim(name);
  std::string out(trimmed.size(), '\0');
  out.resize(Normalise(trimmed, out.data()));
  return out;
}

}  // namespace catalogue_detail

std::int32_t CodePageNameToId(std::string_view name, std::int32_t defaultId) {
  const std::string_view trimmed = catalogue_detail::Trim(name);
  if (trimmed.empty()) return defaultId;
  // Blanks and punctuation vanish from the normal form, so a long text may still be a name.
  std::array<char, 128> buffer;
  std::string longText;
  char* out = buffer.data();
  if (trimmed.size() > buffer.size()) {
    longText.resize(trimmed.size());
    out = longText.data();
  }
  const std::size_t n = catalogue_detail::Normalise(trimmed, out);
  if (n == 0 || n > catalogue_detail::kParseNameMaxLength) return defaultId;
  const auto* entry = catalogue_detail::FindName(std::string_view(out, n));
  return entry == nullptr ? defaultId : entry->id;
}

}  // namespace orv
