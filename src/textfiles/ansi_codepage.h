// The system ANSI code page that ids 1 ("ANSI") and 2 ("WIN-ANSI") stand for: the Windows
// ANSI page of the user's locale language, or the page named by ORVALIS_ANSI_CODEPAGE.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// The ANSI page of a locale name such as "ru_RU.UTF-8" (language, then an optional
// "_REGION", ".codeset" or "@modifier"): ru/uk/bg/sr/mk/be 1251; pl/cs/sk/hu/sl/hr/ro/bs/sq
// 1250; el 1253; tr/az 1254; he 1255; ar/fa/ur 1256; et/lv/lt 1257; vi 1258; th 874; ja
// 932; zh_CN/zh_SG 936; ko 949; zh_TW/zh_HK 950; anything else (C, POSIX, empty) 1252.
std::int32_t AnsiCodePageForLocale(std::string_view locale) noexcept;

// The page for the given environment values: override (ORVALIS_ANSI_CODEPAGE) when it is
// the decimal id of an 8-bit or double-byte page the codec converts with bytes 0x00-0x7F as
// ASCII (as every ANSI page has them), else the locale of the first non-empty of lcAll,
// lcCtype and lang.
std::int32_t AnsiCodePageFromEnvironment(std::string_view override, std::string_view lcAll, std::string_view lcCtype,
                                         std::string_view lang);

// The page of this process, read from the environment once.
std::int32_t GetAnsiCodePage();

}  // namespace orv
