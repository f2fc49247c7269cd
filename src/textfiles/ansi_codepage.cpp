#include "textfiles/ansi_codepage.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "textfiles/detail/neighbours.h"
#include "textfiles/platform_pages.h"

namespace orv {

namespace {

std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

bool Is(std::string_view language, std::initializer_list<std::string_view> list) {
  for (std::string_view l : list)
    if (language == l) return true;
  return false;
}

}  // namespace

std::int32_t AnsiCodePageForLocale(std::string_view locale) noexcept {
  const std::size_t langEnd = locale.find_first_of("_.@");
  const std::string_view language = locale.substr(0, langEnd);
  std::string_view region;
  if (langEnd != std::string_view::npos && locale[langEnd] == '_') {
    region = locale.substr(langEnd + 1);
    region = region.substr(0, region.find_first_of(".@"));
  }
  if (Is(language, {"ru", "uk", "bg", "sr", "mk", "be"})) return 1251;
  if (Is(language, {"pl", "cs", "sk", "hu", "sl", "hr", "ro", "bs", "sq"})) return 1250;
  if (language == "el") return 1253;
  if (Is(language, {"tr", "az"})) return 1254;
  if (language == "he") return 1255;
  if (Is(language, {"ar", "fa", "ur"})) return 1256;
  if (Is(language, {"et", "lv", "lt"})) return 1257;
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

std::int32_t AnsiCodePageFromEnvironment(std::string_view override, std::string_view lcAll, std::string_view lcCtype,
                                         std::string_view lang) {
  if (!override.empty()) {
    std::int32_t id = 0;
    const auto [end, ec] = std::from_chars(override.data(), override.data() + override.size(), id);
    if (ec == std::errc() && end == override.data() + override.size() &&
        (IsPlatformTablePage(id) || textfiles::detail::SingleBytePageKeepsAscii(id)))
      return id;
  }
  for (std::string_view locale : {lcAll, lcCtype, lang})
    if (!locale.empty()) return AnsiCodePageForLocale(locale);
  return 1252;
}

std::int32_t GetAnsiCodePage() {
  static const std::int32_t page = AnsiCodePageFromEnvironment(Env("ORVALIS_ANSI_CODEPAGE"), Env("LC_ALL"),
                                                                Env("LC_CTYPE"), Env("LANG"));
  return page;
}

}  // namespace orv
