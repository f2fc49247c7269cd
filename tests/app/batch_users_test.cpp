// Batch runs of the built program by one user (nobody) beside another local user (1234) who
// plants links and files in a shared folder, or renames entries of a shared folder while the
// run works: no file of the user is written, replaced, deleted or read outside the folders
// the run listed, and nothing of the user's reaches the other user's files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/batch_case.h"
#include "app/run_program.h"
#include "app/traced_run.h"
#include "common/test_util.h"
#include "filesearch/temp_tree.h"
#include "hashes/sha.h"
#include "textfiles/detail/recovery_copies.h"

namespace orv {
namespace batch_users_test {

using test::ReadBytes;
using test::TempTree;

const std::vector<std::string> kUsersEnvironment = {"ORVALIS_ANSI_CODEPAGE=1252"};
// The user who runs the program, and another one; a group both belong to.
constexpr uid_t kVictim = 65534;
constexpr uid_t kOther = 1234;
constexpr gid_t kTeam = 4321;
const std::vector<std::string> kAsVictim = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
const std::vector<std::string> kAsVictimInTeam = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                                  "--groups=4321"};
const std::string& kUsersAbsent = test::kBatchAbsent;

const std::string kNotes = "work notes\n";
const std::string kMine = "mine\n";
const std::string kTheirs = "theirs\n";

bool TwoAccountsWork() { return ::geteuid() == 0 && ::access(kAsVictim.front().c_str(), X_OK) == 0; }

struct stat UsersStat(const std::string& path) {
  struct stat st {};
  (void)::lstat(path.c_str(), &st);
  return st;
}

void Own(const TempTree& t, const std::string& relative, uid_t user, gid_t group) {
  ASSERT_EQ(::lchown(t.Path(relative).c_str(), user, group), 0) << relative;
}

// The names of a folder's entries, sorted.
std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One entry of a folder's access ACL; the entries go in the order the kernel wants (the
// owner, users by id, the group, groups by id, the mask, everyone else).
struct AclEntry {
  unsigned tag;  // 1 owner, 2 user, 4 group, 8 a named group, 0x10 mask, 0x20 everyone else
  unsigned perm;
  std::uint32_t id = 0xFFFFFFFF;
};

void SetAcl(const TempTree& t, const std::string& relative, const std::vector<AclEntry>& entries) {
  std::string bytes = {2, 0, 0, 0};
  for (const AclEntry& e : entries) {
    for (const unsigned v : {e.tag, e.perm}) bytes += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((e.id >> shift) & 0xFF);
  }
  ASSERT_EQ(::setxattr(t.Path(relative).c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0), 0)
      << relative;
}

struct UsersCase {
  std::string name;
  std::function<void(const TempTree&)> setup;  // after the common layout
  std::vector<std::string> args;               // "@" stands for the folder
  std::string workDir;                         // relative to the folder
  int exitStatus;
  std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes or kUsersAbsent
  // Each text must be in a line of standard error ("@" the folder), and there must be as
  // many lines.
  std::vector<std::string> errors;
  bool asNobody = true;
  std::function<void(const TempTree&, const test::ProgramResult&)> check = {};
};

// The common layout: the user's home (home, home/w with notes.txt, both private files) and
// the shared folder, sticky and open to everyone like /tmp.
void SharedLayout(const TempTree& t) {
  ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
  t.File("home/notes.txt", kMine);
  t.File("home/w/notes.txt", kNotes);
  t.Folder("home/out");
  for (const char* path : {"home/notes.txt", "home/w/notes.txt"}) ASSERT_EQ(::chmod(t.Path(path).c_str(), 0600), 0);
  for (const char* path : {"home", "home/w", "home/out", "home/notes.txt", "home/w/notes.txt"}) {
    Own(t, path, kVictim, kVictim);
  }
  ASSERT_EQ(::chmod(t.Folder("shared").c_str(), 01777), 0);
}

void RunUsersCases(const std::vector<UsersCase>& cases) {
  for (const UsersCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    ASSERT_TRUE(tree.Ok());
    SharedLayout(tree);
    if (c.setup) c.setup(tree);
    if (::testing::Test::HasFatalFailure()) return;
    test::RunBatchCase(c, tree, kUsersEnvironment, kAsVictim);
  }
}

// A link the other user put in the shared folder: whatever part of a path it is, it is
// not followed, and the run says which link it refused. Links of the user or of the shared
// folder's owner are followed. The refusal is the program's own, so the kernel's switch for
// such links does not change what is checked.
TEST(BatchUsers, LinksOfAnotherUserInASharedFolder) {
  if (!TwoAccountsWork()) GTEST_SKIP() << "needs root and setpriv to run as two users";
  const auto planted = [](const std::string& link, const std::string& target) {
    return [link, target](const TempTree& t) {
      t.Link(link, t.Path(target));
      Own(t, link, kOther, kOther);
    };
  };
  const std::vector<std::pair<std::string, std::string>> untouched = {
      {"home/notes.txt", kMine}, {"home/w/notes.txt", kNotes}, {"home/out/notes.txt", kUsersAbsent}};
  std::vector<UsersCase> cases;
  cases.push_back({"the save folder is the link", planted("shared/out", "home"),
                   {"-batch", "notes.txt", "save-folder=@/shared/out", "enc=utf-16le", "delfile=1"}, "home/w", 1,
                   untouched,
                   {"notes.txt: Error - Saving Failed: not written through the symbolic link @/shared/out: it "
                    "belongs to another user and lies in a shared folder"}});
  cases.push_back({"a folder below the link", planted("shared/out", "home"),
                   {"-batch", "notes.txt", "save-folder=@/shared/out/new", "enc=utf-16le", "delfile=1"}, "home/w", 1,
                   {{"home/w/notes.txt", kNotes}, {"home/new", kUsersAbsent}},
                   {"notes.txt: Error - Saving Failed: not written through the symbolic link @/shared/out: "}});
  cases.push_back({"the link names the target file", planted("shared/notes.txt", "home/notes.txt"),
                   {"-batch", "notes.txt", "save-folder=@/shared", "enc=utf-16le", "delfile=1"}, "home/w", 1,
                   untouched,
                   {"notes.txt: Error - Saving Failed: not written through the symbolic link @/shared/notes.txt: "}});
  cases.push_back({"a listed folder through the link", planted("shared/out", "home"),
                   {"-batch", "@/shared/out/w", "enc=utf-16le"}, "", 1, untouched,
                   {"@/shared/out/w: not read through the symbolic link @/shared/out: ", "no file to convert"}});
  cases.push_back({"the listed folder is the link", planted("shared/out", "home/w"),
                   {"-batch", "@/shared/out", "enc=utf-16le"}, "", 1, untouched,
                   {"@/shared/out: not read through the symbolic link @/shared/out: ", "no file to convert"}});
  cases.push_back({"a listed file through the link", planted("shared/out", "home"),
                   {"-batch", "@/shared/out/w/notes.txt", "enc=utf-16le"}, "", 1, untouched,
                   {"not read through the symbolic link @/shared/out: ", "no file to convert"}});
  cases.push_back({"the listed file is the link", planted("shared/n.txt", "home/w/notes.txt"),
                   {"-batch", "@/shared/n.txt", "enc=utf-16le"}, "", 1, untouched,
                   {"not read through the symbolic link @/shared/n.txt: ", "no file to convert"}});
  // Followed: the user's own link, and one of the folder's owner (here the other user, who
  // owns a second shared folder).
  cases.push_back({"the user's own link", [](const TempTree& t) {
                     t.Link("shared/mine", t.Path("home/out"));
                     Own(t, "shared/mine", kVictim, kVictim);
                   },
                   {"-batch", "notes.txt", "save-folder=@/shared/mine", "lb=crlf"}, "home/w", 0,
                   {{"home/out/notes.txt", "work notes\r\n"}, {"home/w/notes.txt", kNotes}}, {}});
  cases.push_back({"a link of the shared folder's owner", [](const TempTree& t) {
                     ASSERT_EQ(::chmod(t.Folder("theirs").c_str(), 01777), 0);
                     Own(t, "theirs", kOther, kOther);
                     t.Link("theirs/out", t.Path("home/out"));
                     Own(t, "theirs/out", kOther, kOther);
                   },
                   {"-batch", "notes.txt", "save-folder=@/theirs/out", "lb=crlf"}, "home/w", 0,
                   {{"home/out/notes.txt", "work notes\r\n"}}, {}});
  RunUsersCases(cases);
}

// The rule for links holds in every folder that users besides its owner and the user may
// write to, sticky or not: by its mode bits (everyone, a group) or by an ACL entry. There a
// link of another user, the folder's owner among them, is refused, as a target and as a
// source; the user's own links and root's are followed.
TEST(BatchUsers, LinksInFoldersOthersMayWrite) {
  if (!TwoAccountsWork()) GTEST_SKIP() << "needs root and setpriv to run as two users";
  // The folder drop, with its owner and mode, and a link in it made by linkOwner.
  const auto drop = [](uid_t folderOwner, mode_t mode, const std::string& link, const std::string& target,
                       uid_t linkOwner, gid_t group) {
    return [=](const TempTree& t) {
      ASSERT_EQ(::chmod(t.Folder("drop").c_str(), mode), 0);
      Own(t, "drop", folderOwner, group);
      t.Link("drop/" + link, t.Path(target));
      Own(t, "drop/" + link, linkOwner, linkOwner);
    };
  };
  // user::rwx user:UID:rwx group::r-x mask::rwx other::r-x
  const auto acl = [drop](uid_t writer, uid_t linkOwner) {
    return [=](const TempTree& t) {
      drop(0, 0755, "notes.txt", "home/notes.txt", linkOwner, 0)(t);
      SetAcl(t, "drop", {{1, 7}, {2, 7, writer}, {4, 5}, {0x10, 7}, {0x20, 5}});
    };
  };
  const std::vector<std::pair<std::string, std::string>> untouched = {{"home/notes.txt", kMine},
                                                                       {"home/w/notes.txt", kNotes}};
  const std::string refusedTarget =
      "notes.txt: Error - Saving Failed: not written through the symbolic link @/drop/notes.txt: it belongs to "
      "another user and lies in a shared folder";
  const std::vector<std::string> saveInto = {"-batch", "lb=crlf", "save-folder=@/drop", "notes.txt"};
  std::vector<UsersCase> cases;
  cases.push_back({"open to all, the other user's folder",
                   drop(kOther, 0777, "notes.txt", "home/notes.txt", kOther, kOther), saveInto, "home/w", 1, untouched,
                   {refusedTarget}});
  cases.push_back({"open to all, root's folder", drop(0, 0777, "notes.txt", "home/notes.txt", kOther, 0), saveInto,
                   "home/w", 1, untouched, {refusedTarget}});
  cases.push_back({"writable by a group", drop(0, 0775, "notes.txt", "home/notes.txt", kOther, kTeam), saveInto,
                   "home/w", 1, untouched, {refusedTarget}});
  cases.push_back({"writable by a user an ACL names", acl(kOther, kOther), saveInto, "home/w", 1, untouched,
                   {refusedTarget}});
  cases.push_back({"a listed file through the link", drop(kOther, 0777, "n.txt", "home/w/notes.txt", kOther, kOther),
                   {"-batch", "lb=crlf", "@/drop/n.txt"}, "", 1, untouched,
                   {"not read through the symbolic link @/drop/n.txt: ", "no file to convert"}});
  cases.push_back({"a listed folder through the link", drop(kOther, 0777, "w", "home/w", kOther, kOther),
                   {"-batch", "lb=crlf", "@/drop/w"}, "", 1, untouched,
                   {"@/drop/w: not read through the symbolic link @/drop/w: ", "no file to convert"}});
  // Followed: the user's own link, root's, and any where only the user may write besides
  // the folder's owner.
  const std::vector<std::pair<std::string, std::string>> written = {{"home/notes.txt", "work notes\r\n"},
                                                                     {"home/w/notes.txt", kNotes}};
  cases.push_back({"the user's own link", drop(kOther, 0777, "notes.txt", "home/notes.txt", kVictim, kOther), saveInto,
                   "home/w", 0, written, {}});
  cases.push_back({"root's link", drop(kOther, 0777, "notes.txt", "home/notes.txt", 0, kOther), saveInto, "home/w", 0,
                   written, {}});
  cases.push_back({"writable by the user alone through an ACL", acl(kVictim, kOther), saveInto, "home/w", 0, written,
                   {}});
  RunUsersCases(cases);
}

// Who may write a folder, by a user and group database of the test's own (bound over
// /etc/passwd and /etc/group for the run alone): every account that the folder's group or
// ACL lets write counts, whether the group is its primary group or lists it, and a user's
// own ACL entry decides for that user; the folder's owner and the user do not count. So a
// folder of the user's own group is shared once another account has that group, and a
// folder of another user that only the two may write follows one rule however it is opened
// to the user (an ACL entry, a group, an ACL entry of a group): the owner's link there is
// followed, and refused as soon as a third account may write.
TEST(BatchUsers, EveryAccountThatMayWriteCounts) {
  if (!TwoAccountsWork() || ::access("/usr/bin/unshare", X_OK) != 0) {
    GTEST_SKIP() << "needs root, setpriv and unshare to run as a user of a database of its own";
  }
  // The accounts: the user (65534, group 65534 named as the user), the other user (1234) and
  // a third account (1235); the group "team" (4321).
  constexpr uid_t kThird = 1235;
  struct Database {
    gid_t otherPrimary = 1234;
    gid_t thirdPrimary = 1235;
    std::string usersGroupMembers;  // of the group named as the user
    std::string teamMembers;
  };
  // The database in db/ of the tree, and a script that runs a program as the user with the
  // groups it gives him, in a mount namespace where it stands for /etc/passwd and /etc/group.
  const auto withDatabase = [](const TempTree& t, const Database& db) {
    t.File("db/passwd", "root:x:0:0:root:/root:/bin/sh\norvrun:x:65534:65534::/nonexistent:/usr/sbin/nologin\n"
                        "orvother:x:1234:" + std::to_string(db.otherPrimary) + "::/nonexistent:/usr/sbin/nologin\n"
                        "orvthird:x:1235:" + std::to_string(db.thirdPrimary) + "::/nonexistent:/usr/sbin/nologin\n");
    t.File("db/group", "root:x:0:\norvrun:x:65534:" + db.usersGroupMembers + "\norvother:x:1234:\norvthird:x:1235:\n" +
                           "team:x:4321:" + db.teamMembers + "\n");
    t.File("db/as-user.sh", "/usr/bin/mount --bind '" + t.Path("db/passwd") + "' /etc/passwd &&\n" +
                                "/usr/bin/mount --bind '" + t.Path("db/group") + "' /etc/group &&\n" +
                                "exec /usr/bin/setpriv --reuid=65534 --regid=65534 --init-groups \"$@\"\n");
    return std::vector<std::string>{"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh",
                                    t.Path("db/as-user.sh")};
  };
  {
    TempTree probe;
    ASSERT_TRUE(probe.Ok());
    std::string command;
    for (const std::string& part : withDatabase(probe, {})) command += part + " ";
    if (std::system((command + "/usr/bin/getent passwd orvthird >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << "the user and group database cannot be replaced for one run here (no mount namespace)";
    }
  }
  struct WriterCase {
    std::string name;
    Database db;
    uid_t folderOwner;
    gid_t folderGroup;
    mode_t mode;
    std::vector<AclEntry> acl;  // none when empty
    bool followed;
  };
  constexpr mode_t kGroupWrites = 0775;
  const std::vector<AclEntry> forTheUser = {{1, 7}, {2, 7, kVictim}, {4, 5}, {0x10, 7}, {0x20, 5}};
  const std::vector<AclEntry> forTheTeam = {{1, 7}, {4, 5}, {8, 7, kTeam}, {0x10, 7}, {0x20, 5}};
  const std::vector<WriterCase> cases = {
      {"the user's group, another account's primary group", {65534, 1235, "", ""}, kVictim, 65534, kGroupWrites, {},
       false},
      {"the user's group, listing another account", {1234, 1235, "orvother", ""}, kVictim, 65534, kGroupWrites, {},
       false},
      {"the user's group, held by the user alone", {}, kVictim, 65534, kGroupWrites, {}, true},
      {"an ACL entry of a group that is another account's primary group", {kTeam, 1235, "", ""}, kVictim, 0, 0755,
       forTheTeam, false},
      {"another user's folder, opened to the user by an ACL entry", {}, kOther, 0, 0755, forTheUser, true},
      {"another user's folder, opened by a group of the two", {1234, 1235, "", "orvrun,orvother"}, kOther, kTeam,
       kGroupWrites, {}, true},
      {"another user's folder, opened by an ACL entry of a group of the two", {1234, 1235, "", "orvrun,orvother"},
       kOther, 0, 0755, forTheTeam, true},
      {"another user's folder, opened by an ACL to the user and a third account", {}, kOther, 0, 0755,
       {{1, 7}, {2, 7, kVictim}, {2, 7, kThird}, {4, 5}, {0x10, 7}, {0x20, 5}}, false},
      {"another user's folder, opened by a group with a third member", {1234, 1235, "", "orvrun,orvother,orvthird"},
       kOther, kTeam, kGroupWrites, {}, false},
      {"another user's folder, opened by a group that is a third account's primary group",
       {1234, kTeam, "", "orvrun,orvother"}, kOther, kTeam, kGroupWrites, {}, false},
      {"a third member whose own ACL entry lets him only read", {1234, 1235, "", "orvrun,orvother,orvthird"}, kOther,
       kTeam, kGroupWrites, {{1, 7}, {2, 5, kThird}, {4, 7}, {0x10, 7}, {0x20, 5}}, true},
      {"another user's folder, opened by a group nobody can tell the holders of", {}, kOther, 4999, kGroupWrites, {},
       false},
  };
  const std::vector<std::string> saveInto = {"-batch", "lb=crlf", "save-folder=@/drop", "notes.txt"};
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree t;
    ASSERT_TRUE(t.Ok());
    SharedLayout(t);
    const std::vector<std::string> asUser = withDatabase(t, c.db);
    ASSERT_EQ(::chmod(t.Folder("drop").c_str(), c.mode), 0);
    Own(t, "drop", c.folderOwner, c.folderGroup);
    if (!c.acl.empty()) SetAcl(t, "drop", c.acl);
    t.Link("drop/notes.txt", t.Path("home/notes.txt"));
    Own(t, "drop/notes.txt", kOther, kOther);
    if (HasFatalFailure()) return;
    const std::string refused =
        "notes.txt: Error - Saving Failed: not written through the symbolic link @/drop/notes.txt: it belongs to "
        "another user and lies in a shared folder";
    const UsersCase run = c.followed
                              ? UsersCase{"", {}, saveInto, "home/w", 0, {{"home/notes.txt", "work notes\r\n"}}, {}}
                              : UsersCase{"", {}, saveInto, "home/w", 1, {{"home/notes.txt", kMine}}, {refused}};
    test::RunBatchCase(run, t, kUsersEnvironment, asUser);
  }
}

// ".." after another user's link in a shared folder leads where the link led: the link is
// judged as any other, for a file, a folder, a list line, a relative path and a target; the
// user's own link is followed there too.
TEST(BatchUsers, ParentPartsAfterALink) {
  if (!TwoAccountsWork()) GTEST_SKIP() << "needs root and setpriv to run as two users";
  const auto theirs = [](const TempTree& t) {
    t.Link("shared/otherdir", t.Path("home/w"));
    Own(t, "shared/otherdir", kOther, kOther);
  };
  const std::vector<std::pair<std::string, std::string>> untouched = {{"home/notes.txt", kMine},
                                                                       {"home/w/notes.txt", kNotes}};
  const std::string refusal =
      ": not read through the symbolic link @/shared/otherdir: it belongs to another user and lies in a shared folder";
  std::vector<UsersCase> cases;
  cases.push_back({"a file", theirs, {"-batch", "enc=utf-16le", "@/shared/otherdir/../notes.txt"}, "", 1, untouched,
                   {"@/shared/otherdir/../notes.txt" + refusal, "no file to convert"}});
  cases.push_back({"a folder", theirs, {"-batch", "enc=utf-16le", "@/shared/otherdir/.."}, "", 1, untouched,
                   {"@/shared/otherdir/.." + refusal, "no file to convert"}});
  cases.push_back({"a relative path", theirs, {"-batch", "enc=utf-16le", "otherdir/../notes.txt"}, "shared", 1,
                   untouched, {"@/shared/otherdir/../notes.txt" + refusal, "no file to convert"}});
  cases.push_back({"a list line",
                   [theirs](const TempTree& t) {
                     theirs(t);
                     t.File("home/w/list.filelist", t.Path("shared/otherdir/../notes.txt") + "\n");
                     Own(t, "home/w/list.filelist", kVictim, kVictim);
                   },
                   {"-batch", "enc=utf-16le", "list.filelist"}, "home/w", 1, untouched,
                   {"@/shared/otherdir/../notes.txt" + refusal, "no file to convert"}});
  cases.push_back({"a target", theirs, {"-batch", "enc=utf-16le", "notes.txt", "save=@/shared/otherdir/../x.txt"},
                   "home/w", 1, {{"home/w/notes.txt", kNotes}, {"home/x.txt", kUsersAbsent}},
                   {"notes.txt: Error - Saving Failed: not written through the symbolic link @/shared/otherdir: "}});
  cases.push_back({"the user's own link",
                   [](const TempTree& t) {
                     t.Link("shared/mine", t.Path("home/w"));
                     Own(t, "shared/mine", kVictim, kVictim);
                   },
                   {"-batch", "lb=crlf", "@/shared/mine/../notes.txt"}, "", 0, {{"home/notes.txt", "mine\r\n"}}, {}});
  RunUsersCases(cases);
}

// A copy named as this program keeps the old content of a file rewritten in place lies
// beside the file: whoever's it is and whatever its mode, it stops the rewrite (it is the
// mark every view sees) and is not touched by it; the line says whose it is.
TEST(BatchUsers, KeptCopiesOfOtherUsers) {
  if (!TwoAccountsWork()) GTEST_SKIP() << "needs root and setpriv to run as two users";
  const auto copyOf = [](const TempTree& t) {
    return "shared/.orvalis-old-" + std::to_string(UsersStat(t.Path("shared/f.txt")).st_ino);
  };
  // The user's file in the shared folder, with a second name, and a copy named by its inode.
  const auto planted = [copyOf](uid_t owner, mode_t mode) {
    return [=](const TempTree& t) {
      t.File("shared/f.txt", kMine);
      Own(t, "shared/f.txt", kVictim, kVictim);
      ASSERT_EQ(::link(t.Path("shared/f.txt").c_str(), t.Path("shared/g.txt").c_str()), 0);
      t.File(copyOf(t), kTheirs);
      ASSERT_EQ(::chmod(t.Path(copyOf(t)).c_str(), mode), 0);
      Own(t, copyOf(t), owner, owner);
    };
  };
  const auto copyKept = [copyOf](uid_t owner) {
    return [=](const TempTree& t, const test::ProgramResult&) {
      EXPECT_EQ(ReadBytes(t.Path(copyOf(t))), kTheirs);
      EXPECT_EQ(UsersStat(t.Path(copyOf(t))).st_uid, owner);
      EXPECT_EQ(UsersStat(t.Path("shared/f.txt")).st_ino, UsersStat(t.Path("shared/g.txt")).st_ino);
      EXPECT_EQ(EntriesOf(t.Path("shared")).size(), 3u);
    };
  };
  const std::vector<std::string> args = {"-batch", "lb=crlf", "@/shared/g.txt"};
  std::vector<UsersCase> cases;
  const std::string beside = " beside it is named as the copy of its old content that a rewrite in place keeps";
  cases.push_back({"another user's copy", planted(kOther, 0600), args, "", 1, {{"shared/f.txt", kMine}},
                   {"g.txt: Error - Loading Failed: @/shared/.orvalis-old-"}, true,
                   [&](const TempTree& t, const test::ProgramResult& r) {
                     copyKept(kOther)(t, r);
                     EXPECT_NE(r.err.find(beside + " until it is done, a file of the account 1234;"), std::string::npos)
                         << r.err;
                   }});
  cases.push_back({"the user's copy with another mode", planted(kVictim, 0644), args, "", 1, {{"shared/f.txt", kMine}},
                   {beside + " until it is done;"}, true, copyKept(kVictim)});
  cases.push_back({"the user's own copy", planted(kVictim, 0600), args, "", 1, {{"shared/f.txt", kMine}},
                   {beside + " until it is done;"}, true, copyKept(kVictim)});
  RunUsersCases(cases);
}

// Marks another member of the team plants, by that member's own account, on a team file of
// the user (an extended attribute): each costs a refusal, never bytes. The user's run names
// no file of the user's to copy over the team file, and every file of the user's stays as
// it was; a mark of another account stays, and so does the file the user keeps under a
// copy's name beside it (which refuses the file by itself).
TEST(BatchUsers, MarksPlantedByAnotherMember) {
  if (!TwoAccountsWork() || ::access("/usr/bin/python3", X_OK) != 0) {
    GTEST_SKIP() << "needs root, setpriv and python3 to run as two users";
  }
  const auto sha256 = [](const std::string& bytes) {
    return THashSHA2_256().HashBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).ToHex();
  };
  const std::string kSecret = "secret\n";
  struct PlantCase {
    std::string name;
    // The mark's text, in the tree (the team file's inode known).
    std::function<std::string(const TempTree&, ino_t)> text;
    std::string line;  // in the refusal
    bool markStays = true;
  };
  const auto programsForm = [&](const std::string& copy, const std::string& old, uid_t user) {
    return [=](const TempTree& t, ino_t inode) {
      textfiles::detail::RewriteMark mark;
      mark.inode = inode;
      mark.user = user;
      mark.oldSize = static_cast<std::int64_t>(old.size());
      mark.oldHash = sha256(old);
      mark.newSize = 0;
      mark.newHash = sha256("");
      mark.copy = t.Path(copy);
      return textfiles::detail::FormatRewriteMark(mark);
    };
  };
  const std::string copyName = "team/.orvalis-old-";
  const std::vector<PlantCase> cases = {
      {"the path of a private file of the user's", [](const TempTree& t, ino_t) { return t.Path("home/secret"); },
       "a mark user.orvalis.rewriting that is not this program's"},
      {"a mark in the program's form naming a private file of the user's", programsForm("home/secret", kSecret, kOther),
       "a rewrite of this file by the account 1234 was cut off; its old content is kept in @/home/secret (the mark"},
      {"a mark naming a file of the user's under a copy's name, with other bytes",
       [&](const TempTree& t, ino_t inode) {
         return programsForm(copyName + std::to_string(inode), kTheirs, kOther)(t, inode);
       },
       "a rewrite of this file by the account 1234 was cut off; its old content is kept in @/" + copyName},
      {"a mark of the user's account that the file matches", [&](const TempTree& t, ino_t inode) {
         return programsForm(copyName + std::to_string(inode), kMine, kVictim)(t, inode);
       },
       " beside it is named as the copy of its old content", false},
  };
  for (const PlantCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree t;
    ASSERT_TRUE(t.Ok());
    ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
    t.File("home/secret", kSecret);
    ASSERT_EQ(::chmod(t.Path("home/secret").c_str(), 0600), 0);
    Own(t, "home/secret", kVictim, kVictim);
    Own(t, "home", kVictim, kVictim);
    ASSERT_EQ(::chmod(t.Path("home").c_str(), 0700), 0);
    t.File("team/t.txt", kMine);
    Own(t, "team", 0, kTeam);
    ASSERT_EQ(::chmod(t.Path("team").c_str(), 02775), 0);
    Own(t, "team/t.txt", kVictim, kTeam);
    ASSERT_EQ(::chmod(t.Path("team/t.txt").c_str(), 0664), 0);
    const ino_t inode = UsersStat(t.Path("team/t.txt")).st_ino;
    // A file of the user's under the name a kept copy of the team file would have, with
    // bytes the other member does not know.
    const std::string copy = copyName + std::to_string(inode);
    t.File(copy, kSecret);
    ASSERT_EQ(::chmod(t.Path(copy).c_str(), 0600), 0);
    Own(t, copy, kVictim, kVictim);
    // The other member writes the mark.
    t.File("plant/mark", c.text(t, inode));
    const std::string plant =
        "/usr/bin/setpriv --reuid=1234 --regid=4321 --groups=4321 /usr/bin/python3 -c '"
        "import os, sys\n"
        "os.setxattr(sys.argv[1], \"user.orvalis.rewriting\", open(sys.argv[2], \"rb\").read())\n"
        "print(\"planted\")' " +
        t.Path("team/t.txt") + " " + t.Path("plant/mark") + " 2>&1";
    ASSERT_EQ(test::RunCommand(plant), "planted\n");
    const auto r = test::RunOrvalisProgram({"-batch", "lb=crlf", "save-folder=team/out", "delfile=1", "team/t.txt"},
                                           t.Folder("scratch"), t.Root(), kUsersEnvironment, kAsVictimInTeam);
    std::string line = c.line;
    if (const std::size_t at = line.find('@'); at != std::string::npos) line.replace(at, 1, t.Root());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(test::OutputLines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("team/t.txt: Error - Loading Failed: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(t.Path("team/t.txt")), kMine);
    EXPECT_FALSE(std::filesystem::exists(t.Path("team/out/t.txt")));
    EXPECT_EQ(ReadBytes(t.Path("home/secret")), kSecret);
    EXPECT_EQ(ReadBytes(t.Path(copy)), kSecret);
    EXPECT_EQ(UsersStat(t.Path(copy)).st_uid, kVictim);
    EXPECT_EQ(::getxattr(t.Path("team/t.txt").c_str(), "user.orvalis.rewriting", nullptr, 0) >= 0, c.markStays);
  }
}

// A run stopped (SIGTERM) while it rewrites a team file that has a second name in the user's
// private folder (stopped right after the file was cut for its new bytes) puts back the old
// bytes it copied, not what the other member put under the copy's name meanwhile; and that
// member's file is not removed.
TEST(BatchUsers, AKeptCopySwappedByAnotherMember) {
  if (!TwoAccountsWork() || !test::StraceWorks()) GTEST_SKIP() << "needs root, setpriv and strace";
  const std::string kPrivate = "private one\r\nprivate two\r\n";
  const auto makeTree = [&](const TempTree& t) {
    ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
    t.File("home/t.txt", kPrivate);
    Own(t, "home/t.txt", kVictim, kTeam);
    ASSERT_EQ(::chmod(t.Path("home/t.txt").c_str(), 0644), 0);
    Own(t, "home", kVictim, kVictim);
    ASSERT_EQ(::chmod(t.Path("home").c_str(), 0700), 0);
    t.Folder("team");
    Own(t, "team", 0, kTeam);
    ASSERT_EQ(::chmod(t.Path("team").c_str(), 02775), 0);
    ASSERT_EQ(::link(t.Path("home/t.txt").c_str(), t.Path("team/t.txt").c_str()), 0);
    t.Folder("scratch");
    ASSERT_EQ(::chmod(t.Path("scratch").c_str(), 0777), 0);
  };
  const std::vector<std::string> args = {"-batch", "lb=lf", "team/t.txt"};
  // Where the file itself is cut for its new bytes (its copy's cut comes first).
  TempTree recorded;
  ASSERT_TRUE(recorded.Ok());
  makeTree(recorded);
  if (HasFatalFailure()) return;
  const std::vector<test::TracedCall> calls =
      test::RecordedCalls(args, recorded.Root(), "ftruncate", recorded.Path("scratch"), true, kAsVictimInTeam);
  const int cut = test::FindCall(calls, "ftruncate", "/team/t.txt>");
  ASSERT_GE(cut, 0);

  TempTree t;
  ASSERT_TRUE(t.Ok());
  makeTree(t);
  if (HasFatalFailure()) return;
  const std::string copy = "team/.orvalis-old-" + std::to_string(UsersStat(t.Path("team/t.txt")).st_ino);
  test::StoppedRun run(args, t.Path("scratch"), t.Root(), calls[static_cast<std::size_t>(cut)], kAsVictimInTeam);
  ASSERT_TRUE(run.Stopped()) << run.Where();
  ASSERT_TRUE(std::filesystem::exists(t.Path(copy)));
  const std::string swap = "/usr/bin/setpriv --reuid=1234 --regid=4321 --groups=4321 /bin/sh -c \"cd " + t.Root() +
                           " && printf 'theirs\\n' > team/.x && mv -f team/.x " + copy + " && echo swapped\" 2>&1";
  ASSERT_EQ(test::RunCommand(swap), "swapped\n");
  int signal = 0;
  (void)run.End(SIGTERM, &signal);
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_EQ(test::Hex(ReadBytes(t.Path("home/t.txt"))), test::Hex(kPrivate));
  EXPECT_EQ(ReadBytes(t.Path(copy)), kTheirs);
  EXPECT_EQ(UsersStat(t.Path(copy)).st_uid, kOther);
  EXPECT_LT(::getxattr(t.Path("home/t.txt").c_str(), "user.orvalis.rewriting", nullptr, 0), 0);
}

// A file of the other user in the shared folder is never written into, truncated or
// replaced, whether the kernel's own protection is on or not; the source stays.
TEST(BatchUsers, FilesOfAnotherUserInASharedFolder) {
  if (!TwoAccountsWork()) GTEST_SKIP() << "needs root and setpriv to run as two users";
  const auto theirs = [](const std::string& name) {
    return [name](const TempTree& t) {
      t.File("shared/" + name, kTheirs);
      ASSERT_EQ(::chmod(t.Path("shared/" + name).c_str(), 0666), 0);
      Own(t, "shared/" + name, kOther, kOther);
    };
  };
  const auto stillTheirs = [](const std::string& name) {
    return [name](const TempTree& t, const test::ProgramResult&) {
      const struct stat st = UsersStat(t.Path("shared/" + name));
      EXPECT_EQ(st.st_uid, kOther);
      EXPECT_EQ(st.st_mode & 07777, 0666u);
      EXPECT_EQ(EntriesOf(t.Path("shared")), std::vector<std::string>{name});
    };
  };
  std::vector<UsersCase> cases;
  cases.push_back({"a target of the other user", theirs("notes.txt"),
                   {"-batch", "notes.txt", "save-folder=@/shared", "enc=utf-16le", "delfile=1"}, "home/w", 1,
                   {{"shared/notes.txt", kTheirs}, {"home/w/notes.txt", kNotes}},
                   {"notes.txt: Error - Saving Failed: not written: @/shared/notes.txt belongs to another user and "
                    "lies in a shared folder"},
                   true, stillTheirs("notes.txt")});
  cases.push_back({"a file of the other user converted in place", theirs("diary.txt"),
                   {"-batch", "@/shared/diary.txt", "enc=utf-16le"}, "home/w", 1, {{"shared/diary.txt", kTheirs}},
                   {"diary.txt: Error - Saving Failed: not written: @/shared/diary.txt belongs to another user"},
                   true, stillTheirs("diary.txt")});
  cases.push_back({"the user's own file there is written", [](const TempTree& t) {
                     t.File("shared/notes.txt", kMine);
                     Own(t, "shared/notes.txt", kVictim, kVictim);
                   },
                   {"-batch", "notes.txt", "save-folder=@/shared", "lb=crlf", "delfile=1"}, "home/w", 0,
                   {{"shared/notes.txt", "work notes\r\n"}, {"home/w/notes.txt", kUsersAbsent}}, {}});
  RunUsersCases(cases);
}

// Renames by the other user during a run, in a folder of the team (group-writable, not
// sticky): the listed folder, a listed file or a link the search found is swapped, again
// and again, with a link to the user's private folder or files. A file whose folder or
// link is found swapped fails with a line; no private file is read, written or deleted,
// and no temporary file stays.
TEST(BatchUsers, SwapsDuringARun) {
  if (!TwoAccountsWork()) GTEST_SKIP() << "needs root and setpriv to run as two users";
  constexpr int kFiles = 600;
  const auto fileName = [](int i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.txt", i);
    return std::string(name);
  };
  const std::string listed = std::string(2000, 'a') + "\n";
  const std::string secret = "PRIVATE " + std::string(2000, 'p') + "\n";
  std::string converted;
  for (const char c : listed) converted += std::string{c, '\0'};

  struct SwapCase {
    std::string name;
    // Links of the other user set up beside the layout; the pairs of names (relative to
    // the folder) the other user exchanges, round after round.
    std::function<void(const TempTree&)> plant;
    std::vector<std::pair<std::string, std::string>> swaps;
    // Whether the files of team/d keep their names (the listed folder itself is swapped).
    bool namesKept;
  };
  std::vector<SwapCase> cases;
  cases.push_back({"the listed folder", [](const TempTree& t) {
                     t.Link("team/x", t.Path("home/private"));
                     Own(t, "team/x", kOther, kTeam);
                   },
                   {{"team/d", "team/x"}}, true});
  // Every seventh listed file (or a link the search found in its place, to a hidden file of
  // the user's beside it) is swapped with the other user's link to the private file of the
  // same name.
  for (const bool foundLinks : {false, true}) {
    SwapCase c{foundLinks ? "links the search found" : "listed files",
               [&, foundLinks](const TempTree& t) {
                 for (int i = 0; i < kFiles; i += 7) {
                   if (foundLinks) {
                     ASSERT_EQ(::rename(t.Path("team/d/" + fileName(i)).c_str(),
                                        t.Path("team/d/.o" + fileName(i)).c_str()),
                               0);
                     t.Link("team/d/" + fileName(i), ".o" + fileName(i));
                     Own(t, "team/d/" + fileName(i), kVictim, kVictim);
                   }
                   t.Link("team/d/.t" + fileName(i), t.Path("home/private/" + fileName(i)));
                   Own(t, "team/d/.t" + fileName(i), kOther, kTeam);
                 }
               },
               {},
               false};
    for (int i = 0; i < kFiles; i += 7) c.swaps.push_back({"team/d/" + fileName(i), "team/d/.t" + fileName(i)});
    cases.push_back(std::move(c));
  }

  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree t;
    ASSERT_TRUE(t.Ok());
    ASSERT_EQ(::chmod(t.Root().c_str(), 0755), 0);
    // The user's private folder holds files of the same names.
    for (int i = 0; i < kFiles; ++i) {
      t.File("home/private/" + fileName(i), secret);
      t.File("team/d/" + fileName(i), listed);
      Own(t, "home/private/" + fileName(i), kVictim, kVictim);
      Own(t, "team/d/" + fileName(i), kVictim, kVictim);
    }
    Own(t, "home", kVictim, kVictim);
    Own(t, "home/private", kVictim, kVictim);
    ASSERT_EQ(::chmod(t.Path("home/private").c_str(), 0700), 0);
    Own(t, "team", 0, kTeam);
    ASSERT_EQ(::chmod(t.Path("team").c_str(), 0770), 0);
    Own(t, "team/d", kVictim, kTeam);
    ASSERT_EQ(::chmod(t.Path("team/d").c_str(), 0775), 0);
    c.plant(t);
    if (HasFatalFailure()) return;

    struct stat before {};
    ASSERT_EQ(::stat(t.Path("team/d").c_str(), &before), 0);
    const test::StartedProgram run = test::StartOrvalisProgram(
        {"-batch", t.Path("team/d"), "enc=utf-16le", "bom=0"}, t.Root(), t.Root(), kUsersEnvironment, kAsVictimInTeam);
    ASSERT_GT(run.pid, 0);
    // The listing is done once the run makes its first temporary file in the folder: the
    // other user's renames begin then and go on until the run has ended.
    // A run too fast to be caught is still checked; its end is taken by FinishOrvalisProgram.
    const auto hang = std::chrono::steady_clock::now() + test::kHangBound;
    for (;;) {
      struct stat now {};
      if (::stat(t.Path("team/d").c_str(), &now) == 0 &&
          (now.st_mtim.tv_sec != before.st_mtim.tv_sec || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec)) {
        break;
      }
      siginfo_t ended{};
      if (::waitid(P_PID, static_cast<id_t>(run.pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          ended.si_pid != 0) {
        break;
      }
      if (std::chrono::steady_clock::now() >= hang) {
        ADD_FAILURE() << "the run neither began to write nor ended";
        break;
      }
      ::usleep(50);
    }
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t swapper = ::fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
      ::close(stop[1]);
      const gid_t groups[] = {kTeam};
      if (::setgroups(1, groups) != 0 || ::setresgid(kTeam, kTeam, kTeam) != 0 ||
          ::setresuid(kOther, kOther, kOther) != 0) {
        ::_exit(2);
      }
      std::vector<long> rounds(c.swaps.size(), 0);
      for (long round = 0;; ++round) {
        for (std::size_t k = 0; k < c.swaps.size(); ++k) {
          if (::renameat2(AT_FDCWD, t.Path(c.swaps[k].first).c_str(), AT_FDCWD, t.Path(c.swaps[k].second).c_str(),
                          RENAME_EXCHANGE) == 0) {
            ++rounds[k];
          }
        }
        struct pollfd ended = {stop[0], POLLIN, 0};
        if (round % 16 == 0 && ::poll(&ended, 1, 0) > 0) break;
      }
      // Every pair back where it began.
      for (std::size_t k = 0; k < c.swaps.size(); ++k) {
        if (rounds[k] % 2 != 0) {
          (void)::renameat2(AT_FDCWD, t.Path(c.swaps[k].first).c_str(), AT_FDCWD,
                            t.Path(c.swaps[k].second).c_str(), RENAME_EXCHANGE);
        }
      }
      ::_exit(0);
    }
    ::close(stop[0]);
    const test::ProgramResult r = test::FinishOrvalisProgram(run);
    ::close(stop[1]);
    int swapped = 0;
    ASSERT_EQ(::waitpid(swapper, &swapped, 0), swapper);
    ASSERT_TRUE(WIFEXITED(swapped) && WEXITSTATUS(swapped) == 0) << swapped;

    // Nothing private was read, written or removed, nor put anywhere else.
    EXPECT_EQ(EntriesOf(t.Path("home/private")).size(), static_cast<std::size_t>(kFiles));
    for (int i = 0; i < kFiles; ++i) {
      EXPECT_EQ(ReadBytes(t.Path("home/private/" + fileName(i))), secret) << fileName(i);
      EXPECT_EQ(UsersStat(t.Path("home/private/" + fileName(i))).st_uid, kVictim);
    }
    int failedLines = 0;
    for (const std::string& line : test::OutputLines(r.err)) {
      // A link of the other user in the team's folders is refused as such when it is met.
      const bool known = line.find("another folder than when the file was listed") != std::string::npos ||
                         line.find(": not read through the symbolic link ") != std::string::npos ||
                         line.find("leads to another file than when it was listed") != std::string::npos ||
                         line.find("changed while it was converted") != std::string::npos;
      EXPECT_TRUE(known) << line;
      ++failedLines;
    }
    EXPECT_EQ(r.exitStatus, failedLines == 0 ? 0 : 1) << r.err;
    int unconverted = 0;
    for (const std::string& name : EntriesOf(t.Path("team/d"))) {
      EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
      EXPECT_EQ(name.find(".orvalis-old-"), std::string::npos) << name;
      if (S_ISLNK(UsersStat(t.Path("team/d/" + name)).st_mode)) continue;  // the other user's links
      const std::string bytes = ReadBytes(t.Path("team/d/" + name));
      EXPECT_EQ(bytes.find("PRIVATE"), std::string::npos) << name;
      EXPECT_EQ(bytes.find(std::string("P\0R\0I", 5)), std::string::npos) << name;
      if (!c.namesKept || name[0] == '.' || name == "link.txt") continue;
      EXPECT_TRUE(bytes == listed || bytes == converted) << name;
      if (bytes == listed) {
        ++unconverted;
        EXPECT_NE(r.err.find(name), std::string::npos) << name << " is not converted, and no line says why";
      }
      EXPECT_EQ(UsersStat(t.Path("team/d/" + name)).st_uid, kVictim) << name;
    }
    if (c.namesKept) {
      EXPECT_EQ(unconverted, failedLines) << r.err;
    }
    std::printf("%s: %d of %d files refused\n", c.name.c_str(), failedLines, kFiles);
  }
}

}  // namespace batch_users_test
}  // namespace orv
