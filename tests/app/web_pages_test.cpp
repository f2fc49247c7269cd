/*
 * Checks how a web address is put together in three steps: a page is looked up by index and
 * language, a referral tag is built from the program's identity, and both are joined into a URL
 * that goes to an opener. The first tests feed each step fixed data, so a failure points to one
 * step. The opener is a replaceable variable shared by the whole process, so its test swaps in a
 * recorder and puts the old one back. The last test checks the site data built into the program by
 * rules instead of exact addresses.
 */
#include "app/web_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prog_obj.h"

namespace orv {
namespace web_pages_test {

// A site with hosts in the style of a maker with per-language subdomains.
TWebSite SampleSite() {
  TWebSite site;
  // The entries stand in the order English, German, Spanish, French.
  site.Home = {"www.maker.com/tool", "de.maker.com/tool", "es.maker.com/tool", "fr.maker.com/tool"};
  // The German page lies on a host of its own, so a lookup that derived it from Home would not
  // pass. The empty entries are pages the site does not name.
  site.CustomSoftware = {"www.maker.com/custom", "www.maker.de/anpassung", "", ""};
  site.Forum = {"forum.maker.com/tool", "forum.maker.com/tool", "", ""};
  site.DomainWord = "maker";
  return site;
}

// Help, functions, FAQ, changelog and support pages are the language's home address plus a suffix:
// "de.maker.com/tool" and "-hilfe" give the German help page. Custom software and forum come from
// their own lists.
TEST(WebPagesTest, PageTableByIndexAndLanguage) {
  const TWebSite site = SampleSite();
  struct Case {
    std::int32_t index;
    TLanguageId language;
    std::string expected;
  } cases[] = {
      {kWebPageHome, kLangIdEN, "www.maker.com/tool"},
      {kWebPageHome, kLangIdDE, "de.maker.com/tool"},
      {kWebPageHelp, kLangIdEN, "www.maker.com/tool-help"},
      {kWebPageHelp, kLangIdDE, "de.maker.com/tool-hilfe"},
      {kWebPageHelp, kLangIdES, "es.maker.com/tool-ayuda"},
      {kWebPageHelp, kLangIdFR, "fr.maker.com/tool-aide"},
      {kWebPageFunctions, kLangIdFR, "fr.maker.com/tool-fonctions"},
      {kWebPageFaq, kLangIdES, "es.maker.com/tool-faq"},
      {kWebPageChangelog, kLangIdDE, "de.maker.com/tool-changelog"},
      {kWebPageChangelog, kLangIdES, "es.maker.com/tool-modificaciones"},
      {kWebPageSupport, kLangIdES, "es.maker.com/tool-soporte"},
      // Every other language, and a negative id, is English.
      {kWebPageSupport, kLangIdRU, "www.maker.com/tool-support"},
      {kWebPageHelp, -1, "www.maker.com/tool-help"},
      {kWebPageCustomSoftware, kLangIdDE, "www.maker.de/anpassung"},
      {kWebPageForum, kLangIdEN, "forum.maker.com/tool"},
      // Pages the site does not name, and indexes without a page.
      {kWebPageForum, kLangIdFR, ""},
      {2, kLangIdEN, ""},
      {9, kLangIdEN, ""},
      {15, kLangIdEN, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetWebPage(site, c.index, c.language), c.expected) << c.index << " " << c.language;

  // Works on a copy with no English home address; plain joining would return "-faq", which looks
  // like an address.
  TWebSite noHome = site;
  noHome.Home[0].clear();
  EXPECT_EQ(GetWebPage(noHome, kWebPageFaq, kLangIdEN), "");  // no suffix on nothing
}

TEST(WebPagesTest, ReferralFromProgramIdentity) {
  THvnProgObj prog;
  prog.ProgID = "OV";
  prog.ProgCompilationDate = "2026/07/31";
  // The tag is "&rf=", the id in lower case, the given letter, "w", two letters for the language
  // and the date as YYMMDD: 2026/07/31 becomes 260731.
  EXPECT_EQ(GetReferral(prog.ProgID, 'm', kLangIdEN, prog.ProgVersionAsYYMMDD()), "&rf=ovmwen260731");
  EXPECT_EQ(GetReferral("OV", 'h', kLangIdZHSIMP, "260731"), "&rf=ovhwzh260731");
  // An unknown language id gives "xx", so the tag keeps its length.
  EXPECT_EQ(GetReferral("OV", 'e', 99, "260731"), "&rf=ovewxx260731");
}

TEST(WebPagesTest, AddressRules) {
  // One English tag serves all the cases, German hosts included: WebPageUrl appends what it is
  // given and does not derive it from the address.
  const std::string r = "&rf=ovmwen260731";
  struct Case {
    const char* what;
    const char* address;
    // The tag is added only where the address contains this word. An empty word needs its own
    // case, since a plain search finds an empty string in any text.
    const char* domain;
    std::string expected;
  } cases[] = {
      {"language host gets http", "de.maker.com/tool", "maker", "http://de.maker.com/tool" + r},
      {"www host gets http", "www.maker.com/tool", "maker", "http://www.maker.com/tool" + r},
      {"bare name gets http://www.", "maker.com/tool", "maker", "http://www.maker.com/tool" + r},
      {"scheme kept", "https://maker.com/tool", "maker", "https://maker.com/tool" + r},
      {"menu caption cut at the first dash", "www.maker.com/tool - Website - x", "maker",
       "http://www.maker.com/tool" + r},
      {"accelerator marks removed", "www.ma&ker.com/to&ol", "maker", "http://www.maker.com/tool" + r},
      {"domain compared without case", "www.MAKER.com/x", "Maker", "http://www.MAKER.com/x" + r},
      {"an anchor gets no referral", "www.maker.com/tool#top - Help", "maker", "http://www.maker.com/tool#top"},
      {"another domain gets no referral", "www.other.org/page", "maker", "http://www.other.org/page"},
      {"bare .de host", "www.maker.de", "maker", "http://www.maker.de/" + r},
      {"bare .com host", "en.maker.com", "maker", "http://en.maker.com/" + r},
      {"bare host of another top-level domain", "https://portal.maker.example", "maker",
       "https://portal.maker.example/" + r},
      {"no domain word: no referral", "www.maker.com/tool", "", "http://www.maker.com/tool"},
  };
  for (const Case& c : cases) EXPECT_EQ(WebPageUrl(c.address, r, c.domain), c.expected) << c.what;
}

TEST(WebPagesTest, OpensOnlyWebAddresses) {
  std::vector<std::string> opened;
  // The recorder refers to the local vector, so it must be gone before the test returns. The
  // checks up to the restore are EXPECT, which goes on after a failure.
  const auto saved = WebPageOpener;
  WebPageOpener = [&](const std::string& url) { opened.push_back(url); };
  EXPECT_TRUE(OpenWebPage("de.maker.com/tool - Website", "&rf=ovmwde260731", "maker"));
  EXPECT_TRUE(OpenWebPage("https://other.org/a b", "", "maker"));
  // With no host after the scheme, the rest would be a bare local path.
  EXPECT_FALSE(OpenWebPage("http:///etc/passwd", "", "maker"));
  EXPECT_FALSE(OpenWebPage("https://", "", "maker"));
  // Without an opener the call reports false, even for a good address.
  WebPageOpener = nullptr;
  EXPECT_FALSE(OpenWebPage("www.maker.com", "", "maker"));
  WebPageOpener = saved;
  // Just two entries: the refused calls never reached the recorder. The space in the second
  // address passes unchanged.
  EXPECT_EQ(opened, (std::vector<std::string>{"http://de.maker.com/tool&rf=ovmwde260731", "https://other.org/a b"}));
}

TEST(WebPagesTest, ProgramSiteFromTheAddressData) {
  const TWebSite& site = ProgramWebSite();
  // Stops here on an empty word, because the search for it below would then succeed on any page.
  ASSERT_FALSE(site.DomainWord.empty());
  // Japanese has no entry of its own and takes the English pages, so they must be complete.
  for (const TLanguageId language : {kLangIdEN, kLangIdDE, kLangIdES, kLangIdFR, kLangIdJA}) {
    for (const std::int32_t index : {kWebPageHome, kWebPageHelp, kWebPageFunctions, kWebPageFaq, kWebPageChangelog,
                                     kWebPageSupport, kWebPageCustomSoftware, kWebPageForum}) {
      const std::string page = GetWebPage(site, index, language);
      EXPECT_FALSE(page.empty()) << index << " " << language;
      EXPECT_EQ(page.find("://"), std::string::npos) << page;  // host and path only
      EXPECT_NE(page.find(site.DomainWord), std::string::npos) << page;
    }
  }
  // Shows that German has its own home page and does not merely fall back to English, which the
  // loop would accept.
  EXPECT_NE(GetWebPage(site, kWebPageHome, kLangIdDE), GetWebPage(site, kWebPageHome, kLangIdEN));
}

}  // namespace web_pages_test
}  // namespace orv
