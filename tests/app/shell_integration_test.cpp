// The desktop ties: Exec lines, file associations, links and automatic start, all inside a
// temporary home whose foreign files must survive untouched.
#include "app/shell_integration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/scoped_env.h"
#include "common/test_util.h"

namespace orv {
namespace shell_integration_test {

using test::Hex;
using test::ReadBytes;

// Runs the desktop integration calls against real files in a temporary home and system tree, then
// compares the resulting bytes, paths and return values. The first tests need no files: they join
// arguments into an Exec line and split it again. The others use a fixture that supplies a program
// file and records tool calls and messages through two hooks. Each of them plants foreign files
// where it needs them, makes a change, and reads it back through both the query calls and the raw
// files. The existence check uses lstat, so a link whose target is gone still counts as present.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

TEST(DesktopExecLine, QuotesReservedCharactersAndEscapesTheValue) {
  struct Case {
    const char* what;
    TStrArray args;
    const char* fieldCode;
    const char* expected;  // as the file holds it
  };
  // Two escaping layers are stacked here. Quoting turns a double quote in an argument into
  // backslash-quote, and the file's string layer then doubles that backslash, so the file holds
  // two backslashes and the quote. A backslash becomes two, then four. A line break is untouched
  // by quoting and only the string layer writes it, as a single backslash and n.
  const Case cases[] = {
      {"plain path", {"/usr/bin/orvalis"}, "", "/usr/bin/orvalis"},
      {"blank in path, plain argument", {"/opt/my apps/orvalis", "-tray"}, "", "\"/opt/my apps/orvalis\" -tray"},
      {"field code stays unquoted", {"/usr/bin/orvalis"}, "%f", "/usr/bin/orvalis %f"},
      {"percent doubled", {"/x/100%"}, "", "/x/100%%"},
      {"quote, dollar, backtick, backslash", {"/p/a\"b$c`d\\e"}, "", "\"/p/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\""},
      {"empty argument", {"/x", ""}, "", "/x \"\""},
      {"line break in a name", {"/x/a\nb"}, "", "\"/x/a\\nb\""},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecLine(c.args, c.fieldCode), c.expected) << c.what;
}

TEST(DesktopExecLine, SplitGivesBackWhatWasJoined) {
  // Each sample stresses something the splitter must undo: blanks, both escaping layers, a doubled
  // percent, reserved characters, multi-byte UTF-8, control characters, and an empty last argument
  // that must not get lost.
  const TStrArray samples[] = {
      {"/usr/bin/orvalis"},
      {"/opt/my apps/orvalis", "-tray", "a b"},
      {"/p/a\"b$c`d\\e", "100%", "#;|&<>()*?~'"},
      {"/x/\xC3\xA4\xE2\x82\xAC", " lead", "tab\there", "line\nbreak", ""},
  };
  for (const TStrArray& args : samples) {
    const std::string line = DesktopExecLine(args);
    EXPECT_EQ(SplitDesktopExecLine(line), args) << Hex(line);
  }
  // A field code comes back as an argument of its own, while a doubled percent, as in the joined
  // form of 100%, comes back as one percent sign.
  EXPECT_EQ(SplitDesktopExecLine("/x %f"), (TStrArray{"/x", "%f"}));
  // A malformed line yields an empty array, not the arguments read so far.
  EXPECT_TRUE(SplitDesktopExecLine("\"/x y").empty()) << "unbalanced quote";
}

class ShellIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.tree.Ok());
    // The blank in the folder name forces quoting in every Exec line built from this path. The
    // file has to exist, because creating a shortcut to a missing program is refused.
    program = home.tree.File("prog dir/orvalis", "#!/bin/sh\n");
    ShellToolHook = [this](const TStrArray& argv) { tools.push_back(argv); };
    ShellMessageHook = [this](const std::string&, const std::string& text) { messages.push_back(text); };
  }
  // Both hooks outlive the fixture and their lambdas hold its address, so leaving them set would
  // let a later call write into a destroyed object.
  void TearDown() override {
    ShellToolHook = nullptr;
    ShellMessageHook = nullptr;
  }
  // The last argument decides the names on disk: lower-cased and with dots turned into hyphens, it
  // gives halvernsoft-orvalis-settings for the package and the entry, and the same after
  // application/x- for the type.
  bool Associate(const char* ext) {
    return CreateFileAssociation(ext, "Orvalis Settings", program, true, "", "%1", "Halvernsoft.Orvalis.Settings");
  }

  test::TempXdgHome home;
  std::string program;
  // Argument lists of the tools, in the order they were called.
  std::vector<TStrArray> tools;
  TStrArray messages;
};

TEST_F(ShellIntegrationTest, AssociationIsMadeFoundAndRemovedLeavingForeignEntriesAlone) {
  // The default group comes last on purpose: the new line then lands at the very end, so the
  // expected file is simply this text plus one line.
  const std::string foreignList =
      "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\ntext/plain=editor.desktop;\n";
  const std::string foreignEntry = "[Desktop Entry]\nType=Application\nName=Editor\nExec=/usr/bin/editor %f\n";
  home.tree.File("home/.config/mimeapps.list", foreignList);
  home.tree.File("home/.local/share/applications/editor.desktop", foreignEntry);
  EXPECT_EQ(GetAssociatedProgram("ovs"), std::nullopt);

  ASSERT_TRUE(Associate("OVS"));
  const std::string package = home.Data("mime/packages/halvernsoft-orvalis-settings.xml");
  const std::string entry = home.Data("applications/halvernsoft-orvalis-settings.desktop");
  EXPECT_NE(ReadBytes(package).find("<glob pattern=\"*.ovs\"/>"), std::string::npos) << ReadBytes(package);
  EXPECT_NE(ReadBytes(entry).find("MimeType=application/x-halvernsoft-orvalis-settings;\n"), std::string::npos);
  // The "%1" passed in by Associate is written as the field code %f, outside the quotes around the
  // program.
  EXPECT_NE(ReadBytes(entry).find("Exec=\"" + program + "\" %f\n"), std::string::npos) << ReadBytes(entry);
  EXPECT_EQ(ReadBytes(home.Config("mimeapps.list")),
            foreignList + "application/x-halvernsoft-orvalis-settings=halvernsoft-orvalis-settings.desktop;\n");
  for (const char* spelling : {"ovs", ".ovs", "OvS"}) EXPECT_EQ(GetAssociatedProgram(spelling), program) << spelling;
  // Must be fatal, since front() on an empty vector is undefined.
  ASSERT_FALSE(tools.empty());
  EXPECT_EQ(tools.front(), (TStrArray{"update-mime-database", home.Data("mime")}));

  // Associating again changes nothing.
  ASSERT_TRUE(Associate("ovs"));
  EXPECT_EQ(ReadBytes(home.Config("mimeapps.list")),
            foreignList + "application/x-halvernsoft-orvalis-settings=halvernsoft-orvalis-settings.desktop;\n");

  EXPECT_TRUE(DeleteFileAssociation(".OVS", true));
  EXPECT_FALSE(Exists(package));
  EXPECT_FALSE(Exists(entry));
  // Removal has to restore the list byte for byte, not merely drop the association.
  EXPECT_EQ(ReadBytes(home.Config("mimeapps.list")), foreignList);
  EXPECT_EQ(ReadBytes(home.Data("applications/editor.desktop")), foreignEntry);
  EXPECT_EQ(GetAssociatedProgram("ovs"), std::nullopt);
  EXPECT_FALSE(DeleteFileAssociation("ovs", true)) << "nothing left to delete";
}

TEST_F(ShellIntegrationTest, ForeignAssociationIsReportedAndNeverDeleted) {
  home.tree.File("home/.local/share/mime/globs2", "# globs\n50:application/x-foo:*.foo\n");
  const std::string viewer = "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"/opt/the viewer/v\" %U\n";
  // The entry sits in the system data folder while the list naming it is in the home, so the
  // lookup has to search across both.
  home.tree.File("sys/share/applications/viewer.desktop", viewer);
  home.tree.File("sys/share/applications/noexec.desktop", "[Desktop Entry]\nType=Application\nName=N\n");
  const std::string list = "[Default Applications]\napplication/x-foo=missing.desktop;viewer.desktop;\n";
  home.tree.File("home/.config/mimeapps.list", list);

  EXPECT_EQ(MimeTypeOfExtension("FOO"), "application/x-foo");
  EXPECT_EQ(GetAssociatedProgram("foo"), "/opt/the viewer/v") << "a missing entry is skipped";
  // Found but not ours, so the deletion is refused and the list stays as it was.
  EXPECT_FALSE(DeleteFileAssociation("foo", true));
  EXPECT_EQ(ReadBytes(home.Config("mimeapps.list")), list);

  // An entry without a command counts as found, with an empty program.
  home.tree.File("sys/xdg/mimeapps.list", "[Default Applications]\napplication/x-bar=noexec.desktop;\n");
  // The home list has no line for this type, so the answer must come from the system list. The
  // empty string means found without a command, unlike nullopt, which means no association.
  home.tree.File("sys/share/mime/globs2", "50:application/x-bar:*.bar\n");
  EXPECT_EQ(GetAssociatedProgram("bar"), "");

  // Taking the extension over leaves the viewer's entry; removing ours gives it back.
  ASSERT_TRUE(CreateFileAssociation("foo", "Foo", program, false, "", "%1", "Halvernsoft.Orvalis.Foo"));
  EXPECT_EQ(GetAssociatedProgram("foo"), program);
  EXPECT_TRUE(DeleteFileAssociation("foo", false));
  EXPECT_EQ(GetAssociatedProgram("foo"), "/opt/the viewer/v");
  EXPECT_EQ(ReadBytes(home.SysData("applications/viewer.desktop")), viewer);
}

// Both extensions carry the same identifier and therefore share one type and one desktop entry.
// Deleting the entry along with the first extension would break the second.
TEST_F(ShellIntegrationTest, TwoExtensionsShareOneTypeUntilTheLastGoes) {
  ASSERT_TRUE(Associate("ovs"));
  ASSERT_TRUE(Associate("ovx"));
  EXPECT_TRUE(DeleteFileAssociation("ovs", false));
  EXPECT_EQ(GetAssociatedProgram("ovs"), std::nullopt);
  EXPECT_EQ(GetAssociatedProgram("ovx"), program);
  EXPECT_TRUE(DeleteFileAssociation("ovx", false));
  EXPECT_EQ(GetAssociatedProgram("ovx"), std::nullopt);
  EXPECT_FALSE(Exists(home.Data("applications/halvernsoft-orvalis-settings.desktop")));
}

TEST_F(ShellIntegrationTest, ForeignFilesInTheWayAreNotReplaced) {
  const std::string foreign = "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/other\n";
  // This is exactly the name Associate would write to, so a matching name alone must not be taken
  // as proof of ownership.
  home.tree.File("home/.local/share/applications/halvernsoft-orvalis-settings.desktop", foreign);
  EXPECT_FALSE(Associate("ovs"));
  EXPECT_EQ(ReadBytes(home.Data("applications/halvernsoft-orvalis-settings.desktop")), foreign);
  EXPECT_FALSE(Exists(home.Data("mime/packages"))) << "nothing written before the refusal";

  home.tree.File("home/.local/share/applications/Orvalis-open-with.desktop", foreign);
  // Existence goes by the file being there, whoever made it; creating and deleting also depend on
  // whose it is.
  EXPECT_TRUE(ShortcutExists("Orvalis", slSendTo, ""));
  EXPECT_FALSE(CreateShortcut(program, "", "Orvalis", "", "", slSendTo));
  EXPECT_FALSE(DeleteShortcut("Orvalis", slSendTo, ""));
  EXPECT_EQ(ReadBytes(home.Data("applications/Orvalis-open-with.desktop")), foreign);
  // The refusals in this test produce one message in total; the count does not tell which call
  // gave it.
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ShellIntegrationTest, OpenWithEntryOffersTheProgramForEveryFileAndFolder) {
  const std::string path = GetShortcutPath("Orvalis", slSendTo, "");
  EXPECT_EQ(path, home.Data("applications/Orvalis-open-with.desktop"));
  EXPECT_FALSE(ShortcutExists("Orvalis", slSendTo, ""));
  ASSERT_TRUE(CreateShortcut(program, "", "Orvalis", "", "", slSendTo));
  const std::string text = ReadBytes(path);
  // %F accepts a list of files, whereas the %f used for associations passes a single one.
  EXPECT_EQ(DesktopEntryValue(text, "Exec"), "\"" + program + "\" %F");
  EXPECT_EQ(DesktopEntryValue(text, "Name"), "Orvalis");
  // In the shared MIME rules every ordinary file type descends from application/octet-stream and
  // text types from text/plain; folders need inode/directory.
  EXPECT_EQ(DesktopEntryValue(text, "MimeType"), "application/octet-stream;text/plain;inode/directory;");
  EXPECT_TRUE(ShortcutExists("Orvalis", slSendTo, ""));
  EXPECT_TRUE(DeleteShortcut("Orvalis", slSendTo, ""));
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(DeleteShortcut("Orvalis", slSendTo, "")) << "absent counts as removed";
}

TEST_F(ShellIntegrationTest, LinkLocationsAndTheirFailures) {
  home.tree.File("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  // A slash in the name would otherwise point into a subfolder, so "A/B" becomes A_B.
  EXPECT_EQ(GetShortcutPath("A/B", slDesktop, ""), home.tree.Path("home/Schreibtisch/A_B.desktop"));
  EXPECT_EQ(GetShortcutPath("A", slStartup, ""), home.Config("autostart/A.desktop"));
  EXPECT_EQ(GetShortcutPath("A", slGivenFolder, home.tree.Path("x")), home.tree.Path("x/A.desktop"));
  // The value 9 stands for a location outside the known ones. An empty path is the common answer
  // for every place that cannot be written.
  for (const TShortcutLocation location : {slAllUsersDesktop, slAllUsersStartup, static_cast<TShortcutLocation>(9)})
    EXPECT_EQ(GetShortcutPath("A", location, ""), "") << location;
  EXPECT_EQ(GetShortcutPath("", slStartup, ""), "");

  EXPECT_FALSE(CreateShortcut(program, "", "A", "", "", slAllUsersDesktop));
  EXPECT_FALSE(CreateShortcut(home.tree.Path("missing"), "", "A", "", "", slStartup));
  // Comparing the whole list also proves that the path queries above reported nothing.
  EXPECT_EQ(messages, (TStrArray{"Could not locate directory.", home.tree.Path("missing") + " not found."}));

  ASSERT_TRUE(CreateShortcut(program, "-tray", "A", "Starts it", "", slDesktop));
  struct stat st {};
  ASSERT_EQ(::stat(GetShortcutPath("A", slDesktop, "").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR) << "a desktop launcher must be executable";
  EXPECT_EQ(DesktopEntryValue(ReadBytes(GetShortcutPath("A", slDesktop, "")), "Comment"), "Starts it");
}

TEST_F(ShellIntegrationTest, AutoStartEntryKeepsItsParameters) {
  struct Case {
    const char* parameters;
    const char* readBack;
  };
  // Parameters are split and joined again, so the third case loses its outer blanks and its double
  // blank shrinks to one.
  for (const Case c : {Case{"", ""}, Case{"-tray", "-tray"}, Case{" -a  -b ", "-a -b"}}) {
    ASSERT_TRUE(ChangeAutoStartEntry("Orvalis", program, c.parameters, false, false)) << c.parameters;
    // A non-empty start value shows that an empty result was really assigned.
    std::string parameters = "x";
    EXPECT_TRUE(GetAutoStartEntry("Orvalis", program, false, parameters));
    EXPECT_EQ(parameters, c.readBack);
    // An entry of the right name does not count when it starts another program.
    EXPECT_FALSE(GetAutoStartEntry("Orvalis", "/other/program", false, parameters));
  }
  EXPECT_TRUE(ShortcutExists("Orvalis", slStartup, ""));
  EXPECT_TRUE(ChangeAutoStartEntry("Orvalis", program, "", true, false));
  EXPECT_FALSE(Exists(home.Config("autostart/Orvalis.desktop")));
  EXPECT_TRUE(ChangeAutoStartEntry("Orvalis", program, "", true, false)) << "absent counts as removed";
  EXPECT_FALSE(ChangeAutoStartEntry("", program, "", false, false));
}

TEST_F(ShellIntegrationTest, AllUsersAutoStartIsReadButNeverWritten) {
  EXPECT_FALSE(ChangeAutoStartEntry("Orvalis", program, "", false, true));
  EXPECT_TRUE(ChangeAutoStartEntry("Orvalis", program, "", true, true)) << "nothing of the system's to remove";
  EXPECT_TRUE(DeleteShortcut("Orvalis", slAllUsersStartup, ""));
  EXPECT_FALSE(CreateShortcut(program, "", "Orvalis", "", "", slAllUsersStartup));
  // A refused creation must not even leave the folder behind.
  EXPECT_FALSE(Exists(home.SysConfig("autostart")));

  const std::string system = "[Desktop Entry]\nType=Application\nName=O\nExec=\"" + program + "\" -tray\n";
  home.tree.File("sys/xdg/autostart/Orvalis.desktop", system);
  std::string parameters;
  EXPECT_TRUE(GetAutoStartEntry("Orvalis", program, true, parameters));
  EXPECT_EQ(parameters, "-tray");
  EXPECT_TRUE(ShortcutExists("Orvalis", slAllUsersStartup, ""));
  // The same removal succeeded while no system entry existed; now one stays in place, so the
  // result must be false.
  EXPECT_FALSE(ChangeAutoStartEntry("Orvalis", program, "", true, true));
  EXPECT_FALSE(DeleteShortcut("Orvalis", slAllUsersStartup, ""));
  EXPECT_EQ(ReadBytes(home.SysConfig("autostart/Orvalis.desktop")), system);
}

TEST(ShellIntegration, NoRightsAreNeededForTiesOfTheUser) {
  EXPECT_TRUE(EnsureRunningAsAdmin("-wait750"));
}

}  // namespace shell_integration_test
}  // namespace orv
