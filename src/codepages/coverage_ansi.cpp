// The system ANSI page on Linux: the Windows ANSI page of the locale's language. The text
// file codec writes and reads ids 1 and 2 through the very same page with table converters
// that never turn a character into a look-alike, so a character survives the round trip
// exactly when that page's set holds it; the test of ids 1 and 2 (coverage.cpp) compares
// the text's character groups with those of that round trip.
#include <charconv>
#include <cstdlib>
#include <initializer_list>

#include "codepages/coverage.h"
#include "codepages/sbcs_pages.h"

namespace orv {

namespace {

std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

bool OneOf(std::string_view language, std::initializer_list<std::string_view> list) {
  for (std::string_view l : list)
    if (language == l) return true;
  return false;
}

// A locale name: language, then an optional "_REGION", ".codeset" or "@modifier".
std::int32_t AnsiPageOfLocale(std::string_view locale) {
  const std::size_t languageEnd = locale.find_first_of("_.@");
  const std::string_view language = locale.substr(0, languageEnd);
  std::string_view region;
  if (languageEnd != std::string_view::npos && locale[languageEnd] == '_') {
    region = locale.substr(languageEnd + 1);
    region = region.substr(0, region.find_first_of(".@"));
  }
  if (OneOf(language, {"ru", "uk", "bg", "sr", "mk", "be"})) return 1251;
  if (OneOf(language, {"pl", "cs", "sk", "hu", "sl", "hr", "ro", "bs", "sq"})) return 1250;
  if (language == "el") return 1253;
  if (OneOf(language, {"tr", "az"})) return 1254;
  if (language == "he") return 1255;
  if (OneOf(language, {"ar", "fa", "ur"})) return 1256;
  if (OneOf(language, {"et", "lv", "lt"})) return 1257;
  if (language == "vi") return 1258;
  if (language == "th") return 874;
  if (language == "ja") return 932;
  if (language == "ko") return 949;
  if (language == "zh") {
    if (region == "CN" || region == "SG") return 936;
    if (region == "TW" || region == "HK") return 950;
  }
  return 1252;
}

// The pages that the text file codec converts with tables of its own.
constexpr std::int32_t kTablePages[] = {437,  850,  852,  866,  932,  936,  949,  950,   1250,  1251,
                                        1252, 1253, 1254, 1255, 1256, 1257, 1258, 28591, 28592, 28605};

// Pages that can stand for the ANSI page: those, and the single-byte pages that keep
// 0x00-0x7F as ASCII in both directions.
bool CanBeAnsiPage(std::int32_t id) {
  for (std::int32_t tablePage : kTablePages)
    if (id == tablePage) return true;
  const sbcs::SbcsPage* page = sbcs::FindSbcsPage(id);
  return page != nullptr && page->Available() && page->decoderKind == sbcs::DecoderKind::kHighHalf &&
         page->encoderKind == sbcs::EncoderKind::kKeepAscii;
}

}  // namespace

std::int32_t CoverageAnsiCodePageFor(std::string_view override, std::string_view lcAll, std::string_view lcCtype,
                                     std::string_view lang) {
  if (!override.empty()) {
    std::int32_t id = 0;
    const auto [end, ec] = std::from_chars(override.data(), override.data() + override.size(), id);
    if (ec == std::errc() && end == override.data() + override.size() && CanBeAnsiPage(id)) return id;
  }
  for (std::string_view locale : {lcAll, lcCtype, lang})
    if (!locale.empty()) return AnsiPageOfLocale(locale);
  return 1252;
}

std::int32_t CoverageAnsiCodePage() {
  static const std::int32_t page =
      CoverageAnsiCodePageFor(Env("ORVALIS_ANSI_CODEPAGE"), Env("LC_ALL"), Env("LC_CTYPE"), Env("LANG"));
  return page;
}

}  // namespace orv
