// Loading and saving INI documents as files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/test_util.h"
#include "documents/ini_document.h"
#include "documents/temp_folder.h"
#include "platform/utf8.h"

namespace orv {
namespace ini_file_test {

using test::Hex;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using namespace std::string_literals;

// Holds what a careless save would alter: comments in two places, blanks around a key and its
// value, escaped line breaks and a doubled backslash.
const std::string kSettings =
    "# settings\r\n"
    "[general]\r\n"
    "autosave=1\r\n"
    " key = value \r\n"
    "#note\r\n"
    "memo=a\\r\\nb\\\\n\r\n";

TEST(IniFile, SavedFileLoadsAndSavesBackByteForByte) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  WriteBytes(dir / "in.ovs", kSettings);
  TDocINI doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "in.ovs"));
  ASSERT_TRUE(doc.SaveToFile(dir / "out.ovs"));
  EXPECT_EQ(Hex(ReadBytes(dir / "out.ovs")), Hex(kSettings));
  // The first escapes become CR LF, while the doubled backslash before n leaves a backslash and
  // the letter n.
  EXPECT_EQ(doc.GetValue("general", "memo", "?"), "a\r\nb\\n");

  const TDocINI created = TDocINI::CreateFromFile(dir / "out.ovs");
  EXPECT_EQ(created.BuildText(), kSettings);
  // CreateFromFile has no result to report a failure with; a missing file gives a document without
  // sections.
  EXPECT_TRUE(TDocINI::CreateFromFile(dir / "missing.ovs").Sections.empty());
}

TEST(IniFile, SavingCreatesMissingFolders) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  TDocINI doc;
  doc.SetValue("s", "k", "v");
  const std::string path = dir / "a/b/c/settings.ovs";
  // Three folder levels are missing here, so creating only the last one would not do.
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_EQ(ReadBytes(path), "[s]\r\nk=v\r\n");
  // A relative name without folder is saved in the current folder.
  char* previous = ::getcwd(nullptr, 0);
  ASSERT_NE(previous, nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // The result is kept and checked only after the return to the previous folder: a failing ASSERT
  // leaves the test at once, and later tests would then run inside the temporary folder.
  const bool saved = doc.SaveToFile("relative.ovs");
  ASSERT_EQ(::chdir(previous), 0);
  // With a null buffer getcwd allocates the memory itself and the caller has to free it.
  std::free(previous);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ReadBytes(dir / "relative.ovs"), "[s]\r\nk=v\r\n");
}

TEST(IniFile, SavingReplacesAtomicallyAndKeepsThePermissions) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir / "settings.ovs";
  // Longer than the new text, so that writing over it without cutting it off would leave a visible
  // rest.
  WriteBytes(path, "old content that is longer than the new one\r\n");
  // A mode that neither a new file under the usual umask (0644) nor a private temporary file
  // (0600) has, so it must have been carried over from the old file.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  TDocINI doc;
  doc.SetValue("s", "k", "v");
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_EQ(ReadBytes(path), "[s]\r\nk=v\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask removes the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // No temporary file is left beside it.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"settings.ovs"}));
}

TEST(IniFile, SavingThroughASymbolicLinkReplacesTheFileItNames) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  WriteBytes(dir / "real.ovs", "old\r\n");
  // The target is relative and therefore counts from the folder of the link, not from the current
  // one.
  ASSERT_EQ(::symlink("real.ovs", (dir / "link.ovs").c_str()), 0);
  TDocINI doc;
  doc.SetValue("s", "k", "v");
  ASSERT_TRUE(doc.SaveToFile(dir / "link.ovs"));
  struct stat st {};
  // lstat looks at the link itself. Renaming a new file onto the link's name would have turned it
  // into a regular file and left real.ovs with its old text.
  ASSERT_EQ(::lstat((dir / "link.ovs").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadBytes(dir / "real.ovs"), "[s]\r\nk=v\r\n");
}

// A link another user put in a folder others may write is followed by the writer's rule
// for such folders alone: the file it names is never written.
TEST(IniFile, LinksOfAnotherUserInASharedFolderAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link another owner";
  struct SharedCase {
    std::string name;
    mode_t mode;
  };
  const std::vector<SharedCase> cases = {{"sticky, as /tmp", 01777}, {"writable by everyone", 0777}};
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    ASSERT_TRUE(dir.ok());
    WriteBytes(dir / "own.ovs", "own\r\n");
    ASSERT_EQ(::mkdir((dir / "shared").c_str(), 0755), 0);
    // mkdir applies the umask to its mode, so the write bits for others need a chmod of their own.
    ASSERT_EQ(::chmod((dir / "shared").c_str(), c.mode), 0);
    const std::string link = dir / "shared/s.ovs";
    ASSERT_EQ(::symlink((dir / "own.ovs").c_str(), link.c_str()), 0);
    // lchown changes the owner of the link, not of own.ovs behind it.
    ASSERT_EQ(::lchown(link.c_str(), 1234, 1234), 0);
    TDocINI doc;
    doc.SetValue("s", "k", "v");
    // The save has to fail even for root, which no permission bit would stop.
    EXPECT_FALSE(doc.SaveToFile(link));
    EXPECT_EQ(ReadBytes(dir / "own.ovs"), "own\r\n");
  }
}

TEST(IniFile, FailedWriteReportsFailureAndLeavesTheOldFile) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir / "settings.ovs";
  const std::string old = "[old]\r\nk=1\r\n";
  WriteBytes(path, old);
  TDocINI doc;
  // The 4096 bytes of this value alone exceed the limit of 1024 set below.
  doc.SetValue("s", "k", std::string(4096, 'x'));

  // A full disk, simulated by a file size limit below the new content.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {};
  struct sigaction previous {};
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that
  // SaveToFile can report.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered, since a process without privileges could not raise a lowered
  // hard limit again.
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved_ok = doc.SaveToFile(path);
  // Limit and signal handler belong to the whole process, so both are restored before the result
  // is checked.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_EQ(::sigaction(SIGXFSZ, &previous, nullptr), 0);

  EXPECT_FALSE(saved_ok);
  // The old text is intact, and the entry list below shows that the partly written file was
  // removed as well.
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"settings.ovs"}));
}

TEST(IniFile, SavingWhereNoFileCanBeIsAFailure) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  TDocINI doc;
  doc.SetValue("s", "k", "v");
  // The target is a folder.
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0777), 0);
  EXPECT_FALSE(doc.SaveToFile(dir / "folder"));
  // A folder of the path is a file.
  WriteBytes(dir / "file", "x");
  EXPECT_FALSE(doc.SaveToFile(dir / "file/settings.ovs"));
  EXPECT_EQ(ReadBytes(dir / "file"), "x");
  // Neither an empty path nor one ending in a slash names a file.
  EXPECT_FALSE(doc.SaveToFile(""));
  EXPECT_FALSE(doc.SaveToFile(dir / "ends-with-slash/"));
}

TEST(IniFile, LoadFailures) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  TDocINI doc;
  // Gives the document some content, so the last check can show that none of the failed loads
  // changed it.
  doc.SetValue("s", "k", "v");
  EXPECT_FALSE(doc.LoadFromFile(dir / "missing.ovs"));
  EXPECT_FALSE(doc.LoadFromFile(dir.path()));
  WriteBytes(dir / "empty.ovs", "");
  // An empty file counts as a failure, in line with ParseText, which gives false for an empty
  // text.
  EXPECT_FALSE(doc.LoadFromFile(dir / "empty.ovs"));
  // Larger than any settings file: refused before anything is read.
  {
    const std::string big = dir / "big.ovs";
    WriteBytes(big, "");
    // Extends the empty file to one byte over the limit without writing any data.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(TDocINI::kMaxFileSize + 1)), 0);
    EXPECT_FALSE(doc.LoadFromFile(big));
  }
  // A FIFO without writer neither hangs nor loads.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(doc.LoadFromFile(dir / "fifo"));
  EXPECT_EQ(doc.BuildText(), "[s]\r\nk=v\r\n");
}

TEST(IniFile, ByteOrderMarkOfUtf8IsSkippedAndNotWritten) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  WriteBytes(dir / "bom.ovs", "\xEF\xBB\xBF[s]\r\nk=\xC3\xA9\r\n");
  TDocINI doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "bom.ovs"));
  EXPECT_EQ(doc.GetValue("s", "k", "?"), "\xC3\xA9");
  // Saves over the file that had the mark, which must be gone afterwards while the two bytes of
  // the character stay.
  ASSERT_TRUE(doc.SaveToFile(dir / "bom.ovs"));
  EXPECT_EQ(Hex(ReadBytes(dir / "bom.ovs")), Hex("[s]\r\nk=\xC3\xA9\r\n"));
}

// The text in UTF-16 or UTF-32, in either byte order, with or without byte order mark.
std::string Encode(std::string_view text, int unitBytes, bool bigEndian, bool bom) {
  std::u32string codePoints;
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    codePoints.push_back(cp.value);
    pos += cp.size;
  }
  // Inserted as a code point, so it is encoded in the byte order of the text: FF FE for UTF-16LE,
  // FE FF for UTF-16BE.
  if (bom) codePoints.insert(codePoints.begin(), U'\uFEFF');
  std::string out;
  auto put = [&](std::uint32_t unit) {
    for (int i = 0; i < unitBytes; ++i) {
      // For two bytes the shifts are 8, 0 in big-endian and 0, 8 in little-endian order.
      const int shift = 8 * (bigEndian ? unitBytes - 1 - i : i);
      out.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
  };
  for (char32_t cp : codePoints) {
    // UTF-16 needs a surrogate pair above U+FFFF. U+1F600 less 0x10000 is 0xF600; its upper bits
    // 0x3D give D83D, its lower ten bits 0x200 give DE00.
    if (unitBytes == 2 && cp > 0xFFFF) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

TEST(IniFile, UnicodeFilesLoadLikeTheirUtf8Form) {
  const std::string text = "#\xC3\xA9t\xC3\xA9\r\n[s\xE4\xB8\xAD]\r\nk=\xF0\x9F\x98\x80 a\\r\\nb\r\n";
  // Without a mark only the zero bytes tell UTF-16 apart, so that text is plain ASCII.
  const std::string ascii = "#c\r\n[s]\r\nk=a\\r\\nb\r\n";
  struct Case {
    const char* what;
    // A reference, so that comparing addresses below tells which of the two texts a case uses.
    const std::string& text;
    int unitBytes;
    bool bigEndian;
    bool bom;
  };
  const Case cases[] = {
      {"UTF-16LE with mark", text, 2, false, true},      {"UTF-16BE with mark", text, 2, true, true},
      {"UTF-32LE with mark", text, 4, false, true},      {"UTF-32BE with mark", text, 4, true, true},
      {"UTF-16LE without mark", ascii, 2, false, false}, {"UTF-16BE without mark", ascii, 2, true, false},
  };
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  for (const Case& c : cases) {
    WriteBytes(dir / "in.ovs", Encode(c.text, c.unitBytes, c.bigEndian, c.bom));
    TDocINI doc;
    ASSERT_TRUE(doc.LoadFromFile(dir / "in.ovs")) << c.what;
    ASSERT_EQ(doc.Sections.size(), 1u) << c.what;
    // The section name differs between the two texts, so it is taken from the document itself.
    EXPECT_EQ(doc.GetValue(doc.Sections[0].Name, "k", "?"), &c.text == &text ? "\xF0\x9F\x98\x80 a\r\nb" : "a\r\nb")
        << c.what;
    // Saved as UTF-8 without byte order mark.
    ASSERT_TRUE(doc.SaveToFile(dir / "out.ovs")) << c.what;
    // The source texts are UTF-8 already, so they are also the expected bytes of the saved file.
    EXPECT_EQ(Hex(ReadBytes(dir / "out.ovs")), Hex(c.text)) << c.what;
  }
}

TEST(IniFile, ReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir / "settings.ovs";
  WriteBytes(path, "[old]\r\nk=1\r\n");
  // The folder stays writable, so replacing the file by a rename would succeed; SaveToFile has to
  // respect the mode of the file itself.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  TDocINI doc;
  doc.SetValue("s", "k", "v");
  EXPECT_FALSE(doc.SaveToFile(path));
  EXPECT_EQ(ReadBytes(path), "[old]\r\nk=1\r\n");
}

TEST(IniFile, DamagedOrForeignBytesSaveBackUnchanged) {
  // Invalid UTF-8, a character cut by the end of the file, NUL and other control bytes: what
  // can be read is read, and nothing of it changes on the way back.
  const std::string text =
      "[s]\r\n"
      "latin1=caf\xE9\r\n"
      "utf8=\xC3\xA9t\xC3\xA9\r\n"
      "nul=a\0b\r\n"
      "ctl=\x01\x02\x7F\r\n"
      "cut=\xE2\x82"s;
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  WriteBytes(dir / "in.ovs", text);
  TDocINI doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "in.ovs"));
  EXPECT_EQ(Hex(doc.GetValue("s", "latin1", "?")), Hex("caf\xE9"));
  EXPECT_EQ(Hex(doc.GetValue("s", "utf8", "?")), Hex("\xC3\xA9t\xC3\xA9"));
  // The length is given because a plain literal would end at the NUL byte.
  EXPECT_EQ(doc.GetValue("s", "nul", "?"), std::string("a\0b", 3));
  ASSERT_TRUE(doc.SaveToFile(dir / "out.ovs"));
  // The last line had no line break; saving adds one, and that is the only difference.
  EXPECT_EQ(Hex(ReadBytes(dir / "out.ovs")), Hex(text + "\r\n"));
}

TEST(IniFile, BinaryFileLoadsWhatItCan) {
  std::string bytes;
  // As 37 is odd, the sequence runs through all 256 byte values before it repeats, 16 times in
  // 4096 bytes, and it is the same in every run.
  for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  WriteBytes(dir / "binary.ovs", bytes);
  TDocINI doc;
  EXPECT_TRUE(doc.LoadFromFile(dir / "binary.ovs"));
  // Whatever was read is stable through a save and a second load.
  ASSERT_TRUE(doc.SaveToFile(dir / "out.ovs"));
  TDocINI again;
  // If no section with keys was found, the saved file is empty and loading it has to fail;
  // otherwise it has to succeed.
  ASSERT_EQ(again.LoadFromFile(dir / "out.ovs"), !doc.BuildText().empty());
  EXPECT_EQ(Hex(again.BuildText()), Hex(doc.BuildText()));
}

TEST(IniFile, LoadingIntoADocumentReplacesTheKeysOfItsSections) {
  TempFolder dir;
  ASSERT_TRUE(dir.ok());
  WriteBytes(dir / "a.ovs", "[s]\r\nk=file\r\n");
  TDocINI doc;
  doc.SetValue("s", "k", "memory");
  doc.SetValue("s", "gone", "x");
  doc.SetValue("t", "stays", "y");
  // The file names only [s]: its key "gone" disappears with the old keys, while [t] is left alone.
  ASSERT_TRUE(doc.LoadFromFile(dir / "a.ovs"));
  EXPECT_EQ(doc.BuildText(), "[s]\r\nk=file\r\n[t]\r\nstays=y\r\n");
}

}  // namespace ini_file_test
}  // namespace orv
