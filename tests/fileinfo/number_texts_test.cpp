// The number texts the readers write (sizes of binary tag items, version texts, Exif
// rationals) are the same under a numeric locale with a decimal comma as under "C": the
// window sets the locale from the environment, and a text made with the C library's
// formatting would change with it (and a reader that cuts such a text at "." would fail).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/comma_locale.h"
#include "fileinfo/ape_tag.h"
#include "fileinfo/audio_info.h"
#include "fileinfo/exif_reader.h"
#include "fileinfo/lossless.h"
#include "fileinfo/media_fixtures.h"
#include "fileinfo/ogg.h"
#include "image_fixtures.h"

namespace orv {
namespace number_texts_test {

using test::ApeFooter;
using test::ApeItem;
using test::Le32Bytes;

// A WavPack block and an APE tag whose cover, a binary item under the name of a field,
// stands between the artist and the title.
std::string WavPackWithCover() {
  const std::string block = "wvpk" + Le32Bytes(24 + 32) + std::string("\x10\x04\0\0", 4) + Le32Bytes(44100) +
                            Le32Bytes(0) + Le32Bytes(44100) + Le32Bytes(9u << 23) + std::string(36, '\0');
  const std::string items =
      ApeItem("Artist", "Band") + ApeItem("Comment", std::string(1234567, 'c'), 1 << 1) + ApeItem("Title", "Song");
  return block + items + ApeFooter(items.size(), 3);
}

TEST(NumberTexts, SameUnderACommaLocale) {
  test::TempFolder folder;
  const std::string wv = folder.Write("cover.wv", WavPackWithCover());
  const std::string exif =
      std::string("Exif\0\0", 6) + test::TiffBlock(false, {{282, 5, 1, 0, test::Rational(false, 144, 10)},
                                                           {283, 10, 1, 0, test::Rational(false, 0xFFFFFFF6u, 4)}});
  const std::string mac = "MAC " + std::string("\x96\x0F", 2) + std::string(100, '\0');
  // Each case: what it reads, and the text it gives.
  const std::vector<std::pair<const char*, std::function<std::string()>>> cases = {
      {"APE size texts",
       [] {
         return ApeBinarySizeText(2048) + "|" + ApeBinarySizeText(1000) + "|" + ApeBinarySizeText(1099511627776000);
       }},
      {"WavPack tag with a cover",
       [&] {
         TAudioInfo info(wv);
         return info.Artist + "|" + info.Comment + "|" + info.Title;
       }},
      {"binary item text",
       [&] {
         TWavePackTag tag;
         (void)tag.ReadFromFile(wv);
         return tag.FrameCount() == 3 ? tag.Frames[1]->GetAsText() : std::string("no items");
       }},
      {"Vorbis picture size", [] { return FormatTagDataSize(5000) + "|" + FormatTagDataSize(3 << 20); }},
      {"Monkey's Audio version",
       [&] {
         TMonkeysAudioTag tag;
         TMemoryReadStream stream(mac);
         (void)tag.ReadFromStream(stream);
         return tag.VersionStr;
       }},
      {"Exif rationals",
       [&] {
         TMemoryReadStream stream(exif);
         TExifReader reader;
         if (!reader.ReadFromStream(stream, 0) || reader.Items.size() != 2) return std::string("not read");
         return reader.Items[0].ValueText + "|" + reader.Items[1].ValueText;
       }},
  };
  const std::string expected[] = {"2.000 KB|0.977 KB|1,000.000 TB",
                                  "Band|BINARY 1.177 MB|Song",
                                  "BINARY 1.177 MB",
                                  "4.88 KB|3.00 MB",
                                  "3.99",
                                  "14.4|-2.5"};
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].second(), expected[i]) << cases[i].first;
  test::ScopedCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma could be made (localedef)";
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].second(), expected[i]) << cases[i].first;
}

}  // namespace number_texts_test
}  // namespace orv
