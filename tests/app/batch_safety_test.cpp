// Batch runs of the built program that must never lose, clobber or silently skip a user's
// file: names, collisions, spellings of one file, folder placeholders, in-place writes and
// their owners, modes, links and attributes, sizes, values, failures and their messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch_case.h"
#include "app/bind_mount.h"
#include "app/run_program.h"
#include "app/stopped_by_state.h"
#include "app/traced_run.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_safety_test {

using test::Hex;
using test::ReadBytes;
using test::TempTree;

const std::vector<std::string> kEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252"};
// The program run as an unprivileged user.
constexpr uid_t kNobody = 65534;
const std::vector<std::string> kAsNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
// Files owned by another user.
constexpr uid_t kOtherOwner = 1234;

// "K\u00f6ln" in latin1 and in UTF-8.
const std::string kLatin1 = "K\xF6ln\n";
const std::string kUtf8 = "K\xC3\xB6ln\n";
const std::string& kAbsent = test::kBatchAbsent;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  (void)::lstat(path.c_str(), &st);
  return st;
}

// Whether user extended attributes can be set in the folder.
bool XattrsWork(const std::string& folder) {
  const std::string probe = folder + "/.xattr-probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  const bool ok = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  ::unlink(probe.c_str());
  return ok;
}

std::string Xattr(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

// The first folder of an absolute path ("tmp" for /tmp/x).
std::string FirstFolder(const std::string& path) {
  const std::size_t end = path.find('/', 1);
  return path.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

struct SafetyCase {
  std::string name;
  // The files of the case, made in a fresh folder (every case also has l1.txt: kLatin1).
  std::function<void(const TempTree&)> setup;
  std::vector<std::string> args;  // "@" stands for the folder
  std::string workDir;            // relative to the folder; empty for the folder itself
  int exitStatus;
  std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes or kAbsent
  // Each text must be in a line of standard error, and there must be as many lines.
  std::vector<std::string> errors;
  bool asNobody = false;
  std::function<void(const TempTree&, const test::ProgramResult&)> check = {};
};

std::vector<SafetyCase> Cases() {
  std::vector<SafetyCase> cases;
  const auto none = [](const TempTree&) {};

  // 1. A name taken from the source is kept as it is, in place and into another folder; a
  // file with the name a Windows cleaner would give is never touched.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"a:b.txt", "a_b.txt"},   {"what?.txt", "what_.txt"}, {" a.txt", "a.txt"},   {"t\tab.txt", "t ab.txt"},
      {"l\nf.txt", "l f.txt"},  {"b\\s.txt", "b_s.txt"},    {"st*r.txt", "st_r.txt"}, {"q\"t.txt", "q_t.txt"},
      {"p|p.txt", "p_p.txt"},   {"<lt>.txt", "_lt_.txt"},   {"sp .txt ", "sp .txt"},
  };
  for (const auto& [name, cleaned] : names) {
    cases.push_back({"in place: [" + name + "]",
                     [name = name, cleaned = cleaned](const TempTree& t) {
                       t.File(name, kLatin1);
                       t.File(cleaned, "keep me\n");
                     },
                     {"-batch", "enc=utf-8", name},
                     "",
                     0,
                     {{name, kUtf8}, {cleaned, "keep me\n"}},
                     {}});
    cases.push_back({"into a folder with delfile: [" + name + "]",
                     [name = name, cleaned = cleaned](const TempTree& t) {
                       t.File(name, kLatin1);
                       t.File("out/" + cleaned, "keep me\n");
                     },
                     {"-batch", "enc=utf-8", "save-folder=out", "delfile=1", name},
                     "",
                     0,
                     {{"out/" + name, kUtf8}, {"out/" + cleaned, "keep me\n"}, {name, kAbsent}},
                     {}});
  }

  // 2. Collisions: no file is written twice, no source is overwritten before it was read.
  const auto three = [](const TempTree& t) {
    t.File("1.txt", "one\n");
    t.File("2.txt", "two\n");
    t.File("3.txt", "three\n");
  };
  cases.push_back({"three files into one name with delfile", three,
                   {"-batch", "lb=crlf", "save=out/fixed.txt", "delfile=1", "1.txt", "2.txt", "3.txt"}, "", 1,
                   {{"out/fixed.txt", "one\r\n"}, {"1.txt", kAbsent}, {"2.txt", "two\n"}, {"3.txt", "three\n"}},
                   {"2.txt: Canceled - File already exists", "3.txt: Canceled - File already exists"}});
  cases.push_back({"three files of a list into one name",
                   [three](const TempTree& t) {
                     three(t);
                     t.File("names.filelist", "1.txt\n2.txt\n3.txt\n");
                   },
                   {"-batch", "save=out/fixed.txt", "names.filelist"}, "", 1,
                   {{"out/fixed.txt", "one\n"}, {"2.txt", "two\n"}, {"3.txt", "three\n"}},
                   {"was written already", "was written already"}});
  // a.txt would overwrite a.out before it is read, or after it was written: refused both ways.
  for (const auto& [first, second] : {std::pair{"a.txt", "a.out"}, std::pair{"a.out", "a.txt"}}) {
    cases.push_back({std::string("another listed file as the target, ") + first + " first",
                     [](const TempTree& t) {
                       t.File("a.txt", kLatin1);
                       t.File("a.out", kLatin1);
                     },
                     {"-batch", "enc=utf-8", "save-ext=out", first, second}, "", 1,
                     {{"a.txt", kLatin1}, {"a.out", kUtf8}},
                     {"a.txt: Canceled - File already exists: not written: "}});
  }
  for (const std::string spelling : {".", "./", "x/..", "@/d"}) {
    cases.push_back({"keep-subdirs with the folder given as " + spelling,
                     [](const TempTree& t) {
                       t.File("d/x/f.txt", "x\n");
                       t.File("d/y/f.txt", "y\n");
                     },
                     {"-batch", spelling, "lb=crlf", "keep-subdirs=1", "delfile=1", "save-folder=@/out"}, "d", 0,
                     {{"out/x/f.txt", "x\r\n"}, {"out/y/f.txt", "y\r\n"}, {"d/x/f.txt", kAbsent}, {"d/y/f.txt", kAbsent}},
                     {}});
  }

  // 3. One file under several spellings is one entry and converted once.
  const std::vector<std::vector<std::string>> spellings = {
      {"l1.txt", "./l1.txt"}, {"l1.txt", "@/l1.txt"}, {".", "l1.txt"}, {"l1.txt", "x/../l1.txt"},
      {"twice.filelist"},     {"l1.txt", "hard.txt"}, {"l1.txt", "twice.filelist", "."}};
  for (const std::vector<std::string>& given : spellings) {
    std::vector<std::string> args = {"-batch", "enc=utf-8", "filter-ext=txt"};
    args.insert(args.end(), given.begin(), given.end());
    std::string label;
    for (const std::string& g : given) label += " " + g;
    // Another path of the file (the hard link, named or found) is named where it is left out.
    const bool otherPath = std::find(given.begin(), given.end(), "hard.txt") != given.end() ||
                           std::find(given.begin(), given.end(), ".") != given.end();
    cases.push_back({"one file given as" + label,
                     [](const TempTree& t) {
                       t.Folder("x");
                       t.File("twice.filelist", "l1.txt\n./l1.txt\n" + t.Path("l1.txt") + "\n");
                       (void)::link(t.Path("l1.txt").c_str(), t.Path("hard.txt").c_str());
                     },
                     args, "", 0, {{"l1.txt", kUtf8}, {"hard.txt", kUtf8}},
                     otherPath ? std::vector<std::string>{"@/hard.txt: skipped: another name of the listed file @/l1.txt"}
                               : std::vector<std::string>{}});
  }

  // 4. Folder placeholders and levels work on relative paths as on absolute ones.
  cases.push_back({"folder numbers of a relative path", [](const TempTree& t) { t.File("x/y/q.txt", "q\n"); },
                   {"-batch", "x/y/q.txt", "save-name=%folder1%_%folder-1%"}, "", 0, {{"x/y/q.txt", "q\n"}}, {},
                   false, [](const TempTree& t, const test::ProgramResult&) {
                     EXPECT_EQ(ReadBytes(t.Path("x/y/" + FirstFolder(t.Root()) + "_y.txt")), "q\n");
                   }});
  cases.push_back({"the whole folder of a relative path", none, {"-batch", "l1.txt", "save-folder=%folder%/new"}, "",
                   0, {{"new/l1.txt", kLatin1}, {"%folder%", kAbsent}}, {}});
  cases.push_back({"folder levels of a relative folder", [](const TempTree& t) { t.File("d/sub/two.txt", "2\n"); },
                   {"-batch", "d"}, "", 0, {}, {}, false, [](const TempTree& t, const test::ProgramResult&) {
                     // The level of d/sub/two.txt counted from the root, as for the absolute path.
                     const std::string path = t.Path("d/sub/two.txt");
                     const std::string level = std::to_string(std::count(path.begin(), path.end(), '/') - 1);
                     for (const std::string& folder : {std::string("d"), t.Path("d")}) {
                       const auto r = test::RunOrvalisProgram(
                           {"-batch", folder, "filter-folderlevel=" + level, "info=%name%"}, t.Root(), t.Root(),
                           kEnvironment);
                       EXPECT_EQ(r.out, "two\n") << folder;
                     }
                   }});

  // 5. In-place writes keep the file: links, owner, group, mode and attributes.
  cases.push_back({"a symbolic link is followed to its file",
                   [](const TempTree& t) { t.Link("link.txt", "l1.txt"); }, {"-batch", "enc=utf-8", "link.txt"}, "",
                   0, {{"l1.txt", kUtf8}}, {}, false, [](const TempTree& t, const test::ProgramResult&) {
                     EXPECT_TRUE(S_ISLNK(StatOf(t.Path("link.txt")).st_mode));
                   }});
  cases.push_back({"hard links stay one file", [](const TempTree& t) {
                     (void)::link(t.Path("l1.txt").c_str(), t.Path("hard.txt").c_str());
                   },
                   {"-batch", "enc=utf-8", "l1.txt"}, "", 0, {{"l1.txt", kUtf8}, {"hard.txt", kUtf8}}, {}, false,
                   [](const TempTree& t, const test::ProgramResult&) {
                     EXPECT_EQ(StatOf(t.Path("l1.txt")).st_ino, StatOf(t.Path("hard.txt")).st_ino);
                     EXPECT_EQ(StatOf(t.Path("l1.txt")).st_nlink, 2u);
                     for (const auto& entry : std::filesystem::directory_iterator(t.Root())) {
                       EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
                     }
                   }});
  cases.push_back({"owner, group, mode and attributes are kept", [](const TempTree& t) {
                     ASSERT_EQ(::chown(t.Path("l1.txt").c_str(), kOtherOwner, kOtherOwner), 0);
                     ASSERT_EQ(::chmod(t.Path("l1.txt").c_str(), 0640), 0);
                     if (XattrsWork(t.Root())) {
                       ASSERT_EQ(::setxattr(t.Path("l1.txt").c_str(), "user.note", "kept", 4, 0), 0);
                     }
                   },
                   {"-batch", "enc=utf-8", "l1.txt"}, "", 0, {{"l1.txt", kUtf8}}, {}, false,
                   [](const TempTree& t, const test::ProgramResult&) {
                     const struct stat st = StatOf(t.Path("l1.txt"));
                     EXPECT_EQ(st.st_uid, kOtherOwner);
                     EXPECT_EQ(st.st_gid, kOtherOwner);
                     EXPECT_EQ(st.st_mode & 07777, 0640u);
                     if (XattrsWork(t.Root())) {
                       EXPECT_EQ(Xattr(t.Path("l1.txt"), "user.note"), "kept");
                     }
                   }});
  cases.push_back({"a new file gets the usual mode", none, {"-batch", "enc=utf-8", "save-folder=out", "l1.txt"}, "",
                   0, {{"out/l1.txt", kUtf8}}, {}, false, [](const TempTree& t, const test::ProgramResult&) {
                     EXPECT_EQ(StatOf(t.Path("out/l1.txt")).st_mode & 0777, 0644u);  // umask 022
                   }});
  cases.push_back({"a read-only file is refused", [](const TempTree& t) {
                     ASSERT_EQ(::chmod(t.Root().c_str(), 0777), 0);
                     ASSERT_EQ(::chown(t.Path("l1.txt").c_str(), kNobody, kNobody), 0);
                     ASSERT_EQ(::chmod(t.Path("l1.txt").c_str(), 0444), 0);
                   },
                   {"-batch", "enc=utf-8", "l1.txt"}, "", 1, {{"l1.txt", kLatin1}},
                   {"l1.txt: Error - Saving Failed: Permission denied"}, true});
  cases.push_back({"another owner's file the user may write stays that owner's", [](const TempTree& t) {
                     ASSERT_EQ(::chmod(t.Root().c_str(), 0777), 0);
                     ASSERT_EQ(::chown(t.Path("l1.txt").c_str(), kOtherOwner, kOtherOwner), 0);
                     ASSERT_EQ(::chmod(t.Path("l1.txt").c_str(), 0666), 0);
                   },
                   {"-batch", "enc=utf-8", "l1.txt"}, "", 0, {{"l1.txt", kUtf8}}, {}, true,
                   [](const TempTree& t, const test::ProgramResult&) {
                     EXPECT_EQ(StatOf(t.Path("l1.txt")).st_uid, kOtherOwner);
                     EXPECT_EQ(StatOf(t.Path("l1.txt")).st_mode & 07777, 0666u);
                     EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.Root()),
                                             std::filesystem::directory_iterator()),
                               1);
                   }});
  cases.push_back({"another owner's file in a writable folder is refused", [](const TempTree& t) {
                     ASSERT_EQ(::chmod(t.Root().c_str(), 0777), 0);
                     ASSERT_EQ(::chown(t.Path("l1.txt").c_str(), kOtherOwner, kOtherOwner), 0);
                   },
                   {"-batch", "enc=utf-8", "l1.txt"}, "", 1, {{"l1.txt", kLatin1}},
                   {"l1.txt: Error - Saving Failed: Permission denied"}, true,
                   [](const TempTree& t, const test::ProgramResult&) {
                     EXPECT_EQ(StatOf(t.Path("l1.txt")).st_uid, kOtherOwner);
                   }});

  // 7. The size limit is checked before anything is read.
  cases.push_back({"a huge sparse file fails at once", [](const TempTree& t) {
                     const int fd = ::open(t.Path("huge.txt").c_str(), O_WRONLY | O_CREAT, 0644);
                     ASSERT_GE(fd, 0);
                     if (::ftruncate(fd, off_t{1} << 42) != 0) (void)::ftruncate(fd, off_t{1} << 38);
                     ::close(fd);
                   },
                   {"-batch", "filter-onlytextfiles=0", "huge.txt"}, "", 1, {},
                   {"huge.txt: Error - Loading Failed: the file is too large to convert"}});

  // 8. Values that name nothing stop the run before anything is touched.
  for (const std::string value :
       {"delfile=yes", "date=bogus", "keep-subdirs=maybe", "filter-size-min=abc",
        "filter-size-min=99999999999999999999999", "filter-size-max=1 kilo", "openfile=true",
        "filter-name-words=some", "filter-folderlevel=top", "search-subdirs=2", "filter-date-modified=someday"}) {
    cases.push_back({"value " + value, none, {"-batch", "enc=utf-8", value, "l1.txt"}, "", 2, {{"l1.txt", kLatin1}},
                     {"invalid value " + value.substr(0, value.find('=') + 1)}});
  }
  cases.push_back({"a size with a unit is taken", [](const TempTree& t) { t.File("d/big.txt", std::string(2000, 'b')); },
                   {"-batch", "d", "filter-size-max=1kb", "filter-size-min=0", "info=%name%"}, "", 1, {},
                   {"no file to convert"}, false,
                   [](const TempTree&, const test::ProgramResult& r) { EXPECT_EQ(r.out, ""); }});

  // 9. Every file skipped or failed has a line with its reason, and the run exits 1.
  cases.push_back({"an unreadable folder", [](const TempTree& t) {
                     ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
                     t.File("closed/c.txt", "c\n");
                     ASSERT_EQ(::chmod(t.Path("closed").c_str(), 0700), 0);
                   },
                   {"-batch", "closed"}, "", 1, {{"closed/c.txt", "c\n"}},
                   {"closed: Permission denied", "no file to convert"}, true});
  cases.push_back({"an unreadable folder inside a searched one", [](const TempTree& t) {
                     ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
                     t.File("d/closed/c.txt", "c\n");
                     t.File("d/open.txt", "o\n");
                     ASSERT_EQ(::chmod(t.Path("d/closed").c_str(), 0700), 0);
                   },
                   {"-batch", "d", "info=%name%"}, "", 1, {},
                   {"d/closed: Permission denied", "d/open.txt: Error - Saving Failed: Permission denied"}, true});
  cases.push_back({"files deeper than the longest path", [](const TempTree& t) {
                     // Made step by step below the folder: no single call sees the whole path.
                     int fd = ::open(t.Root().c_str(), O_RDONLY | O_DIRECTORY);
                     const std::string name(200, 'n');
                     for (int level = 0; level < 24 && fd >= 0; ++level) {
                       ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
                       const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
                       ::close(fd);
                       fd = next;
                     }
                     ASSERT_GE(fd, 0);
                     const int file = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
                     ASSERT_GE(file, 0);
                     ASSERT_EQ(::write(file, "x\n", 2), 2);
                     ::close(file);
                     ::close(fd);
                   },
                   {"-batch", "lb=crlf", "."}, "", 1, {{"l1.txt", "K\xF6ln\r\n"}},
                   {"/deep.txt: Error - Invalid Filename: File name too long"}});
  cases.push_back({"a FIFO named directly", [](const TempTree& t) { ASSERT_EQ(::mkfifo(t.Path("fifo").c_str(), 0644), 0); },
                   {"-batch", "fifo", "enc=utf-8", "l1.txt"}, "", 1, {{"l1.txt", kUtf8}},
                   {"fifo: not a regular file"}});
  cases.push_back({"a device named directly", none, {"-batch", "/dev/null", "l1.txt"}, "", 1, {},
                   {"/dev/null: not a regular file"}});
  cases.push_back({"list lines that name nothing", [](const TempTree& t) {
                     t.File("names.filelist", "l1.txt\ngone.txt\n");
                   },
                   {"-batch", "enc=utf-8", "names.filelist"}, "", 1, {{"l1.txt", kUtf8}},
                   {"gone.txt: No such file or directory"}});
  cases.push_back({"a link loop", [](const TempTree& t) {
                     t.Link("loop1", "loop2");
                     t.Link("loop2", "loop1");
                   },
                   {"-batch", "loop1"}, "", 1, {}, {"loop1: Too many levels of symbolic links", "no file to convert"}});
  cases.push_back({"a file in a folder that cannot be entered", [](const TempTree& t) {
                     ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
                     t.File("closed/c.txt", "c\n");
                     ASSERT_EQ(::chmod(t.Path("closed").c_str(), 0700), 0);
                   },
                   {"-batch", "closed/c.txt"}, "", 1, {}, {"closed/c.txt: Permission denied", "no file to convert"}, true});
  cases.push_back({"a source that cannot be deleted", [](const TempTree& t) {
                     ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
                     ASSERT_EQ(::chmod(t.Folder("out").c_str(), 0777), 0);
                   },
                   {"-batch", "enc=utf-8", "save-folder=out", "delfile=1", "l1.txt"}, "", 1,
                   {{"out/l1.txt", kUtf8}, {"l1.txt", kLatin1}},
                   {"l1.txt: the source could not be deleted: Permission denied"}, true});
  cases.push_back({"a target folder that cannot be written", [](const TempTree& t) {
                     ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
                     ASSERT_EQ(::chmod(t.Path("l1.txt").c_str(), 0666), 0);
                   },
                   {"-batch", "enc=utf-8", "l1.txt"}, "", 1, {{"l1.txt", kLatin1}},
                   {"l1.txt: Error - Saving Failed: cannot create a temporary file: Permission denied"}, true});

  // 10. UTF-7 stores every character; an odd UTF-16 length ends in U+FFFD.
  cases.push_back({"UTF-7 above U+FFFF", [](const TempTree& t) { t.File("e.txt", "a\xF0\x9F\x98\x80" "b\n"); },
                   {"-batch", "enc-read=utf-8", "enc=utf-7", "e.txt"}, "", 0, {{"e.txt", "a+2D3eAA-b\n"}}, {}});
  cases.push_back({"odd-length UTF-16", [](const TempTree& t) { t.File("odd.txt", std::string("a\0b\0c", 5)); },
                   {"-batch", "enc-read=utf-16le", "enc=utf-8", "odd.txt"}, "", 0,
                   {{"odd.txt", "ab\xEF\xBF\xBD"}},
                   {"odd.txt: warning: 1 byte sequence that is not valid UTF-16LE was read as U+FFFD"}});

  // Characters replaced: a warning, the run succeeds.
  cases.push_back({"replaced characters warn", [](const TempTree& t) { t.File("u.txt", "\xE2\x82\xAC\n"); },
                   {"-batch", "enc=iso-8859-1", "u.txt"}, "", 0, {{"u.txt", "?\n"}},
                   {"u.txt: warning: characters the target encoding cannot store were replaced by \"?\""}});
  // 11. A rewrite in place by the file's owner keeps its set-user-id and set-group-id bits
  // (the write clears them; the owner sets them again), with one name or two.
  for (const mode_t mode : {mode_t{04755}, mode_t{02775}, mode_t{06775}}) {
    for (const bool linked : {false, true}) {
      char name[64];
      std::snprintf(name, sizeof name, "mode %04o kept by the owner, %s", static_cast<unsigned>(mode),
                    linked ? "two names" : "one name");
      cases.push_back({name,
                       [mode, linked](const TempTree& t) {
                         ASSERT_EQ(::chmod(t.Root().c_str(), 0777), 0);
                         ASSERT_EQ(::chown(t.Path("l1.txt").c_str(), kNobody, kNobody), 0);
                         ASSERT_EQ(::chmod(t.Path("l1.txt").c_str(), mode), 0);
                         if (linked) {
                           ASSERT_EQ(::link(t.Path("l1.txt").c_str(), t.Path("hard.txt").c_str()), 0);
                         }
                       },
                       {"-batch", "enc=utf-8", "l1.txt"}, "", 0, {{"l1.txt", kUtf8}}, {}, true,
                       [mode, linked](const TempTree& t, const test::ProgramResult&) {
                         const struct stat st = StatOf(t.Path("l1.txt"));
                         EXPECT_EQ(st.st_mode & 07777, mode);
                         EXPECT_EQ(st.st_uid, kNobody);
                         if (linked) {
                           EXPECT_EQ(st.st_ino, StatOf(t.Path("hard.txt")).st_ino);
                         }
                       }});
    }
  }

  // 12. date=keep gives back both times to the nanosecond (the access time as the run found
  // it before reading the file), named directly, with a second name, and found by a search.
  for (const std::string given : {"l1.txt", "hard.txt", "."}) {
    cases.push_back({"date=keep over " + given,
                     [](const TempTree& t) {
                       const struct timespec times[2] = {{981173106, 123456789}, {1012709106, 987654321}};
                       ASSERT_EQ(::utimensat(AT_FDCWD, t.Path("l1.txt").c_str(), times, 0), 0);
                       ASSERT_EQ(::link(t.Path("l1.txt").c_str(), t.Path("hard.txt").c_str()), 0);
                     },
                     {"-batch", "enc=utf-8", "date=keep", given}, "", 0, {},
                     given == "." ? std::vector<std::string>{": skipped: another name of the listed file @/"}
                                  : std::vector<std::string>{},
                     false,
                     [](const TempTree& t, const test::ProgramResult&) {
                       // Looked at before the bytes: reading them moves the access time.
                       const struct stat st = StatOf(t.Path("l1.txt"));
                       EXPECT_EQ(st.st_atim.tv_sec, 981173106);
                       EXPECT_EQ(st.st_atim.tv_nsec, 123456789);
                       EXPECT_EQ(st.st_mtim.tv_sec, 1012709106);
                       EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
                       EXPECT_EQ(Hex(ReadBytes(t.Path("l1.txt"))), Hex(kUtf8));
                     }});
  }

  // 13. A save folder that cannot be made is a failed save, with the system's reason.
  cases.push_back({"a save folder the system refuses", none, {"-batch", "enc=utf-8", "save-folder=/proc/nope", "l1.txt"},
                   "", 1, {{"l1.txt", kLatin1}},
                   {"l1.txt: Error - Saving Failed: cannot create the folder /proc/nope: No such file or directory"}});
  return cases;
}

// The rows that change owners or switch users (they need root and setpriv), or the others.
void RunSafetyCases(bool ofOtherUsers) {
  for (const SafetyCase& c : Cases()) {
    if ((c.asNobody || c.name.find("owner") != std::string::npos) != ofOtherUsers) continue;
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    tree.File("l1.txt", kLatin1);
    c.setup(tree);
    if (::testing::Test::HasFatalFailure()) continue;
    test::RunBatchCase(c, tree, kEnvironment, kAsNobody);
  }
}

TEST(BatchSafety, NoFileIsLostClobberedOrSkippedSilently) {
  RunSafetyCases(false);
}

TEST(BatchSafety, NoFileOfAnotherUserIsLostClobberedOrSkippedSilently) {
  if (::geteuid() != 0 || ::access(kAsNobody.front().c_str(), X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  RunSafetyCases(true);
}

// A run stopped by a signal leaves no temporary file behind, and while it works a temporary
// name holds a complete file (new, or the old one exchanged or moved aside) or a file only
// its owner may read. The run is stopped right after each call of its own that changes the
// disk (the write into the temporary, the link that names it, the exchange, the unlink ...),
// and after the writes of a large file's pieces, on a local file system and on a FUSE mount
// without O_TMPFILE and RENAME_EXCHANGE; there the names are looked at, then SIGTERM (SIGINT
// and SIGHUP too where a temporary name is first there) ends it. Only an old file moved aside
// may stay, whole and named by the run.
TEST(BatchSafety, AStoppedRunLeavesNoTemporaryFile) {
  if (!test::StraceWorks()) GTEST_SKIP() << "needs strace";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string scratch = tree.Folder("scratch");
  const std::string big = test::TextWrittenInPieces();
  const std::vector<std::string> args = {"-batch", "enc-read=windows-1252", "enc=utf-16le", "bom=0", "f.txt"};
  const test::BindMount mounted(tree.Folder("src"), tree.Folder("mnt"));
  struct Place {
    std::string name;
    std::string folder;    // where the run works
    std::string physical;  // the same folder on the disk
  };
  std::vector<Place> places = {{"ext4", tree.Folder("local"), tree.Path("local")}};
  if (mounted.Ok()) places.push_back({"a mount without exchange", tree.Path("mnt"), tree.Path("src")});
  int cases = 0;
  for (const Place& place : places) {
    for (const std::string& text : {kLatin1, big}) {
      const std::string kind = place.name + (text == big ? ", a large file" : ", a small file");
      SCOPED_TRACE(kind);
      std::string converted;
      for (const char c : text) converted += std::string{c, '\0'};
      const std::string recorded = tree.Folder("recorded-" + std::to_string(cases));
      test::WriteBytes(place.folder + "/f.txt", text);
      const std::vector<test::TracedCall> calls = test::RecordedCalls(args, place.folder, "all", recorded, true);
      ASSERT_EQ(Hex(ReadBytes(place.folder + "/f.txt").substr(0, 64)), Hex(converted.substr(0, 64)));
      std::vector<test::TracedCall> changes;
      std::vector<test::TracedCall> pieces;  // the writes of the large file's pieces
      int ambiguous = 0;
      for (const test::TracedCall& call : calls) {
        const test::DiskEffect effect = test::DiskEffectOf(call);
        EXPECT_NE(effect, test::DiskEffect::kUnknown) << "a call to classify: " << call.line;
        // The run's own output is no step of its way; of the large file, only the writes of
        // its pieces are steps the small one has not.
        if (effect != test::DiskEffect::kChanges || call.line.find(recorded) != std::string::npos) continue;
        const bool intoTheTemporary =
            call.line.find("/#") != std::string::npos || call.line.find(".tmp-") != std::string::npos;
        if (text == big) {
          if (call.name == "write" && intoTheTemporary) pieces.push_back(call);
        } else if (test::OnlyThisCallCounts(calls, call)) {
          changes.push_back(call);
        } else {
          ++ambiguous;
        }
      }
      // The points: after each call that changes the disk; for the large file after each of
      // its pieces, whose writes go in on more than one thread and so cannot be told apart by
      // their counts: the run is stopped where the temporary file is as long as the pieces
      // written so far.
      struct StopPoint {
        std::string line;
        const test::TracedCall* call = nullptr;
        off_t written = 0;
      };
      std::vector<StopPoint> points;
      off_t written = 0;
      for (const test::TracedCall& piece : pieces) {
        written += test::TracedWriteCount(piece.line);
        points.push_back({piece.line, nullptr, written});
      }
      for (const test::TracedCall& call : changes) points.push_back({call.line, &call, 0});
      // A write into the temporary file and what names it, at the least; a large file in pieces.
      ASSERT_GE(points.size(), text == big ? 2u : 3u);
      if (text == big) {
        ASSERT_EQ(written, static_cast<off_t>(converted.size()));
      }
      // SIGINT and SIGHUP once, where a temporary name is there first.
      std::size_t named = 0;
      while (named < points.size() && points[named].line.find(".tmp-") == std::string::npos) ++named;
      for (std::size_t point = 0; point < points.size(); ++point) {
        const StopPoint& at = points[point];
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
          if (signal != SIGTERM && point != named) continue;
          SCOPED_TRACE("stopped after " + at.line + ", then signal " + std::to_string(signal));
          const std::string name =
              "/c" + std::to_string(cases) + "-" + std::to_string(point) + "-" + std::to_string(signal);
          std::string folder = place.folder + name;
          std::string physical = place.physical + name;
          std::optional<test::StoppedRun> byCall;
          std::optional<test::StateStoppedRun> byState;
          if (at.call != nullptr) {
            std::filesystem::create_directories(folder);
            test::WriteBytes(folder + "/f.txt", text);
            byCall.emplace(args, scratch, folder, *at.call);
            ASSERT_TRUE(byCall->Stopped()) << byCall->Where();
          } else {
            // Run again until a stop lands between this piece and the next (bounded against a
            // hang): the run waits there only as long as the next piece takes.
            for (int attempt = 0; attempt < 30 && !(byState && byState->Stopped()); ++attempt) {
              if (byState) (void)byState->End(SIGKILL);
              folder = place.folder + name + "-" + std::to_string(attempt);
              physical = place.physical + name + "-" + std::to_string(attempt);
              std::filesystem::create_directories(folder);
              test::WriteBytes(folder + "/f.txt", text);
              const std::string watched = std::filesystem::canonical(folder).string();
              byState.emplace(args, scratch, folder, kEnvironment, [&](pid_t pid) {
                for (const test::WrittenFile& file : test::FilesWrittenBelow(pid, watched, "")) {
                  if (file.size == at.written) return true;
                }
                return false;
              });
            }
            ASSERT_TRUE(byState->Stopped()) << "no stop after " << at.written << " bytes in 30 runs";
          }
          for (const std::string& left : test::WriterFilesIn(physical)) {
            const struct stat st = StatOf(physical + "/" + left);
            const std::string bytes = ReadBytes(physical + "/" + left);
            EXPECT_TRUE(bytes == converted || bytes == text || (st.st_mode & 0777) == 0600u)
                << left << ": mode " << std::oct << (st.st_mode & 0777) << std::dec << ", " << bytes.size() << " bytes";
          }
          if (std::filesystem::exists(physical + "/f.txt")) {
            const std::string now = ReadBytes(physical + "/f.txt");
            EXPECT_TRUE(now == text || now == converted) << now.size() << " bytes";
          } else {
            // Moved aside: the old file is whole under a temporary name.
            const std::vector<std::string> left = test::WriterFilesIn(physical);
            EXPECT_TRUE(std::any_of(left.begin(), left.end(),
                                    [&](const std::string& n) { return ReadBytes(physical + "/" + n) == text; }));
          }
          int endedBy = 0;
          const test::ProgramResult r = byCall ? byCall->End(signal, &endedBy) : byState->End(signal, &endedBy);
          EXPECT_EQ(endedBy, signal) << r.err;
          // Only the old file may stay, whole, where a line names it (moved aside, it could
          // not be put back once the new file had the name).
          for (const std::string& left : test::WriterFilesIn(physical)) {
            EXPECT_NE(r.err.find(folder + "/" + left), std::string::npos) << left << " is left unnamed: " << r.err;
            EXPECT_TRUE(ReadBytes(physical + "/" + left) == text) << left;
          }
          const std::string after = ReadBytes(physical + "/f.txt");
          EXPECT_TRUE(after == text || after == converted) << after.size() << " bytes";
        }
      }
      std::printf(
          "%s: stopped after each of %zu calls that change the disk (%d more that other threads' "
          "counts would hide) and %zu pieces\n",
          kind.c_str(), changes.size(), ambiguous, pieces.size());
      ++cases;
    }
  }
  if (!mounted.Ok()) GTEST_SKIP() << "the mount without exchange needs bindfs and FUSE (root)";
}

}  // namespace batch_safety_test
}  // namespace orv
