// The user's date and time formats in the program's pattern letters.
#include "platform/date_formats.h"

#include <gtest/gtest.h>

#include "common/scoped_env.h"

namespace orv {
namespace date_formats_test {

TEST(DateFormats, StrftimeFormatsInPatternLetters) {
  const struct {
    const char* format;
    const char* pattern;
  } cases[] = {
      {"%m/%d/%y", "mm/dd/yy"},    // C, en_US
      {"%d.%m.%Y", "dd.mm.yyyy"},  // de_DE
      {"%Y-%m-%d", "yyyy-mm-dd"},  // sv_SE
      {"%F", "yyyy-mm-dd"},
      {"%D", "mm/dd/yy"},
      {"%e/%m/%y", "d/mm/yy"},
      {"%-d.%-m.%Y", "d.m.yyyy"},
      {"%-H:%M", "h:nn"},
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",
       "yyyy\xE5\xB9\xB4mm\xE6\x9C\x88"
       "dd\xE6\x97\xA5"},             // zh_CN
      {"%a %d %b %Y", "dd mm yyyy"},  // names: the weekday left out, the month as its number
      {"%A, %d. %B %Y", "dd. mm yyyy"},
      {"%H:%M:%S", "hh:nn:ss"},
      {"%T", "hh:nn:ss"},
      {"%r", "hh:nn:ss"},  // 12-hour times read 24-hour
      {"%I:%M:%S %p", "hh:nn:ss"},
      {"%l:%M:%S %p %Z", "h:nn:ss"},
      {"%k:%M", "h:nn"},
      {"%Hh%M", "hh\"h\"nn"},  // a literal letter is quoted
      {"%H.%M Uhr", "hh.nn U\"h\"r"},
      {"100%%", "100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DatePatternFromStrftime(c.format), c.pattern) << c.format;
}

TEST(DateFormats, TheCLocaleWithoutAUserLocale) {
  for (const char* locale : {"C", "POSIX", "xx_NOWHERE.UTF-8"}) {
    SCOPED_TRACE(locale);
    test::ScopedEnv all("LC_ALL", locale);
    const platform::TSystemDateFormats formats = platform::SystemDateFormats();
    EXPECT_EQ(formats.ShortDate, "mm/dd/yy");
    EXPECT_EQ(formats.LongTime, "hh:nn:ss");
  }
}

}  // namespace date_formats_test
}  // namespace orv
