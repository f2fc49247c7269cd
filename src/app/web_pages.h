// The program's web pages: the page table by index and language, the referral text that
// links into the program's own web domain carry, and the rules that turn an address or a
// menu caption ("address - text") into the address the browser gets.
//
// Addresses in the table are host and path without a scheme. The defaults come from the
// program's address data (src/i18n/data/addresses.txt); a page the data does not name is
// empty, and callers hide what would show it.
//
// No Qt. Pure functions except OpenWebPage, which starts the desktop's opener through
// WebPageOpener. GUI thread (or any one thread) for OpenWebPage and the opener.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "i18n/languages.h"

namespace orv {

// Page indexes of GetWebPage.
inline constexpr std::int32_t kWebPageHome = 1;
inline constexpr std::int32_t kWebPageHelp = 4;
inline constexpr std::int32_t kWebPageFunctions = 5;
inline constexpr std::int32_t kWebPageFaq = 6;
inline constexpr std::int32_t kWebPageChangelog = 7;
inline constexpr std::int32_t kWebPageSupport = 8;
inline constexpr std::int32_t kWebPageCustomSoftware = 10;
inline constexpr std::int32_t kWebPageForum = 14;

// The addresses pages are made of, one per edition: English, German, Spanish, French.
struct TWebSite {
  std::array<std::string, 4> Home;
  std::array<std::string, 4> CustomSoftware;
  std::array<std::string, 4> Forum;
  // Part of every address of the program's own web domain: only such addresses get the
  // referral text.
  std::string DomainWord;
};

// The site as the program's address data gives it.
const TWebSite& ProgramWebSite();

// The edition of a language: 1 German, 2 Spanish, 3 French, 0 English (also for every
// other or negative id).
std::size_t WebEdition(TLanguageId language) noexcept;

// The address of page index for the language (host and path, no scheme): 1 the home page,
// 4 to 8 the home page followed by the page's suffix, 10 and 14 their own addresses; empty
// for any other index and for a page the site does not name.
std::string GetWebPage(const TWebSite& site, std::int32_t index, TLanguageId language);

// "&rf=", the lower-case program id, the letter, "w", the language's two-letter code ("xx"
// for an unknown id) and the build date as yymmdd: "&rf=ovmwen260731".
std::string GetReferral(std::string_view progId, char letter, TLanguageId language, std::string_view versionYYMMDD);

// The address the browser gets for an address or a menu caption: "&" removed, a scheme
// added ("http://" before "www.", "de.", "en.", "es.", "fr.", else "http://www." unless
// it has "http://" or "https://"), cut before the first " - ", and the referral appended
// when the address lies in the domain and has no "#". A referral right after a bare host
// gets a "/" before it.
std::string WebPageUrl(std::string_view address, std::string_view referral, std::string_view domainWord);

// Opens WebPageUrl(...) through WebPageOpener; false when the result is no http or https
// address with a host, or no opener is set.
bool OpenWebPage(std::string_view address, std::string_view referral, std::string_view domainWord);

// Starts the desktop's handler for an address; the default runs the desktop opener
// (app/detail/desktop_open.h). Tests replace it.
extern std::function<void(const std::string& url)> WebPageOpener;

}  // namespace orv
