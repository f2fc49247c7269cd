/*
 * Checks how save settings turn a source path into a target path. Folder, name and format are set
 * on the container as literal text, as patterns such as %name% or as <keep>; GetTargetFileName
 * combines them with the source path, writes its second argument and returns whether a target
 * could be given. Changes by the user go through the UserEdit and UserSet methods, which raise
 * OnChange, while the plain setters stay silent. The language test also switches the texts that
 * Lang returns, so it loads English again at its end for the tests that run after it.
 */
#include "settingsui/save_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "i18n/lang.h"

namespace orv {
namespace save_settings_test {

// A fresh folder under /tmp, removed with the object.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/orv_save_XXXXXX";
    // On failure path_ stays empty; tests assert on that before they build paths from it, as
    // "/gone" would otherwise lie at the file system root.
    if (mkdtemp(name)) path_ = name;
  }
  ~TempDir() {
    // The overload with an error code reports a failed removal there instead of throwing, which a
    // destructor must not do.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(SaveSettings, DefaultsMakeANewFileBesideTheSource) {
  TSaveSettingsContainer s;
  EXPECT_EQ(s.ValFolder(), "<keep>");
  EXPECT_EQ(s.ValName(), "%name%-1");
  EXPECT_EQ(s.ValFormat(), "<keep>");
  EXPECT_FALSE(s.OptOverwriteFile());
  std::string target;
  // <keep> takes the folder /A and the extension txt from the source, and %name% becomes "text",
  // which gives text-1.
  EXPECT_TRUE(s.GetTargetFileName("/A/text.txt", target, false));
  EXPECT_EQ(target, "/A/text-1.txt");
}

TEST(SaveSettings, ProgramProfileOffersTextFormats) {
  TSaveSettingsContainer s;
  s.SetAllowCustomFormat(false);
  // The profile decides about custom formats itself and overrides the false set just before.
  s.SetStorageProfile(spTextDefFromFile);
  EXPECT_TRUE(s.AllowCustomFormat());
  EXPECT_EQ(s.FolderItems(),
            (TStrArray{"<keep>", "%folder%/new", "%folder%/%yyyy%-%mm%-%tt%", "%folder%/%date%/%time%"}));
  EXPECT_EQ(s.NameItems().size(), 11u);
  EXPECT_EQ(s.NameItems()[1], "%name%-1");
  EXPECT_EQ(s.FormatItems(), (TStrArray{"<keep>", "TXT", "DAT"}));
  EXPECT_EQ(s.ValFolder(), "<keep>");
  EXPECT_EQ(s.ValName(), "%name%-1");
  EXPECT_EQ(s.ValFormat(), "<keep>");

  TSaveSettingsContainer images;
  images.SetStorageProfile(spImgAllNew);
  EXPECT_FALSE(images.AllowCustomFormat());
  // Without folder suggestions the folder value still works as <keep>, as the target below stays
  // in /in.
  EXPECT_TRUE(images.FolderItems().empty());
  EXPECT_EQ(images.NameItems(), (TStrArray{"%yyyy%-%mm%-%tt%", "%hh%-%ii%-%ss%", "%date% %time%"}));
  EXPECT_EQ(images.FormatItems().size(), 29u);
  EXPECT_EQ(images.ValFormat(), "JPG - JPEG-Image");
  EXPECT_EQ(images.ValName(), "%name%-1");  // nothing selected
  std::string target;
  EXPECT_TRUE(images.GetTargetFileName("/in/a.png", target, false));
  // The extension comes from the part of the format caption before " - ", in lower case: "JPG -
  // JPEG-Image" gives .jpg.
  EXPECT_EQ(target, "/in/a-1.jpg");

  TSaveSettingsContainer documents;
  documents.SetStorageProfile(spTextDocImgSpreadsheetDefFromFile);
  EXPECT_EQ(documents.FormatItems(),
            (TStrArray{"<keep>", "TXT", "DAT", "DOCX", "ODT", "XLSX", "ODS", "JPG", "PNG", "BMP"}));
  // Choosing spCustom leaves the current profile in place.
  documents.SetStorageProfile(spCustom);
  EXPECT_EQ(documents.StorageProfile(), spTextDocImgSpreadsheetDefFromFile);
}

TEST(SaveSettings, UserEditsRaiseOnChangeSettersDoNot) {
  TSaveSettingsContainer s;
  int changes = 0;
  s.OnChange = [&](TSaveSettingsContainer&) { ++changes; };
  s.SetValFolder("/out");
  s.SetOptDeleteOriginalFile(true);
  EXPECT_EQ(changes, 0);
  s.UserEditFormat("JPG - JPEG-Image");
  // The user picks a caption from the list, but only its leading format name is kept.
  EXPECT_EQ(s.ValFormat(), "JPG");
  s.UserEditName("%name%");
  s.UserSetOverwrite(false);
  s.UserSetOption(TSaveSettingsOption::KeepDateOfOriginalFile, true);
  // Four user calls give four events, including UserSetOverwrite(false), which sets the value the
  // option already had.
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(s.OptKeepDateOfOriginalFile());
  std::string target;
  EXPECT_TRUE(s.GetTargetFileName("/in/a.png", target, false));
  EXPECT_EQ(target, "/out/a.jpg");
}

TEST(SaveSettings, OverwriteModeReturnsTheSource) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  TSaveSettingsContainer s;
  s.SetValFolder("");
  s.SetOptOverwriteFile(true);
  // The folder "gone" does not exist yet, so finding it afterwards proves that the call made it.
  const std::string source = dir.Path() + "/gone/f.txt";
  std::string target;
  EXPECT_TRUE(s.GetTargetFileName(source, target, false));  // the check runs in overwrite mode
  EXPECT_EQ(target, source);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/gone"));
  // Without the radio buttons the panel always writes new files.
  s.SetShowOverwriteFile(false);
  // The folder was emptied above; <keep> brings back the source's own folder for the new file.
  s.SetValFolder("<keep>");
  EXPECT_TRUE(s.GetTargetFileName(source, target, false));
  EXPECT_EQ(target, dir.Path() + "/gone/f-1.txt");
}

TEST(SaveSettings, CheckCreatesTheMissingFolder) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  TSaveSettingsContainer s;
  s.SetValFolder(dir.Path() + "/Out/New:1");
  std::string target;
  // With the check off, the path is only worked out and nothing is made on disk.
  EXPECT_TRUE(s.GetTargetFileName("/in/a.txt", target, false));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/Out"));
  EXPECT_TRUE(s.GetTargetFileName("/in/a.txt", target, true));
  EXPECT_EQ(target, dir.Path() + "/Out/New:1/a-1.txt");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/Out/New:1"));
  // A folder that cannot be made: below a file.
  std::ofstream(dir.Path() + "/file") << "x";
  s.SetValFolder(dir.Path() + "/file/sub");
  EXPECT_FALSE(s.GetTargetFileName("/in/a.txt", target, true));
  // With folder creation switched off, the same impossible folder is accepted, because nothing
  // tries to make it.
  s.CreateFolderIfNotExists = false;
  EXPECT_TRUE(s.GetTargetFileName("/in/a.txt", target, true));
}

TEST(SaveSettings, InvalidTargetNameIsReportedWithAndWithoutCheck) {
  TSaveSettingsContainer s;
  // The pattern takes the third word of the source name: "a" has none, so no name is left and the
  // call fails, while "a b c" gives "c".
  s.SetValName("%name,word3%");
  std::string target;
  EXPECT_FALSE(s.GetTargetFileName("/in/a.txt", target, false));
  EXPECT_FALSE(s.GetTargetFileName("/in/a.txt", target, true));
  EXPECT_TRUE(s.GetTargetFileName("/in/a b c.txt", target, false));
  EXPECT_EQ(target, "/in/c.txt");
}

TEST(SaveSettings, NumbersSubFoldersAndRunTime) {
  TSaveSettingsContainer s;
  s.SetValFolder("/out/%date%");
  s.SetValName("%abs0num%");
  s.OptKeepSubDirs = true;
  // Only the leading base folder is cut off: /in/x/in/a.TXT leaves x/in, and the second "in"
  // survives. The number 7 is padded to the width of the count 120, giving 007.
  s.FileInfoBaseDir = "/in";
  s.FileInfoFileNumber = 7;
  s.FileInfoFileCount = 120;
  TDateTime t = 0;
  // The last millisecond of a leap day must still give 2020-02-29; rounding up would move the
  // folder to March.
  ASSERT_TRUE(TryEncodeDateTime({2020, 2, 29, 23, 59, 59, 999}, t));
  s.BeginRun(t);
  std::string target;
  EXPECT_TRUE(s.GetTargetFileName("/in/x/in/a.TXT", target, false));
  EXPECT_EQ(target, "/out/2020-02-29/x/in/007.txt");
}

TEST(SaveSettings, ValuesFromOnePath) {
  // A path without an extension, or an empty one, is refused as a whole: "/out/report" does not
  // even set the folder. A bare file name keeps <keep> as folder, and a file in the root gets "/"
  // rather than an empty folder.
  struct Case {
    const char* path;
    bool result;
    const char* folder;
    const char* name;
    const char* format;
  } const cases[] = {
      {"/out/%name%.txt", true, "/out", "%name%", "txt"},
      {"report.txt", true, "<keep>", "report", "txt"},
      {"/out/report", false, "<keep>", "%name%-1", "<keep>"},
      {"", false, "<keep>", "%name%-1", "<keep>"},
      {"/r.csv", true, "/", "r", "csv"},
  };
  for (const Case& c : cases) {
    TSaveSettingsContainer s;
    EXPECT_EQ(s.SetValuesFromPath(c.path), c.result) << c.path;
    EXPECT_EQ(s.ValFolder(), c.folder) << c.path;
    EXPECT_EQ(s.ValName(), c.name) << c.path;
    EXPECT_EQ(s.ValFormat(), c.format) << c.path;
  }
}

TEST(SaveSettings, ResetLeavesHiddenOptions) {
  TSaveSettingsContainer s;
  s.SetValName("x");
  s.SetOptDeleteOriginalFile(true);
  s.SetOptOpenFileAfterCreating(true);
  // A hidden option is out of the user's reach, so the reset keeps its value, while the visible
  // one goes back to false.
  s.SetShowOption(TSaveSettingsOption::DeleteOriginalFile, false);
  s.ResetToDefaults();
  EXPECT_EQ(s.ValName(), "%name%-1");
  EXPECT_TRUE(s.OptDeleteOriginalFile());
  EXPECT_FALSE(s.OptOpenFileAfterCreating());
}

TEST(SaveSettings, FormatCaption) {
  EXPECT_EQ(FormatCaptionText(capFormat, "Format", "File Extension", "Extension"), "Format:");
  EXPECT_EQ(FormatCaptionText(capFileExtension, "Format", "File Extension", "Extension"), "File Extension:");
  EXPECT_EQ(FormatCaptionText(capFormatAndFileExt, "Format", "File Extension", "Extension"), "Format/File Extension:");
  // The short text replaces a long one: 21 characters are too many here, while the 17 in the next
  // check still fit.
  EXPECT_EQ(FormatCaptionText(capFileExtension, "Format", "Dateinamenerweiterung", "Endung"), "Endung:");
  EXPECT_EQ(FormatCaptionText(capFileExtension, "F", "12345678901234567", "short"), "12345678901234567:");
}

TEST(SaveSettingsSpr, PatternsShownInTheLanguage) {
  LoadLanguage(kLangIdDE);
  TSaveSettingsContainerSpr s;
  s.CaptionFormatSpr = capFileExtension;
  s.SetStorageProfile(spTextDefFromFile);
  s.SetLanguage(kLangIdDE);
  EXPECT_EQ(s.FolderItems()[0], "<beibehalten>");
  EXPECT_EQ(s.FolderItems()[1], "%ordner%/neu");
  EXPECT_EQ(s.NameItems()[7], "%jjjj%-%mm%-%tt%");
  EXPECT_EQ(s.ValFolder(), "<beibehalten>");
  EXPECT_EQ(s.Captions().Folder, Lang(307) + ":");
  EXPECT_EQ(s.Captions().Format, FormatCaptionText(capFileExtension, Lang(358), Lang(362), Lang(363)));
  EXPECT_EQ(s.Captions().SaveAsNewFile, Lang(664) + ":");
  EXPECT_EQ(s.Captions().OverwriteFile, Lang(666));
  // Any spelling gives the same output path.
  s.SetValFolder("%ordner%/neu");
  std::string target;
  EXPECT_TRUE(s.GetTargetFileName("/in/a.txt", target, false));
  EXPECT_EQ(target, "/in/neu/a-1.txt");
  s.SetLanguage(kLangIdES);
  EXPECT_EQ(s.ValFolder(), "%carpeta%/nuevo");
  // With this off, only the placeholder follows the language, so %carpeta% becomes %dossier% but
  // the Spanish "nuevo" stays.
  s.TranslateSuggestionDirNew = false;
  s.SetLanguage(kLangIdFR);
  EXPECT_EQ(s.ValFolder(), "%dossier%/nuevo");
  EXPECT_EQ(s.TranslateForDisplay("", kLangIdDE), "");
  s.SetLanguage(kLangIdEN);
  s.ResetToDefaults();
  EXPECT_EQ(s.ValFolder(), "<keep>");
  LoadLanguage(kLangIdEN);
}

}  // namespace save_settings_test
}  // namespace orv
