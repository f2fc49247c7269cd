// Batch runs of the built program where a file could be lost, written through a link that
// another user planted, or reported wrongly: refused entries, split parts, links followed
// in a shared folder or a search, modes, spellings of paths, parameters that are files,
// list files, values that name nothing, names on the terminal and the reasons of failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/batch_case.h"
#include "app/run_program.h"
#include "app/traced_run.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"

namespace orv {
namespace batch_loss_test {

using test::Hex;
using test::ReadBytes;
using test::TempTree;

const std::vector<std::string> kLossEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252"};
const std::vector<std::string> kLossAsNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                                "--clear-groups"};
constexpr uid_t kLossNobody = 65534;
constexpr uid_t kLossOtherUser = 1234;

const std::string kLossLatin1 = "K\xF6ln\n";
const std::string kLossUtf8 = "K\xC3\xB6ln\n";
const std::string& kLossAbsent = test::kBatchAbsent;
// Bytes the text-only test refuses.
const std::string kLossBinary = std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0", 18);

bool LossExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

struct stat LossStat(const std::string& path) {
  struct stat st {};
  (void)::lstat(path.c_str(), &st);
  return st;
}

bool LossCanSwitchUser() { return ::geteuid() == 0 && ::access(kLossAsNobody.front().c_str(), X_OK) == 0; }

struct LossCase {
  std::string name;
  std::function<void(const TempTree&)> setup;
  std::vector<std::string> args;  // "@" stands for the folder
  int exitStatus;
  std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes or kLossAbsent
  // Each text must be in a line of standard error, and there must be as many lines.
  std::vector<std::string> errors;
  bool asNobody = false;
  std::function<void(const TempTree&, const test::ProgramResult&)> check = {};
  std::string workDir = {};  // relative to the folder
};

// Rows that switch users need root and setpriv: without them the other rows run, and the
// test is reported skipped with the names of those that could not.
void RunLossCases(const std::vector<LossCase>& cases) {
  std::string notRun;
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asNobody && !LossCanSwitchUser()) {
      notRun += (notRun.empty() ? "" : "; ") + c.name;
      continue;
    }
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    tree.File("l1.txt", kLossLatin1);
    c.setup(tree);
    if (::testing::Test::HasFatalFailure()) continue;
    test::RunBatchCase(c, tree, kLossEnvironment, kLossAsNobody);
  }
  if (!notRun.empty()) GTEST_SKIP() << "needs root and setpriv: " << notRun;
}

// Listed files, written files and their names: nothing listed or unlisted is overwritten
// before it was converted.
TEST(BatchLoss, ListedAndUnlistedFilesKeepTheirBytes) {
  std::vector<LossCase> cases;
  const auto twoFiles = [](const TempTree& t) {
    t.File("2.txt", "TWO\n");
    t.File("1.txt", "ONE\n");
  };
  // Each would take the other's name: the first is refused, and so is the second, whose
  // target is the source of an entry that was never converted.
  cases.push_back({"two entries swapping names", twoFiles,
                   {"-batch", "2.txt", "1.txt", "save-name=%num%", "enc=utf-16le", "delfile=1"}, 1,
                   {{"2.txt", "TWO\n"}, {"1.txt", "ONE\n"}},
                   {"2.txt: Canceled - File already exists: not written: ", "1.txt: Canceled - File already exists"}});
  // 2.txt -> 1.txt, 3.txt -> 2.txt, 1.txt -> 3.txt: each target is a source that was
  // refused before or comes later.
  cases.push_back({"a chain of refusals", [](const TempTree& t) {
                     t.File("1.txt", "ONE\n");
                     t.File("2.txt", "TWO\n");
                     t.File("3.txt", "THREE\n");
                   },
                   {"-batch", "2.txt", "3.txt", "1.txt", "save-name=%num%", "lb=crlf", "delfile=1"}, 1,
                   {{"1.txt", "ONE\n"}, {"2.txt", "TWO\n"}, {"3.txt", "THREE\n"}},
                   {"2.txt: Canceled", "3.txt: Canceled", "1.txt: Canceled"}});
  // The extension written is lower-cased, except where that would only change the letter
  // case of the source's own name: notes.txt is another file.
  cases.push_back({"an extension written in capitals", [](const TempTree& t) {
                     t.File("notes.TXT", kLossLatin1);
                     t.File("notes.txt", "unlisted\n");
                   },
                   {"-batch", "notes.TXT", "save-ext=TXT", "delfile=1", "enc=utf-8"}, 0,
                   {{"notes.TXT", kLossUtf8}, {"notes.txt", "unlisted\n"}}, {}});
  cases.push_back({"an extension written in capitals into another folder", [](const TempTree& t) {
                     t.File("notes.TXT", kLossLatin1);
                     t.File("out/notes.txt", "unlisted\n");
                   },
                   {"-batch", "notes.TXT", "save-ext=TXT", "save-folder=out", "delfile=1", "enc=utf-8"}, 0,
                   {{"out/notes.txt", kLossUtf8}, {"out/notes.TXT", kLossAbsent}, {"notes.TXT", kLossAbsent}}, {}});
  // ".." after a link is the parent of the link's target, as for the system.
  const auto linked = [](const TempTree& t) {
    t.File("A/a.txt", kLossLatin1);
    t.File("A/B/x.txt", "x\n");
    t.File("a.txt", "here\n");
    t.Link("L", "A/B");
  };
  cases.push_back({"a file after a link and ..", linked, {"-batch", "L/../a.txt", "enc=utf-8", "save-folder=@/out",
                                                          "delfile=1"},
                   0, {{"out/a.txt", kLossUtf8}, {"A/a.txt", kLossAbsent}, {"a.txt", "here\n"}}, {}});
  cases.push_back({"a folder after a link and ..", linked, {"-batch", "L/..", "search-subdirs=0", "info=%name%"}, 0,
                   {{"a.txt", "here\n"}}, {}, false, [](const TempTree&, const test::ProgramResult& r) {
                     EXPECT_EQ(r.out, "a\n");
                   }});
  // A parameter that is a key and a file of the working folder.
  cases.push_back({"a key that is also a file", [](const TempTree& t) { t.File("save-folder=out", kLossLatin1); },
                   {"-batch", "enc=utf-8", "save-folder=out", "l1.txt"}, 2,
                   {{"l1.txt", kLossLatin1}, {"save-folder=out", kLossLatin1}, {"out", kLossAbsent}},
                   {"save-folder=out: both a key=value parameter and a file in the working folder"}});
  cases.push_back({"the file named with its folder", [](const TempTree& t) { t.File("save-folder=out", kLossLatin1); },
                   {"-batch", "enc=utf-8", "./save-folder=out"}, 0, {{"save-folder=out", kLossUtf8}}, {}});
  RunLossCases(cases);
}

// A file the text-only test refuses is converted only when the run says so.
TEST(BatchLoss, BinaryFilesNamedDirectly) {
  std::vector<LossCase> cases;
  const auto binary = [](const TempTree& t) { t.File("b.bin", kLossBinary); };
  cases.push_back({"skipped", binary, {"-batch", "enc=utf-8", "b.bin", "l1.txt"}, 1,
                   {{"b.bin", kLossBinary}, {"l1.txt", kLossUtf8}},
                   {"b.bin: Skipped - Binary File: not a text file; filter-onlytextfiles=0 converts it"}});
  cases.push_back({"skipped into another folder", binary, {"-batch", "enc=utf-8", "save-folder=out", "delfile=1",
                                                           "b.bin"},
                   1, {{"b.bin", kLossBinary}, {"out/b.bin", kLossAbsent}}, {"b.bin: Skipped - Binary File"}});
  cases.push_back({"skipped from a list", [binary](const TempTree& t) {
                     binary(t);
                     t.File("names.filelist", "b.bin\n");
                   },
                   {"-batch", "enc=utf-8", "names.filelist"}, 1, {{"b.bin", kLossBinary}},
                   {"b.bin: Skipped - Binary File"}});
  cases.push_back({"converted when asked", binary, {"-batch", "enc=utf-16le", "filter-onlytextfiles=0", "b.bin"}, 0, {},
                   {}, false, [](const TempTree& t, const test::ProgramResult&) {
                     EXPECT_NE(ReadBytes(t.Path("b.bin")), kLossBinary);
                   }});
  RunLossCases(cases);
}

// Another local user plants links: in a shared (sticky) target folder, or in a searched
// folder towards a file outside it.
TEST(BatchLoss, LinksOfAnotherUser) {
  std::vector<LossCase> cases;
  // The victim (nobody) owns victim/rc; the shared folder is sticky and open to all.
  const auto shared = [](const TempTree& t) {
    ASSERT_EQ(::chmod(t.Folder("victim").c_str(), 0755), 0);
    t.File("victim/rc", "alias ls=ls\n");
    ASSERT_EQ(::chown(t.Path("victim").c_str(), kLossNobody, kLossNobody), 0);
    ASSERT_EQ(::chown(t.Path("victim/rc").c_str(), kLossNobody, kLossNobody), 0);
    t.File("victim/l1.txt", kLossLatin1);
    ASSERT_EQ(::chown(t.Path("victim/l1.txt").c_str(), kLossNobody, kLossNobody), 0);
    ASSERT_EQ(::chmod(t.Folder("shared").c_str(), 01777), 0);
  };
  cases.push_back({"a planted link in a sticky save folder",
                   [shared](const TempTree& t) {
                     shared(t);
                     t.Link("shared/l1.txt", t.Path("victim/rc"));
                     ASSERT_EQ(::lchown(t.Path("shared/l1.txt").c_str(), kLossOtherUser, kLossOtherUser), 0);
                   },
                   {"-batch", "enc=utf-8", "save-folder=@/shared", "l1.txt"}, 1,
                   {{"victim/rc", "alias ls=ls\n"}, {"victim/l1.txt", kLossLatin1}},
                   {"l1.txt: Error - Saving Failed: not written through the symbolic link"}, true, {}, "victim"});
  cases.push_back({"the user's own link in a sticky folder",
                   [shared](const TempTree& t) {
                     shared(t);
                     t.Link("shared/own.txt", t.Path("victim/l1.txt"));
                     ASSERT_EQ(::lchown(t.Path("shared/own.txt").c_str(), kLossNobody, kLossNobody), 0);
                   },
                   {"-batch", "enc=utf-8", "@/shared/own.txt"}, 0, {{"victim/l1.txt", kLossUtf8}}, {}, true, {},
                   "victim"});
  // A search: links to files outside the folder, or to another user's file inside it.
  const auto searched = [](const TempTree& t) {
    t.File("outside/rc", kLossLatin1);
    ASSERT_EQ(::chmod(t.Path("outside").c_str(), 0777), 0);
    t.File("d/inside.txt", kLossLatin1);
    t.File("d/theirs.data", kLossLatin1);
    t.File("d/mine.txt", kLossLatin1);
    ASSERT_EQ(::chmod(t.Path("d/theirs.data").c_str(), 0666), 0);
    ASSERT_EQ(::chown(t.Path("d/theirs.data").c_str(), kLossOtherUser, kLossOtherUser), 0);
    ASSERT_EQ(::chmod(t.Path("d").c_str(), 0777), 0);
    for (const char* name : {"d/inside.txt", "d/mine.txt", "outside/rc"}) {
      ASSERT_EQ(::chown(t.Path(name).c_str(), kLossNobody, kLossNobody), 0);
    }
    t.Link("d/readme.txt", t.Path("outside/rc"));
    t.Link("d/other.txt", "theirs.data");
    t.Link("d/link-to-mine.txt", "mine.txt");
  };
  cases.push_back({"links found in a search", searched, {"-batch", "enc=utf-8", "d", "filter-ext=txt"}, 1,
                   {{"outside/rc", kLossLatin1}, {"d/theirs.data", kLossLatin1}, {"d/inside.txt", kLossUtf8},
                    {"d/mine.txt", kLossUtf8}},
                   {"d/readme.txt: skipped: a symbolic link to a file outside the searched folder",
                    "d/other.txt: skipped: a symbolic link to a file of another user",
                    "d/link-to-mine.txt: skipped: another name of the listed file @/d/mine.txt"},
                   true});
  cases.push_back({"a link named directly is followed", searched, {"-batch", "enc=utf-8", "d/readme.txt"}, 0,
                   {{"outside/rc", kLossUtf8}}, {}, true});
  RunLossCases(cases);
}

// A new file is as private as its source; the folder's default ACL applies to it as to any
// file made there.
TEST(BatchLoss, NewFilesTakeTheSourceMode) {
  std::vector<LossCase> cases;
  for (const mode_t mode : {0600u, 0640u, 0664u}) {
    cases.push_back({"source mode " + std::to_string(mode),
                     [mode](const TempTree& t) { ASSERT_EQ(::chmod(t.Path("l1.txt").c_str(), mode), 0); },
                     {"-batch", "enc=utf-8", "save-folder=out", "delfile=1", "l1.txt"}, 0,
                     {{"out/l1.txt", kLossUtf8}, {"l1.txt", kLossAbsent}}, {}, false,
                     [mode](const TempTree& t, const test::ProgramResult&) {
                       EXPECT_EQ(LossStat(t.Path("out/l1.txt")).st_mode & 0777, mode & ~0022u);
                     }});
  }
  RunLossCases(cases);

  // A default ACL: owner rwx, user 1234 rw-, group r-x, mask rwx, other r-x.
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string out = tree.Folder("out");
  const auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    std::string e(8, '\0');
    e[0] = static_cast<char>(tag & 0xFF);
    e[1] = static_cast<char>(tag >> 8);
    e[2] = static_cast<char>(perm);
    for (int k = 0; k < 4; ++k) e[4 + k] = static_cast<char>((id >> (8 * k)) & 0xFF);
    return e;
  };
  std::string acl = std::string("\x02\0\0\0", 4) + entry(0x01, 7, 0xFFFFFFFF) + entry(0x02, 6, kLossOtherUser) +
                    entry(0x04, 5, 0xFFFFFFFF) + entry(0x10, 7, 0xFFFFFFFF) + entry(0x20, 5, 0xFFFFFFFF);
  if (::setxattr(out.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
  }
  tree.File("s.txt", kLossLatin1);
  ASSERT_EQ(::chmod(tree.Path("s.txt").c_str(), 0664), 0);
  // A file created with the source's mode gets the mask rw- (group bits of 0664), the
  // named user keeps rw-, other r--.
  const auto r = test::RunOrvalisProgram({"-batch", "enc=utf-8", "save-folder=out", "s.txt"}, tree.Root(),
                                         tree.Root(), kLossEnvironment);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::string got(256, '\0');
  const ssize_t n = ::getxattr(tree.Path("out/s.txt").c_str(), "system.posix_acl_access", got.data(), got.size());
  ASSERT_GT(n, 0);
  got.resize(static_cast<std::size_t>(n));
  const std::string expected = std::string("\x02\0\0\0", 4) + entry(0x01, 6, 0xFFFFFFFF) +
                               entry(0x02, 6, kLossOtherUser) + entry(0x04, 5, 0xFFFFFFFF) +
                               entry(0x10, 6, 0xFFFFFFFF) + entry(0x20, 4, 0xFFFFFFFF);
  EXPECT_EQ(Hex(got), Hex(expected));
  EXPECT_EQ(LossStat(tree.Path("out/s.txt")).st_mode & 0777, 0664u);
}

// Names reach the terminal with their control characters escaped; the opener gets an
// absolute path.
TEST(BatchLoss, NamesOnTheTerminal) {
  std::vector<LossCase> cases;
  cases.push_back({"an escape sequence and a line break in names", [](const TempTree& t) {
                     t.File("e\x1b[31m.bin", kLossBinary);
                     t.File("l\nf.txt", "x\n");
                   },
                   {"-batch", "e\x1b[31m.bin", "l\nf.txt", "info=%name%"}, 1, {},
                   {"e\\x1b[31m.bin: Skipped - Binary File"}, false,
                   [](const TempTree&, const test::ProgramResult& r) {
                     EXPECT_EQ(Hex(r.out), Hex("e\\x1b[31m\nl\\nf\n"));
                     EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
                   }});
  cases.push_back({"openfile with a name that reads as an address",
                   [](const TempTree& t) {
                     t.File("https:/a.txt", kLossLatin1);
                     t.File("bin/xdg-open",
                            "#!/bin/sh\nd=$(dirname \"$0\")/..\nprintf '%s' \"$1\" > \"$d/opened.tmp\" && "
                            "mv \"$d/opened.tmp\" \"$d/opened\"\n");
                     ASSERT_EQ(::chmod(t.Path("bin/xdg-open").c_str(), 0755), 0);
                   },
                   {"-batch", "enc=utf-8", "openfile=1", "https:/a.txt"}, 0, {{"https:/a.txt", kLossUtf8}}, {}, false,
                   [](const TempTree& t, const test::ProgramResult&) {
                     // The opener runs detached: wait for what it writes.
                     ASSERT_TRUE(test::WaitForFile(t.Path("opened")));
                     EXPECT_EQ(ReadBytes(t.Path("opened")), t.Path("https:/a.txt"));
                   }});
  RunLossCases({cases[0]});
  {
    // The opener is found through PATH.
    const LossCase& c = cases[1];
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    c.setup(tree);
    const char* oldPath = std::getenv("PATH");
    std::vector<std::string> environment = kLossEnvironment;
    environment.push_back("PATH=" + tree.Path("bin") + ":" + (oldPath != nullptr ? oldPath : "/usr/bin:/bin"));
    const auto r = test::RunOrvalisProgram(c.args, tree.Root(), tree.Root(), environment);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    c.check(tree, r);
  }
}

// List files: each read once however often lists name it; each line decoded by itself.
TEST(BatchLoss, ListFiles) {
  std::vector<LossCase> cases;
  cases.push_back({"lists naming the next list twice, 40 deep", [](const TempTree& t) {
                     for (int level = 0; level < 40; ++level) {
                       const std::string next = "list" + std::to_string(level + 1) + ".filelist";
                       t.File("list" + std::to_string(level) + ".filelist", next + "\n" + next + "\nl1.txt\n");
                     }
                     t.File("list40.filelist", "l1.txt\n");
                   },
                   {"-batch", "enc=utf-8", "list0.filelist"}, 0, {{"l1.txt", kLossUtf8}}, {}});
  cases.push_back({"a list with names in two encodings", [](const TempTree& t) {
                     t.File("K\xC3\xB6ln.txt", kLossLatin1);
                     t.File("\xE9t\xE9.txt", kLossLatin1);
                     t.File("names.filelist", "K\xC3\xB6ln.txt\n\xE9t\xE9.txt\nl1.txt\n");
                   },
                   {"-batch", "enc=utf-8", "names.filelist"}, 0,
                   {{"K\xC3\xB6ln.txt", kLossUtf8}, {"\xE9t\xE9.txt", kLossUtf8}, {"l1.txt", kLossUtf8}}, {}});
  RunLossCases(cases);
}

// Values that name nothing stop the run; a run that finds nothing says so.
TEST(BatchLoss, ValuesThatNameNothing) {
  std::vector<LossCase> cases;
  const auto folder = [](const TempTree& t) { t.File("d/a.txt", kLossLatin1); };
  cases.push_back({"an unknown file type", folder, {"-batch", "d", "filter-type=zzz", "enc=utf-8"}, 2,
                   {{"d/a.txt", kLossLatin1}}, {"unknown file type \"zzz\" in filter-type=\"zzz\""}});
  cases.push_back({"a regular expression that does not compile", folder,
                   {"-batch", "d", "filter-name-regex=1", "filter-name=[", "enc=utf-8"}, 2, {{"d/a.txt", kLossLatin1}},
                   {"invalid regular expression filter-name=\"[\""}});
  const std::vector<std::pair<std::string, std::string>> profiles = {
      {"[storage]\ndelete_original_file=ture\n", "delete_original_file=ture"},
      {"[encoding]\nactive=yes please\n", "active=yes please"},
  };
  for (const auto& [text, shown] : profiles) {
    cases.push_back({"a profile with " + shown, [text = text](const TempTree& t) { t.File("p.ovs", text); },
                     {"-batch", "p.ovs", "enc=utf-8", "l1.txt"}, 2, {{"l1.txt", kLossLatin1}},
                     {"p.ovs: [" + text.substr(1, text.find(']') - 1) + "] " + shown}});
  }
  cases.push_back({"a binary file as profile", [](const TempTree& t) { t.File("p.ovs", kLossBinary); },
                   {"-batch", "p.ovs", "enc=utf-8", "l1.txt"}, 2, {{"l1.txt", kLossLatin1}},
                   {"p.ovs: the settings file could not be loaded: line 1 holds the byte 0x7F"}});
  cases.push_back({"nothing found", [](const TempTree& t) { t.Folder("empty"); }, {"-batch", "empty", "enc=utf-8"}, 1,
                   {}, {"no file to convert"}});
  // A name the filter's pattern could not be tried on to the end is not "no match": the other
  // files are converted, and the run says so and fails.
  cases.push_back({"a name filter that runs out of steps",
                   [](const TempTree& t) {
                     t.File("d/" + std::string(26, 'x') + ".txt", kLossLatin1);
                     t.File("d/xxy.txt", kLossLatin1);
                   },
                   {"-batch", "d", "filter-name=(x+x+)+y", "filter-name-regex=1", "enc=utf-8"}, 1,
                   {{"d/" + std::string(26, 'x') + ".txt", kLossLatin1}, {"d/xxy.txt", kLossUtf8}},
                   {"a regular expression of the filters took too many steps on some names and was stopped: "
                    "files may be missing from the run"}});
  // A file named directly is no search result: the filters, that one among them, never
  // judge it, whatever the settings file says about single files.
  cases.push_back({"a name filter that runs out of steps and a file named directly",
                   [](const TempTree& t) {
                     t.File("p.ovs", "[filelist]\r\nfiltersinglefiles=1\r\nfilter_name=<r>(x+x+)+y\r\n");
                     t.File(std::string(26, 'x') + ".txt", kLossLatin1);
                     t.File("xxy.txt", kLossLatin1);
                   },
                   {"-batch", "p.ovs", std::string(26, 'x') + ".txt", "xxy.txt", "enc=utf-8"}, 0,
                   {{std::string(26, 'x') + ".txt", kLossLatin1},
                    {std::string(26, 'x') + "-1.txt", kLossUtf8},
                    {"xxy-1.txt", kLossUtf8}},
                   {}});
  RunLossCases(cases);
}

// Failures name their real cause.
TEST(BatchLoss, FailuresNameTheirCause) {
  std::vector<LossCase> cases;
  cases.push_back({"a save folder below a file", [](const TempTree& t) { t.File("plain", "x"); },
                   {"-batch", "enc=utf-8", "save-folder=plain/sub", "l1.txt"}, 1, {{"l1.txt", kLossLatin1}},
                   {"l1.txt: Error - Saving Failed: "}, false,
                   [](const TempTree&, const test::ProgramResult& r) {
                     EXPECT_NE(r.err.find("plain is not a folder: Not a directory"), std::string::npos) << r.err;
                   }});
  RunLossCases(cases);

  // A file larger than the process may write: the writer thread's error, not another one.
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  std::string big;
  while (big.size() < 300000) big += "K\xF6ln und Gr\xFC\xDF" "e\n";
  tree.File("big.txt", big);
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
  const auto r = test::RunOrvalisProgram({"-batch", "enc-read=windows-1252", "enc=utf-16le", "big.txt"}, tree.Root(),
                                         tree.Root(), kLossEnvironment,
                                         {"/usr/bin/prlimit", "--fsize=400000", "--"});
  (void)::sigaction(SIGXFSZ, &before, nullptr);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("big.txt: Error - Saving Failed: write failed: File too large"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(tree.Path("big.txt")), big);
}

// A signal while a file with two names is rewritten in place: the old bytes go back before
// anything is removed, so both names keep the old text or the whole new one, and a copy left
// behind is named. The run is stopped right after each of its calls that change the disk
// (and, for a file whose new text goes in in pieces, after each piece), then SIGTERM ends it.
TEST(BatchLoss, AStopDuringARewriteInPlaceKeepsTheFile) {
  if (!test::StraceWorks()) GTEST_SKIP() << "needs strace";
  const std::string big = test::TextWrittenInPieces();
  const std::vector<std::string> args = {"-batch", "enc-read=windows-1252", "enc=utf-16le", "f.txt"};
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string scratch = tree.Folder("scratch");
  int points = 0;
  for (const std::string& text : {kLossLatin1, big}) {
    const bool inPieces = text == big;
    SCOPED_TRACE(inPieces ? "a large file" : "a small file");
    const std::string recorded = std::string("r") + (inPieces ? "1" : "0");
    tree.File(recorded + "/f.txt", text);
    ASSERT_EQ(::link(tree.Path(recorded + "/f.txt").c_str(), tree.Path(recorded + "/h.txt").c_str()), 0);
    const std::vector<test::TracedCall> calls = test::RecordedCalls(args, tree.Path(recorded), "all", scratch, true);
    const std::string converted = ReadBytes(tree.Path(recorded + "/f.txt"));
    ASSERT_NE(converted, text);
    std::vector<test::TracedCall> stops;
    for (const test::TracedCall& call : calls) {
      const test::DiskEffect effect = test::DiskEffectOf(call);
      EXPECT_NE(effect, test::DiskEffect::kUnknown) << "a call to classify: " << call.line;
      if (effect != test::DiskEffect::kChanges || call.line.find(scratch) != std::string::npos) continue;
      if (inPieces && !(call.name == "write" && call.line.find("/f.txt>") != std::string::npos)) continue;
      if (test::OnlyThisCallCounts(calls, call)) stops.push_back(call);
    }
    ASSERT_GE(stops.size(), inPieces ? 2u : 4u);
    std::printf("%s: stopped after each of %zu calls\n", inPieces ? "a large file" : "a small file", stops.size());
    for (const test::TracedCall& at : stops) {
      SCOPED_TRACE("stopped after " + at.line);
      const std::string folder = "p" + std::to_string(points++);
      tree.File(folder + "/f.txt", text);
      ASSERT_EQ(::link(tree.Path(folder + "/f.txt").c_str(), tree.Path(folder + "/h.txt").c_str()), 0);
      test::StoppedRun run(args, scratch, tree.Path(folder), at);
      ASSERT_TRUE(run.Stopped()) << run.Where();
      int signal = 0;
      const test::ProgramResult r = run.End(SIGTERM, &signal);
      EXPECT_EQ(signal, SIGTERM);
      const std::string after = ReadBytes(tree.Path(folder + "/f.txt"));
      EXPECT_TRUE(after == text || after == converted) << after.size() << " bytes";
      EXPECT_EQ(LossStat(tree.Path(folder + "/f.txt")).st_ino, LossStat(tree.Path(folder + "/h.txt")).st_ino);
      for (const std::string& left : test::WriterFilesIn(tree.Path(folder))) {
        // A copy left behind is named on standard error.
        EXPECT_NE(r.err.find(tree.Path(folder + "/" + left)), std::string::npos) << left << ": " << r.err;
      }
    }
  }
}

// Two spellings of one target folder (a bind mount) are one folder for the threaded run
// too: the second file for a name is refused, and its source stays.
TEST(BatchLoss, OneFolderMountedTwice) {
  if (::geteuid() != 0 || ::access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "needs root and unshare";
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i) {
    tree.File("x/f" + std::to_string(i) + ".txt", "x" + std::to_string(i) + "\n");
    tree.File("y/f" + std::to_string(i) + ".txt", "y" + std::to_string(i) + "\n");
  }
  tree.Folder("out-x");
  tree.Folder("out-y");
  // Whether a bind mount can be made in a mount namespace of its own, asked of the system
  // before the run, not read from what the run did.
  const std::string mountable = "/usr/bin/unshare -m --propagation private /bin/sh -c 'mount --bind \"$0\" \"$1\"' '" +
                                tree.Path("out-x") + "' '" + tree.Path("out-y") + "' >/dev/null 2>&1";
  if (std::system(mountable.c_str()) != 0) GTEST_SKIP() << "no bind mount can be made in a mount namespace here";
  const std::vector<std::string> launcher = {
      "/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c",
      "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh", tree.Path("out-x"), tree.Path("out-y")};
  const auto r = test::RunOrvalisProgram(
      {"-batch", "x", "y", "lb=crlf", "delfile=1", "save-folder=" + tree.Root() + "/out-%folder-1%"}, tree.Root(),
      tree.Root(), kLossEnvironment, launcher);
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_EQ(test::OutputLines(r.err).size(), static_cast<std::size_t>(kFiles)) << r.err;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    EXPECT_EQ(ReadBytes(tree.Path("out-x/" + name)), "x" + std::to_string(i) + "\r\n") << name;
    EXPECT_FALSE(LossExists(tree.Path("x/" + name))) << name;
    EXPECT_EQ(ReadBytes(tree.Path("y/" + name)), "y" + std::to_string(i) + "\n") << name;
  }
}

}  // namespace batch_loss_test
}  // namespace orv
