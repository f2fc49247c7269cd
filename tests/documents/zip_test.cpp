/*
 * Exercises reading and writing of ZIP archives through real files in a scratch folder. The reader
 * tests assemble an archive with BuildZip, write it to disk and fetch entries through Extract, so
 * the reader is judged on bytes that the writer under test did not produce. The Zipper tests share
 * a small tree of source files, pack it with TZipperFilelist and read the result back with
 * TZipFileExtractor, and in some cases also with the unzip program. Expected failures are compared
 * by exact status in nearly all cases, so a change in the order of the reader's checks can show up
 * here.
 */
#include "documents/zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "documents/zip_builder.h"

namespace orv {
namespace zip_test {

using test::ArchiveOptions;
using test::BuildZip;
using test::RawEntry;
using test::ScratchFolder;

std::string Extract(const std::string& archive, const std::string& name, ZipReadStatus& status,
                    std::uint64_t maxSize = kZipDefaultMaxEntrySize) {
  TZipFileExtractor extractor(archive);
  extractor.MaxEntrySize = maxSize;
  // Starts with text in it so that a failed extraction must clear the string: a reader that
  // returned early without touching it would hand back "stale" and fail the checks for empty
  // content.
  std::string content = "stale";
  status = extractor.ExtractToString(name, content);
  return content;
}

TEST(ZipReader, FindsEntriesByNameIgnoringCase) {
  ScratchFolder dir;
  const std::string big(100000, 'x');
  test::WriteBytes(dir / "a.zip", BuildZip({{"xl/worksheets/sheet1.xml", "<sheet/>"},
                                            {"stored.txt", "plain", 0},
                                            {"empty.txt", "", 0},
                                            {"big.bin", big},
                                            {"Dup.txt", "first"},
                                            {"dup.TXT", "second"}}));
  // Only letter case is forgiven in a lookup. Backslashes are not turned into slashes and a
  // leading slash is not dropped, so both of those spellings must miss the entry.
  struct Case {
    const char* name;
    ZipReadStatus status;
    std::string content;
  } cases[] = {
      {"xl/worksheets/sheet1.xml", ZipReadStatus::Ok, "<sheet/>"},
      {"XL/Worksheets/SHEET1.xml", ZipReadStatus::Ok, "<sheet/>"},
      {"xl\\worksheets\\sheet1.xml", ZipReadStatus::EntryNotFound, ""},
      {"/xl/worksheets/sheet1.xml", ZipReadStatus::EntryNotFound, ""},
      {"stored.txt", ZipReadStatus::Ok, "plain"},
      {"empty.txt", ZipReadStatus::Ok, ""},
      {"big.bin", ZipReadStatus::Ok, big},
      {"dup.txt", ZipReadStatus::Ok, "second"},  // the last of two matching entries
      {"missing.xml", ZipReadStatus::EntryNotFound, ""},
      {"", ZipReadStatus::EntryNotFound, ""},
  };
  for (const Case& c : cases) {
    ZipReadStatus status;
    const std::string content = Extract(dir / "a.zip", c.name, status);
    // Comparing the names of the statuses makes a failed check print words instead of bare enum
    // values.
    EXPECT_EQ(ZipReadStatusName(status), ZipReadStatusName(c.status)) << c.name;
    EXPECT_EQ(content, c.content) << c.name;
  }
}

TEST(ZipReader, ReadsDataDescriptorsZip64RecordsAndPrefixedArchives) {
  ScratchFolder dir;
  // The local header of this entry holds zeros for CRC and sizes, so the reader has to get them
  // elsewhere, as from the directory, which has the true values.
  RawEntry described{"d.xml", "<described/>"};
  described.dataDescriptor = true;
  RawEntry wide{"z.xml", "<zip64 entry/>"};
  // The 32-bit size and offset fields are all ones here, and the true values stand in the ZIP64
  // extra field.
  wide.zip64 = true;
  ArchiveOptions options;
  options.zip64End = true;
  // The comment opens with the signature of an end record. A search backwards from the end of the
  // file meets these bytes before the real record, so a signature alone must not be taken as
  // proof.
  options.comment = "PK\x05\x06 a comment that looks like an end record";
  test::WriteBytes(dir / "a.zip", BuildZip({described, wide}, options));
  ZipReadStatus status;
  EXPECT_EQ(Extract(dir / "a.zip", "d.xml", status), "<described/>");
  EXPECT_EQ(status, ZipReadStatus::Ok);
  EXPECT_EQ(Extract(dir / "a.zip", "z.xml", status), "<zip64 entry/>");
  EXPECT_EQ(status, ZipReadStatus::Ok);

  ZipEntryInfoArray entries;
  ASSERT_EQ(TZipFileExtractor(dir / "a.zip").ListEntries(entries), ZipReadStatus::Ok);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Name, "z.xml");
  // The 14 letters of "<zip64 entry/>", which shows that the listing reports the value from the
  // extra field and not the all-ones placeholder.
  EXPECT_EQ(entries[1].Size, 14u);
}

// Archives that lie or are cut: each must fail with its status and an empty content.
TEST(ZipReader, HostileAndDamagedArchivesFailCleanly) {
  ScratchFolder dir;
  const std::string text = "<worksheet>" + std::string(5000, 'a') + "</worksheet>";
  // Builds an archive of one entry after letting the caller change its record. BuildZip fills in
  // whatever is not overridden from the real data, so each case departs from a valid archive only
  // in what its change sets.
  auto with = [&](auto change) {
    RawEntry e{"e.xml", text};
    change(e);
    return BuildZip({e});
  };
  const std::string good = with([](RawEntry&) {});
  std::string badLocal = good;
  // Damages the first byte of the local header and leaves the directory intact, so the entry can
  // still be found and the fault shows only when its data is sought.
  badLocal[0] = 'X';
  std::string shortCount = good;  // the end record claims more entries than the directory holds
  // Without a comment the end record is the last 22 bytes, with its two entry counts at offsets 8
  // and 10. Setting the low bytes to 9 claims nine entries where the directory holds one.
  shortCount[shortCount.size() - 22 + 10] = 9;
  shortCount[shortCount.size() - 22 + 8] = 9;
  std::string garbled = good;     // compressed bytes overwritten
  // The data begins at byte 35, after the 30-byte local header and the five letters of "e.xml", so
  // the headers stay readable and only compressed bytes change.
  for (std::size_t i = 35; i < 45; ++i) garbled[i] = static_cast<char>(0xFF);

  // The real content is 5023 bytes, which the declared sizes 100 and 6000 miss on either side. The
  // 10'000'000'000 is cut to 32 bits when written and arrives as 1'410'065'408, which must still
  // exceed the default limit. The 200'000'000 must stay below that limit to reach the ratio check:
  // deflate expands at most about 1032 to 1, so it would need over 190'000 compressed bytes.
  struct Case {
    const char* what;
    std::string bytes;
    ZipReadStatus status;
    std::uint64_t maxSize = kZipDefaultMaxEntrySize;
  } cases[] = {
      {"empty file", "", ZipReadStatus::NotAnArchive},
      {"plain text", "just some text, no archive at all", ZipReadStatus::NotAnArchive},
      {"end record cut off", good.substr(0, good.size() - 5), ZipReadStatus::NotAnArchive},
      {"directory cut off", good.substr(0, good.size() - 40), ZipReadStatus::NotAnArchive},
      {"bad CRC", with([](RawEntry& e) { e.declaredCrc = 1234; }), ZipReadStatus::Damaged},
      {"declared size too small", with([](RawEntry& e) { e.declaredSize = 100; }), ZipReadStatus::Damaged},
      {"declared size too large", with([](RawEntry& e) { e.declaredSize = 6000; }), ZipReadStatus::Damaged},
      {"declared beyond the limit (bomb)", with([](RawEntry& e) { e.declaredSize = 10'000'000'000; }),
       ZipReadStatus::TooLarge},
      {"entry above a small limit", good, ZipReadStatus::TooLarge, 1000},
      {"ratio impossible for deflate", with([](RawEntry& e) { e.declaredSize = 200'000'000; }),
       ZipReadStatus::Damaged},
      {"compressed size beyond the file", with([](RawEntry& e) { e.declaredCompressed = 1'000'000; }),
       ZipReadStatus::Damaged},
      {"compressed stream cut short", with([](RawEntry& e) { e.declaredCompressed = 10; }), ZipReadStatus::Damaged},
      {"stored sizes disagree", with([](RawEntry& e) {
         // Stored data has equal compressed and uncompressed sizes by definition, so 10 against
         // 5023 is a contradiction in the record itself.
         e.method = 0;
         e.declaredCompressed = 10;
       }),
       ZipReadStatus::Damaged},
      {"garbage compressed data", garbled, ZipReadStatus::Damaged},
      {"encrypted", with([](RawEntry& e) { e.flags = 1; }), ZipReadStatus::Unsupported},
      {"unknown method", with([](RawEntry& e) { e.method = 12; }), ZipReadStatus::Unsupported},
      {"local header signature", badLocal, ZipReadStatus::Damaged},
      {"count beyond the directory", shortCount, ZipReadStatus::Damaged},
  };
  for (const Case& c : cases) {
    test::WriteBytes(dir / "h.zip", c.bytes);
    ZipReadStatus status;
    const std::string content = Extract(dir / "h.zip", "e.xml", status, c.maxSize);
    EXPECT_EQ(ZipReadStatusName(status), ZipReadStatusName(c.status)) << c.what;
    EXPECT_TRUE(content.empty()) << c.what;
  }
}

TEST(ZipReader, EveryTruncationFailsWithoutCrashing) {
  ScratchFolder dir;
  const std::string good = BuildZip({{"a.xml", std::string(3000, 'q')}, {"b.xml", "<b/>", 0}});
  // Cuts at every seventh length, from the empty file up to just short of the whole. Even the
  // longest cut loses part of the end record, which comes last, so extraction must fail although
  // the data of a.xml may be complete.
  for (std::size_t cut = 0; cut < good.size(); cut += 7) {
    test::WriteBytes(dir / "t.zip", good.substr(0, cut));
    ZipReadStatus status;
    Extract(dir / "t.zip", "a.xml", status);
    EXPECT_NE(status, ZipReadStatus::Ok) << cut;
  }
}

TEST(ZipReader, MissingFilesAndFolders) {
  ScratchFolder dir;
  ZipReadStatus status;
  Extract(dir / "none.zip", "x", status);
  EXPECT_EQ(status, ZipReadStatus::OpenFailed);
  // A folder can be opened for reading on POSIX systems, so a successful open is not enough to
  // accept the path as an archive.
  Extract(dir.Path(), "x", status);
  EXPECT_EQ(status, ZipReadStatus::OpenFailed);
  ASSERT_EQ(::mkfifo((dir / "fifo.zip").c_str(), 0600), 0);  // must not wait for a writer
  Extract(dir / "fifo.zip", "x", status);
  EXPECT_EQ(status, ZipReadStatus::OpenFailed);
}

TEST(ZipEntryNames, SafeNames) {
  // A ".." counts only as a whole path segment, so "..hidden/x" passes, while "a/.." is refused
  // even though it stays inside the target. A slash at the end marks a folder and is allowed, but
  // an empty segment in the middle is not.
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"content.xml", true},     {"xl/worksheets/sheet1.xml", true},
      {"META-INF/", true},       {"..hidden/x", true},
      {"", false},               {"/etc/passwd", false},
      {"../x", false},           {"a/../../x", false},
      {"a/..", false},           {"./a", false},
      {"a//b", false},           {"a\\..\\b", false},
      {"C:/x", false},           {"c:x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeZipEntryName(c.name), c.safe) << c.name;
  // The explicit length keeps the NUL and the "b" in the name; built from a plain literal, the
  // string would end after "a" and pass.
  EXPECT_FALSE(IsSafeZipEntryName(std::string("a\0b", 3)));
}

class Zipper : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty scratch path, the names below would start at the root of the file system, so
    // the setup stops before it creates anything.
    ASSERT_FALSE(dir_.Path().empty());
    ::mkdir((dir_ / "pkg").c_str(), 0777);
    ::mkdir((dir_ / "pkg/sub").c_str(), 0777);
    test::WriteBytes(dir_ / "pkg/mimetype", "application/x-test");
    test::WriteBytes(dir_ / "pkg/content.xml", "<c>" + std::string(20000, 'z') + "</c>");
    test::WriteBytes(dir_ / "pkg/sub/part.xml", "<part/>");
    test::WriteBytes(dir_ / "pkg/empty", "");
  }
  // GoogleTest makes a new fixture object for each test, so each one gets its own folder, and the
  // destructor removes it along with the archives written there.
  ScratchFolder dir_;
};

TEST_F(Zipper, PacksRelativeNamesInOrderAndReadsBack) {
  const TStrArray files = {dir_ / "pkg/missing", dir_ / "pkg/sub", dir_ / "pkg/mimetype", dir_ / "pkg/content.xml",
                           dir_ / "pkg/sub/part.xml", dir_ / "pkg/empty"};
  TZipperFilelist zipper(dir_ / "out.zip", files);
  // The base is the folder of the first path given, although no file exists at that path.
  EXPECT_EQ(zipper.BaseFolder, dir_.Path() + "/pkg/");
  zipper.StoreFirstEntry = true;
  ASSERT_TRUE(zipper.Zip()) << ZipWriteStatusName(zipper.Status);

  ZipEntryInfoArray entries;
  ASSERT_EQ(TZipFileExtractor(dir_ / "out.zip").ListEntries(entries), ZipReadStatus::Ok);
  // Six paths go in and four entries come out: the missing file and the folder are skipped without
  // making Zip fail.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "mimetype");  // the first existing file is stored even after skipped paths
  EXPECT_EQ(entries[0].Method, 0);
  EXPECT_EQ(entries[1].Name, "content.xml");
  EXPECT_EQ(entries[1].Method, 8);
  EXPECT_LT(entries[1].CompressedSize, 1000u);
  EXPECT_EQ(entries[2].Name, "sub/part.xml");
  EXPECT_EQ(entries[3].Name, "empty");

  for (const char* name : {"mimetype", "content.xml", "sub/part.xml", "empty"}) {
    ZipReadStatus status;
    EXPECT_EQ(Extract(dir_ / "out.zip", name, status), test::ReadBytes(dir_ / "pkg/" + std::string(name))) << name;
    EXPECT_EQ(status, ZipReadStatus::Ok) << name;
  }
  // The stored first entry's data follows its 30-byte header and name directly.
  EXPECT_EQ(test::ReadBytes(dir_ / "out.zip").substr(38, 18), "application/x-test");
  const int unzip = test::UnzipTest(dir_ / "out.zip");
  // Skipping leaves the test at once, so this stands after all the checks that do not need the
  // program.
  if (unzip < 0) GTEST_SKIP() << "unzip is not installed";
  EXPECT_EQ(unzip, 0);
}

TEST_F(Zipper, NeverOverwritesAndLeavesNothingBehindOnFailure) {
  test::WriteBytes(dir_ / "out.zip", "precious");
  TZipperFilelist zipper(dir_ / "out.zip", {dir_ / "pkg/mimetype"});
  EXPECT_FALSE(zipper.Zip());
  EXPECT_EQ(zipper.Status, ZipWriteStatus::TargetExists);
  EXPECT_EQ(test::ReadBytes(dir_ / "out.zip"), "precious");

  // A path that climbs out of the base folder is refused and no archive is left.
  TZipperFilelist climbing(dir_ / "climb.zip", {dir_ / "pkg/mimetype", dir_ / "pkg/../pkg/content.xml"});
  // Replaces the base taken from the first path, and gains a closing slash. The second path does
  // not start with this base, so its full path would become the entry name, and that holds a ".."
  // segment.
  climbing.SetBaseFolder(dir_ / "pkg/sub");
  EXPECT_EQ(climbing.BaseFolder, dir_.Path() + "/pkg/sub/");
  EXPECT_FALSE(climbing.Zip());
  EXPECT_EQ(climbing.Status, ZipWriteStatus::UnsafeName);
  struct stat st {};
  EXPECT_NE(::stat((dir_ / "climb.zip").c_str(), &st), 0);

  // Missing parent folders are not created for the target.
  TZipperFilelist nowhere(dir_ / "no/such/folder.zip", {dir_ / "pkg/mimetype"});
  EXPECT_FALSE(nowhere.Zip());
  EXPECT_EQ(nowhere.Status, ZipWriteStatus::CreateFailed);
}

TEST_F(Zipper, FilesOutsideTheBaseKeepTheirFullPathAndUtf8NamesAreFlagged) {
  const std::string accented = dir_ / "pkg/sub/caf\xC3\xA9.xml";
  test::WriteBytes(accented, "<caf/>");
  TZipperFilelist zipper(dir_ / "out.zip", {dir_ / "pkg/sub/part.xml", accented, dir_ / "pkg/mimetype"});
  ASSERT_TRUE(zipper.Zip());
  ZipEntryInfoArray entries;
  ASSERT_EQ(TZipFileExtractor(dir_ / "out.zip").ListEntries(entries), ZipReadStatus::Ok);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Name, "part.xml");
  // Bit 0x800 of the flags marks a name as UTF-8. It stays clear for a plain ASCII name and is set
  // for the accented one.
  EXPECT_EQ(entries[0].Flags & 0x800, 0);
  EXPECT_EQ(entries[1].Name, "caf\xC3\xA9.xml");
  EXPECT_EQ(entries[1].Flags & 0x800, 0x800);
  // The base is pkg/sub/, from the first path, and not the folder common to all three. The
  // mimetype file lies outside it and keeps its full path, less the leading slash.
  EXPECT_EQ(entries[2].Name, (dir_ / "pkg/mimetype").substr(1));
  ZipReadStatus status;
  EXPECT_EQ(Extract(dir_ / "out.zip", "CAF\xC3\x89.XML", status), "<caf/>");  // É lower-cases to é
  const int unzip = test::UnzipTest(dir_ / "out.zip");
  if (unzip >= 0) {
    EXPECT_EQ(unzip, 0);
  }
}

TEST_F(Zipper, EmptyListGivesAnEmptyArchive) {
  TZipperFilelist zipper(dir_ / "out.zip", {});
  EXPECT_EQ(zipper.BaseFolder, "");
  ASSERT_TRUE(zipper.Zip());
  ZipEntryInfoArray entries;
  // An archive without entries still has an end record, so it reads as Ok, unlike a file of zero
  // bytes, which is NotAnArchive.
  EXPECT_EQ(TZipFileExtractor(dir_ / "out.zip").ListEntries(entries), ZipReadStatus::Ok);
  EXPECT_TRUE(entries.empty());
}

}  // namespace zip_test
}  // namespace orv
