#include "fileinfo/ape_tag.h"

#include <gtest/gtest.h>

#include "fileinfo/media_fixtures.h"

namespace orv {
namespace ape_tag_test {

using test::ApeFooter;
using test::ApeItem;

struct ApeResult {
  std::int32_t code;
  std::int64_t position;
};

ApeResult ReadApe(TAPEv2Tag& tag, const std::string& bytes) {
  TMemoryReadStream stream(bytes);
  stream.Seek(5);
  const std::int32_t code = tag.ReadFromStream(stream);
  return {code, stream.Position()};
}

std::string Tag(const std::string& items, std::uint32_t count, std::uint32_t version = 2000) {
  return items + ApeFooter(items.size(), count, version);
}

TEST(APEv2Tag, ItemsAndFields) {
  const std::string items = ApeItem("Artist", "First") + ApeItem("ARTIST", "Second") +
                            ApeItem("Link", "http://x", 2 << 1) + ApeItem("title", std::string("Song  \0\0", 8)) +
                            ApeItem("Cover Art (Front)", std::string(2048, 'b'), 1 << 1) + ApeItem("Track", "3/9") +
                            ApeItem("Year", "2001") + ApeItem("Genre", "Rock") + ApeItem("Album", "LP") +
                            ApeItem("Comment", "c") + ApeItem("DiscNumber", "1") + ApeItem("Small", std::string(999, 'b'), 1 << 1);
  TAPEv2Tag tag;
  const ApeResult r = ReadApe(tag, "audio" + Tag(items, 12));
  EXPECT_EQ(r.code, kApeTagRead);
  EXPECT_EQ(r.position, 5);
  EXPECT_TRUE(tag.Exists);
  EXPECT_EQ(tag.TagVersion, 2000);
  ASSERT_EQ(tag.FrameCount(), 11);  // the locator is not listed
  EXPECT_EQ(tag.Artist, "Second");
  EXPECT_EQ(tag.Title, "Song");
  EXPECT_EQ(tag.Track, "3/9");
  EXPECT_EQ(tag.Year, "2001");
  EXPECT_EQ(tag.Genre, "Rock");
  EXPECT_EQ(tag.Album, "LP");
  EXPECT_EQ(tag.Comment, "c");
  EXPECT_EQ(tag.DiscNumber, "1");
  EXPECT_EQ(tag.Frames[3]->Name, "Cover Art (Front)");
  EXPECT_EQ(tag.Frames[3]->Index, 3);
  EXPECT_EQ(tag.Frames[3]->GetAsText(), "BINARY 2.000 KB");
  EXPECT_EQ(tag.Frames[10]->GetAsText(), "BINARY 999 Byte");
}

TEST(APEv2Tag, SizeTexts) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 Byte"},          {512, "512 Byte"},       {1000, "0.977 KB"},         {2048, "2.000 KB"},
      {1048576, "1.000 MB"},  {5000000000, "4.657 GB"}, {1099511627776000, "1,000.000 TB"}};
  for (const auto& [size, text] : cases) EXPECT_EQ(ApeBinarySizeText(size), text) << size;
}

TEST(APEv2Tag, FooterPlacesAndCodes) {
  const std::string items = ApeItem("Title", "T");
  TAPEv2Tag tag;
  // Before an ID3v1 tag the footer is found 160 bytes from the end.
  EXPECT_EQ(ReadApe(tag, "xxxxxx" + Tag(items, 1) + test::Id3v1("a", "b", "c", "d", "e", 0, 0)).code, kApeTagRead);
  EXPECT_EQ(tag.Title, "T");
  // Other trailing data hides it.
  EXPECT_EQ(ReadApe(tag, "xxxxxx" + Tag(items, 1) + "trailer").code, kApeNoPreamble);
  EXPECT_EQ(ReadApe(tag, "short").code, kApeNoPreamble);
  EXPECT_EQ(ReadApe(tag, "xxxxxx" + Tag(items, 1, 3000)).code, kApeBadVersion);
  EXPECT_EQ(tag.FrameCount(), 0);
  EXPECT_EQ(tag.Title, "");
  // Version 1 texts read the same.
  EXPECT_EQ(ReadApe(tag, "xxxxxx" + Tag(items, 1, 1000)).code, kApeTagRead);
  EXPECT_EQ(tag.Title, "T");
}

TEST(APEv2Tag, DamagedTags) {
  TAPEv2Tag tag;
  {
    // A value larger than the tag: 7, the items before kept, no field filled.
    const std::string items = ApeItem("Title", "T") + test::Le32Bytes(100000) + test::Le32Bytes(0) + "Artist" + '\0';
    EXPECT_EQ(ReadApe(tag, "xxxxxx" + Tag(items, 2)).code, kApeItemTooLarge);
    EXPECT_EQ(tag.FrameCount(), 1);
    EXPECT_EQ(tag.Title, "");
  }
  {
    // A tag size of 4 GB points before the file.
    std::string bytes = "xxxxxx" + Tag(ApeItem("Title", "T"), 1);
    bytes.replace(bytes.size() - 20, 4, test::Le32Bytes(0xFFFFFFFF));
    EXPECT_EQ(ReadApe(tag, bytes).code, kApeReadError);
  }
  {
    // An item count of 4 billion over one item: the second is read from the footer.
    const std::string items = ApeItem("Title", "T");
    EXPECT_EQ(ReadApe(tag, "xxxxxx" + Tag(items, 0xFFFFFFFF)).code, kApeItemTooLarge);
    EXPECT_EQ(tag.Title, "");
    EXPECT_EQ(tag.Title, "");
  }
  {
    // Invalid UTF-8 becomes U+FFFD.
    EXPECT_EQ(ReadApe(tag, "xx" + Tag(ApeItem("Artist", "a\xFF"), 1)).code, kApeTagRead);
    EXPECT_EQ(tag.Artist, "a\xEF\xBF\xBD");
  }
}

TEST(APEv2Tag, TextHasNoC1Bytes) {
  EXPECT_TRUE(TextHasNoC1Bytes(""));
  EXPECT_TRUE(TextHasNoC1Bytes("plain"));
  EXPECT_FALSE(TextHasNoC1Bytes("a\x80"));
  EXPECT_FALSE(TextHasNoC1Bytes("\x7F"));
  EXPECT_TRUE(TextHasNoC1Bytes("\xC3\xA9"));
  EXPECT_FALSE(TextHasNoC1Bytes("\xC4\x81"));
}

// A text item of several values holds a zero byte between two: they are joined by a
// blank, and no text holds U+0000.
TEST(APEv2Tag, ValueListsJoinedByABlank) {
  const std::string items = ApeItem("Artist", std::string("One\0Two\0Three", 13)) +
                            ApeItem("Genre", std::string("\0Rock\0", 6)) + ApeItem("Album", std::string("\0\0", 2));
  TAPEv2Tag tag;
  ASSERT_EQ(ReadApe(tag, "audio" + Tag(items, 3)).code, kApeTagRead);
  EXPECT_EQ(tag.Artist, "One Two Three");
  EXPECT_EQ(tag.Genre, "Rock");
  EXPECT_EQ(tag.Album, "");
}


}  // namespace ape_tag_test
}  // namespace orv
