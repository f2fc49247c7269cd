/*
 * Turns a page index and a language into an address, and an address or menu caption into the URL
 * the desktop opens. The address constants lose their scheme and are gathered once into a site
 * table; GetWebPage picks from it by edition, and WebPageUrl later puts a scheme in front and adds
 * the referral. OpenWebPage checks that result and passes it to the replaceable opener.
 */
#include "app/web_pages.h"

#include "app/detail/desktop_open.h"
#include "core/primitives.h"
#include "platform/utf8.h"
// The address constants of the program's data (generated from src/i18n/data/addresses.txt).
#include "i18n/generated/program_texts.inc"

namespace orv {
namespace {

namespace data = i18n::detail;

// Path suffixes of pages 4 to 8 after the home page, by edition.
struct TPageSuffix {
  std::int32_t Index;
  std::array<std::string_view, 4> Suffix;
};
// The columns follow the numbers WebEdition returns: English, German, Spanish, French.
constexpr TPageSuffix kPageSuffixes[] = {
    {kWebPageHelp, {"-help", "-hilfe", "-ayuda", "-aide"}},
    {kWebPageFunctions, {"-functions", "-funktionen", "-funciones", "-fonctions"}},
    {kWebPageFaq, {"-faq", "-faq", "-faq", "-faq"}},
    {kWebPageChangelog, {"-changelog", "-changelog", "-modificaciones", "-modifications"}},
    {kWebPageSupport, {"-support", "-support", "-soporte", "-support"}},
};

std::string WithoutScheme(std::string_view address) {
  for (const std::string_view scheme : {"https://", "http://"})
    if (address.starts_with(scheme)) return std::string(address.substr(scheme.size()));
  return std::string(address);
}

TWebSite MakeProgramWebSite() {
  TWebSite site;
  site.Home = {WithoutScheme(data::kAddressProgramPage), WithoutScheme(data::kAddressProgramPageDe),
               WithoutScheme(data::kAddressProgramPageEs), WithoutScheme(data::kAddressProgramPageFr)};
  site.CustomSoftware = {
      WithoutScheme(data::kAddressCustomSoftwarePage), WithoutScheme(data::kAddressCustomSoftwarePageDe),
      WithoutScheme(data::kAddressCustomSoftwarePageEs), WithoutScheme(data::kAddressCustomSoftwarePageFr)};
  // The portal holds the explanations and the users' questions; it has an English and a
  // German edition.
  const std::string portal = WithoutScheme(data::kAddressPortalPage);
  site.Forum = {portal, WithoutScheme(data::kAddressPortalPageDe), portal, portal};
  site.DomainWord = std::string(data::kAddressSiteEn);
  return site;
}

}  // namespace

std::function<void(const std::string& url)> WebPageOpener = app_detail::OpenWithDefaultProgram;

const TWebSite& ProgramWebSite() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const TWebSite site = MakeProgramWebSite();
  return site;
}

// The result indexes arrays of four, so it must stay within 0 to 3.
std::size_t WebEdition(TLanguageId language) noexcept {
  switch (language) {
    case kLangIdDE:
      return 1;
    case kLangIdES:
      return 2;
    case kLangIdFR:
      return 3;
    default:
      return 0;
  }
}

std::string GetWebPage(const TWebSite& site, std::int32_t index, TLanguageId language) {
  const std::size_t edition = WebEdition(language);
  const std::string& home = site.Home[edition];
  if (index == kWebPageHome) return home;
  if (index == kWebPageCustomSoftware) return site.CustomSoftware[edition];
  if (index == kWebPageForum) return site.Forum[edition];
  // Without this, a site with no home address would give a bare suffix such as "-help".
  if (home.empty()) return {};
  for (const TPageSuffix& page : kPageSuffixes)
    if (page.Index == index) return home + std::string(page.Suffix[edition]);
  return {};
}

std::string GetReferral(std::string_view progId, char letter, TLanguageId language, std::string_view versionYYMMDD) {
  // Id "OV", letter 'm', English and "260731" give "&rf=ovmwen260731"; the letter keeps its case.
  std::string r = "&rf=" + utf8::LowerCase(progId);
  r += letter;
  r += 'w';
  r += LanguageIdToIsoCode(language);
  r += versionYYMMDD;
  return r;
}

std::string WebPageUrl(std::string_view address, std::string_view referral, std::string_view domainWord) {
  std::string url;
  // This must come before the referral is added, whose own "&" has to stay.
  for (const char c : address)
    if (c != '&') url += c;
  bool hostPrefix = false;
  for (const std::string_view prefix : {"www.", "de.", "en.", "es.", "fr."})
    hostPrefix = hostPrefix || url.starts_with(prefix);
  if (hostPrefix)
    url.insert(0, "http://");
  else if (!url.starts_with("http://") && !url.starts_with("https://"))
    url.insert(0, "http://www.");
  // Cutting before the domain test keeps a domain word in the caption text from counting.
  if (const std::size_t dash = url.find(" - "); dash != std::string::npos) url.erase(dash);
  // An empty word would be found in any address, and text added after a "#" would belong to the
  // fragment.
  if (!domainWord.empty() && utf8::LowerCase(url).find(utf8::LowerCase(domainWord)) != std::string::npos &&
      url.find('#') == std::string::npos && !referral.empty()) {
    // A bare host gets a "/" before the referral, so that it does not become part of the host.
    const std::size_t hostStart = url.find("://") + 3;
    if (url.find_first_of("/?", hostStart) == std::string::npos) url += '/';
    url += referral;
  }
  // The address lost its "&" above, so one found here comes from the referral, for example after a
  // path that ends in ".de".
  return ReplaceAll(ReplaceAll(url, ".de&", ".de/&"), ".com&", ".com/&");
}

bool OpenWebPage(std::string_view address, std::string_view referral, std::string_view domainWord) {
  const std::string url = WebPageUrl(address, referral, domainWord);
  std::size_t hostStart = 0;
  if (url.starts_with("http://"))
    hostStart = 7;
  else if (url.starts_with("https://"))
    hostStart = 8;
  else
    return false;
  // Calling an empty std::function would throw. True means the URL was handed over, not that a
  // page opened.
  if (hostStart >= url.size() || url[hostStart] == '/' || !WebPageOpener) return false;
  WebPageOpener(url);
  return true;
}

}  // namespace orv
