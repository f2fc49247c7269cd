/*
 * Checks how placeholders in a name pattern are replaced by dates, sizes and counters. Each call
 * takes a text and returns it with the placeholders it knows filled in and everything else left as
 * it was. That is what lets the passes be chained: the output of one becomes the input of the
 * next, and a later pass finds its own placeholders still in place. The last test runs such a
 * chain over several files.
 */
#include "core/placeholders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/paths.h"

namespace orv {
namespace placeholders_test {

// Month, day and time parts are single digits, so a padded form ("03") cannot pass for an unpadded
// one ("3"). EXPECT is used because ASSERT needs a function returning void.
TDateTime March5() {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDateTime({2024, 3, 5, 7, 8, 9, 0}, v));
  return v;
}

TEST(DatePlaceholders, EveryRow) {
  struct Case {
    const char* placeholder;
    const char* value;
  } const cases[] = {
      {"%YY%", "24"},
      {"%JJ%", "24"},
      {"%AA%", "24"},
      {"%YYYY%", "2024"},
      {"%JJJJ%", "2024"},
      {"%AAAA%", "2024"},
      {"%MM%", "03"},
      {"%M%", "3"},
      {"%TT%", "05"},
      {"%T%", "5"},
      {"%DD%", "05"},
      {"%D%", "5"},
      {"%HH%", "07"},
      {"%H%", "7"},
      {"%II%", "08"},
      {"%I%", "8"},
      {"%SS%", "09"},
      {"%S%", "9"},
      {"%DATE%", "2024-03-05"},
      {"%TIME%", "07-08-09"},
      {"%DATUM%", "2024-03-05"},
      {"%ZEIT%", "07-08-09"},
      {"%FECHA%", "2024-03-05"},
      {"%TIEMPO%", "07-08-09"},
      {"%TEMPS%", "07-08-09"},
      {"%DD.MM.YYYY%", "05.03.2024"},
      {"%YYYY-MM-DD%", "2024-03-05"},
      {"%HH-MM-SS%", "07-08-09"},
      {"%HH-MM%", "07-08"},
      {"%HH:MM:SS%", "07:08:09"},
      {"%HH:MM%", "07:08"},
  };
  for (const auto& c : cases) {
    // The angle brackets show that a replacement takes exactly the placeholder, with neither
    // neighbour lost.
    EXPECT_EQ(ReplaceDatePlaceholders(std::string("<") + c.placeholder + ">", false, March5()),
              std::string("<") + c.value + ">")
        << c.placeholder;
  }
}

TEST(DatePlaceholders, CaseAndModes) {
  const TDateTime d = March5();
  EXPECT_EQ(ReplaceDatePlaceholders("%yyyy% %Yyyy% %yy% %Yy% %tt% %date%", false, d), "2024 2024 24 24 05 2024-03-05");
  // With the flag set, forms containing a colon stay as text, while the same time written with
  // dashes is still filled in.
  EXPECT_EQ(ReplaceDatePlaceholders("%HH:MM:SS% %HH:MM%", true, d), "%HH:MM:SS% %HH:MM%");
  EXPECT_EQ(ReplaceDatePlaceholders("%HH-MM-SS%", true, d), "07-08-09");
  EXPECT_EQ(ReplaceDatePlaceholders("%MM% %M%", false, d), "03 3");
  // The first match uses up its closing percent sign, so the remaining "M%" has no opening one and
  // stays.
  EXPECT_EQ(ReplaceDatePlaceholders("%M%M%", false, d), "3M%");
  EXPECT_EQ(ReplaceDatePlaceholders("no placeholders", false, d), "no placeholders");
  EXPECT_EQ(ReplaceDatePlaceholders("%unknown% 100%", false, d), "%unknown% 100%");
  EXPECT_EQ(ReplaceDatePlaceholders("", false, d), "");
  // A value that is not a date-time is written as a date, never raised on.
  EXPECT_EQ(ReplaceDatePlaceholders("%DATE%", false, 1e300), "9999-12-31");
}

TEST(DatePlaceholders, Suffixed) {
  const TDateTime d = March5();
  // The suffix is matched ignoring case, so "-M" is accepted for "-m".
  EXPECT_EQ(ReplaceDatePlaceholdersSuffixed("%YYYY-m% %date-M% %HH:MM-m%", "-m", false, d), "2024 2024-03-05 07:08");
  EXPECT_EQ(ReplaceDatePlaceholdersSuffixed("%YYYY% %YYYY-m% %YYYY-c%", "-c", false, d), "%YYYY% %YYYY-m% 2024");
  EXPECT_EQ(ReplaceDatePlaceholdersSuffixed("%HH:MM:SS-a%", "-a", true, d), "%HH:MM:SS-a%");
  // The engine's order: plain forms from the current time, then each file date.
  TDateTime modified = 0;
  ASSERT_TRUE(TryEncodeDateTime({2020, 1, 2, 3, 4, 5, 0}, modified));
  // The plain pass must not touch "%YYYY-m%", or the second pass would have nothing left to fill
  // with 2020.
  std::string text = ReplaceDatePlaceholders("%YYYY%/%YYYY-m%", true, d);
  text = ReplaceDatePlaceholdersSuffixed(text, "-m", true, modified);
  EXPECT_EQ(text, "2024/2020");
}

TEST(SizePlaceholders, Units) {
  const std::string text =
      "%size-b% %size-kb% %size-kb-1% %size-kb-2% %size-kb-3% %size-mb% %size-mb-1% %size-mb-6% %size-gb% %size-tb%";
  // 1536 bytes are 1.5 KB. Without a decimal count the value is cut, not rounded, giving 1; with
  // six decimals 1536 / 1048576 is rounded to 0.001465.
  EXPECT_EQ(ReplaceSizePlaceholders(text, 1536), "1536 1 1.5 1.50 1.500 0 0.0 0.001465 0 0");
  EXPECT_EQ(ReplaceSizePlaceholders("%size%", 1536), FormatByteSizeAuto(1536));
  // The decimals allowed grow with the unit: none for b, 3 for kb, 6 for mb, 9 for gb, 12 for tb.
  // One more and the placeholder stays as text.
  EXPECT_EQ(ReplaceSizePlaceholders("%size-kb-4% %size-b-1% %size-mb-7% %size-gb-10% %size-tb-13%", 1536),
            "%size-kb-4% %size-b-1% %size-mb-7% %size-gb-10% %size-tb-13%");
  EXPECT_EQ(ReplaceSizePlaceholders("%size-gb-9% %size-tb-12%", 1536), "0.000001431 0.000000001397");
  // Unlike the date names, size names are case-sensitive.
  EXPECT_EQ(ReplaceSizePlaceholders("%Size% %SIZE-KB%", 1536), "%Size% %SIZE-KB%");
  EXPECT_EQ(ReplaceSizePlaceholders("%size-mb%", 5LL << 40), "5242880");
  EXPECT_EQ(ReplaceSizePlaceholders("nothing", 1), "nothing");
}

TEST(NumberPlaceholders, PaddedCounters) {
  // The minimum width is one more than the number of zeros, so two zeros pad 5 to "005".
  EXPECT_EQ(ReplaceNumberPlaceholders("%num% %0num% %00num%", 5), "5 05 005");
  EXPECT_EQ(ReplaceNumberPlaceholders("%0num% %000num%", 7), "07 0007");
  EXPECT_EQ(ReplaceNumberPlaceholders("%00num%", 12345), "12345");
  EXPECT_EQ(ReplaceNumberPlaceholders("%NUM% %Num%", 5), "%NUM% %Num%");
  EXPECT_EQ(ReplaceNumberPlaceholders("%0num%%0num%", 3), "0303");
  EXPECT_EQ(ReplaceNumberPlaceholders("%0nu% num%", 3), "%0nu% num%");
  EXPECT_EQ(ReplaceNumberPlaceholders("plain", 3), "plain");
  // The sign counts towards the width and the zeros go before it: "-5" has two characters and gets
  // one zero.
  EXPECT_EQ(ReplaceNumberPlaceholders("%00num%", -5), "0-5");
}

TEST(NumberPlaceholders, PaddedToTheTotal) {
  // The width is the digit count of the total: 120 has three digits, so 7 becomes "007". A longer
  // number is never cut.
  EXPECT_EQ(ReplaceAbsNumberPlaceholders("%abs0num%", 7, 120), "007");
  EXPECT_EQ(ReplaceAbsNumberPlaceholders("%abs0num%", 7, 9), "7");
  EXPECT_EQ(ReplaceAbsNumberPlaceholders("%abs0num%", 120, 5), "120");
  EXPECT_EQ(ReplaceAbsNumberPlaceholders("%abs0num%", 3, 0), "3");
  EXPECT_EQ(ReplaceAbsNumberPlaceholders("%abs0num%-%abs% %ABS0NUM%", 3, 10), "03-%abs% %ABS0NUM%");
}

// The way the output file-name engine fills a name pattern: date and counter placeholders
// here, its own file-name placeholders ("%name%", "%abs%") later.
TEST(NamePatterns, FillAPatternForSeveralFiles) {
  struct File {
    TDateTimeParts date;
    std::int64_t size;
  } const files[] = {
      {{2024, 3, 5, 7, 8, 9, 0}, 1536},
      {{2023, 12, 31, 23, 59, 59, 0}, 999},
      {{2000, 2, 29, 0, 0, 0, 0}, 5LL << 20},
  };
  const std::string pattern = "%yyyy%-%mm%-%dd% %name% %0num% (%abs0num%) %size-kb% %HH:MM%";
  std::vector<std::string> names;
  const auto total = static_cast<std::int32_t>(std::size(files));
  // The counters start at 1, hence i + 1. A total of 3 has one digit, so "%abs0num%" adds no zero.
  // 999 bytes cut to whole kilobytes give 0.
  for (std::int32_t i = 0; i < total; ++i) {
    TDateTime date = 0;
    ASSERT_TRUE(TryEncodeDateTime(files[i].date, date));
    std::string name = ReplaceDatePlaceholders(pattern, true, date);
    name = ReplaceSizePlaceholders(name, files[i].size);
    name = ReplaceNumberPlaceholders(name, i + 1);
    name = ReplaceAbsNumberPlaceholders(name, i + 1, total);
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "2024-03-05 %name% 01 (1) 1 %HH:MM%",
                       "2023-12-31 %name% 02 (2) 0 %HH:MM%",
                       "2000-02-29 %name% 03 (3) 5120 %HH:MM%",
                   }));
  // Other offered patterns.
  TDateTime d = March5();
  EXPECT_EQ(ReplaceDatePlaceholders("%yyyy%-%mm%-%tt%", true, d), "2024-03-05");
  EXPECT_EQ(ReplaceDatePlaceholders("%date% %time%", true, d), "2024-03-05 07-08-09");
  // The inner call leaves "%abs0num%" alone, although it contains "0num%", because a percent sign
  // must stand directly before the zeros.
  EXPECT_EQ(ReplaceAbsNumberPlaceholders(ReplaceNumberPlaceholders("%abs0num%-%00num%", 4), 4, 250), "004-004");
}

}  // namespace placeholders_test
}  // namespace orv
