// The folder dialog: the folder chosen in the tree or typed into the path edit and the
// filters set in its column are in the properties after OK; the frame shows what the mode
// asks for, expands for the filters and keeps its collapsed bounds.
#include "filesearch/widgets/dir_select_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <vector>

#include "app/main_setup.h"
#include "app/prog_obj.h"
#include "batch_search.h"
#include "controls/accessible.h"
#include "controls/buttons.h"
#include "controls/collapsible_panel.h"
#include "controls/options_panel.h"
#include "controls/qt_env.h"
#include "core/primitives.h"
#include "filelist/file_list.h"
#include "filesearch/temp_tree.h"
#include "filesearch/widgets/dir_tree_view.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"
#include "settingsui/save_settings.h"

namespace orv {
namespace dir_select_dialog_test {

// gtest makes a new fixture object for every test, so each one works on its own temporary folder
// tree holding a/b/f.txt and a/c/g.txt. The texts are loaded once, in English, and tests that
// switch the language switch it back at their end.
class DirSelectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    static const bool once = (InitProgramTexts(), LoadLanguage(kLangIdEN), true);
    (void)once;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a tree that
    // could not be created.
    ASSERT_TRUE(tree.Ok());
    tree.File("a/b/f.txt", "x");
    tree.File("a/c/g.txt", "x");
  }
  // Finds a widget of the form by object name and casts it to the wanted type. An unknown name and
  // a wrong type both give null and a recorded failure that names the child, so use findChild
  // directly to check that something is absent.
  template <class T = QWidget>
  static T* Child(QDialog& form, const char* name) {
    // Our widgets have no meta-object of their own: find by name, then cast.
    T* child = dynamic_cast<T*>(form.findChild<QWidget*>(QString::fromLatin1(name)));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  test::TempTree tree;
};

// Runs the same steps once with OK and once with Cancel. Only the result of Execute differs, as
// the properties are updated while the form is open.
TEST_F(DirSelectDialogTest, ChosenFolderAndFiltersComeBackAfterOk) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    TDirSelectDialog dialog(true);
    dialog.InitialDir = tree.Path("a");
    // A period the date editor has no entry for, so this also proves that the column hands such a
    // text back unchanged. Having a filter set makes the dialog open with its column expanded.
    dialog.Filters.FilterFileDateModified = "last-2-weeks";
    // OnShow is where a test plays the user: it runs inside Execute, while the widgets exist, and
    // has to close the form itself because no one else will.
    dialog.OnShow = [&](QDialog& form) {
      auto* view = Child<TDirTreeView>(form, "tree");
      EXPECT_EQ(view->SelectedPath(), tree.Path("a"));
      EXPECT_TRUE(view->SelectPath(tree.Path("a/b")));
      // Selecting in the tree updates the path edit at once, without waiting for OK.
      EXPECT_EQ(Child<QLineEdit>(form, "path")->text().toStdString(), tree.Path("a/b"));
      QTest::keyClicks(Child<TFilterColumn>(form, "filters")->NameEdit(), "report");
      Child<QPushButton>(form, ok ? "ok" : "cancel")->click();
    };
    EXPECT_EQ(dialog.Execute(), ok);
    // The properties follow the edits; a caller reads them only after OK.
    EXPECT_EQ(dialog.SelectedDir, tree.Path("a/b"));
    EXPECT_EQ(dialog.SelectedDirs, std::vector<std::string>{tree.Path("a/b")});
    EXPECT_EQ(dialog.Filters.FilterNameStr, "report");
    EXPECT_EQ(dialog.Filters.FilterFileDateModified, "last-2-weeks");
  }
}

// The captions its caller gives for the date sections and the level labels; the top
// search-subfolders box follows its state however it changed (a screen reader's toggle too).
TEST_F(DirSelectDialogTest, CallersCaptionsAndTheSubfoldersToggle) {
  TDirSelectDialog dialog(true);
  dialog.InitialDir = tree.Path("a");
  dialog.StrCreated = "Erstellt";
  // UTF-8 bytes of the umlaut. A hex escape takes in every hex digit that follows, and this one
  // ends properly because "n" is not one.
  dialog.StrModified = "Ge\xC3\xA4ndert";
  dialog.StrAccessed = "Zugegriffen";
  dialog.StrCheckFolderNames_PathLevels = "Pfadebenen:";
  dialog.StrAddOnlyFiles_FolderLevels = "Ordnerebenen:";
  // Filled while the form is open and compared after Execute, since the sections and labels belong
  // to the form.
  std::vector<std::string> sections, labels;
  bool columnBox = true;
  dialog.OnShow = [&](QDialog& form) {
    auto* column = Child<TFilterColumn>(form, "filters");
    for (const auto section : {TFilterColumn::secCreated, TFilterColumn::secModified, TFilterColumn::secAccessed})
      sections.push_back(column->Section(section)->Caption());
    // Only labels ending in a colon are collected, which is why both level captions above are
    // given one.
    for (QLabel* label : column->findChildren<QLabel*>())
      if (label->text().endsWith(':')) labels.push_back(label->text().toStdString());
    // Toggles the box through the accessibility interface instead of a mouse click. The state has
    // to reach the box in the column and the filters on this way as well.
    EXPECT_TRUE(test::AccessibleToggle(Child<TCheckBoxML>(form, "subdirs")));
    columnBox = column->SubDirsBox()->isChecked();
    Child<QPushButton>(form, "ok")->click();
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(sections, (std::vector<std::string>{"Erstellt", "Ge\xC3\xA4ndert", "Zugegriffen"}));
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Pfadebenen:"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Ordnerebenen:"), labels.end());
  // The box starts checked, so one toggle must turn the option off in both places.
  EXPECT_FALSE(dialog.Filters.SearchSubDirs);
  EXPECT_FALSE(columnBox);
}

// Every caption property a caller sets shows in the dialog: in the window title, on the
// buttons and boxes, as a section caption, label, placeholder, hint or menu item.
TEST_F(DirSelectDialogTest, EveryCaptionPropertyShows) {
  TDirSelectDialog dialog(true);
  // These switches make the dialog build the optional parts, the file types and the text and
  // binary options. Without them, their captions would have no widget to show on.
  dialog.Filters.ShowFilterFileType = true;
  dialog.Filters.ShowFilterTextFiles = true;
  dialog.Filters.ShowOptionOnlyTextFiles = true;
  dialog.Filters.ShowOptionOnlyBinaryFiles = true;
  dialog.Filters.FilterFileType = "text";
  dialog.FilterOptions = dsfoVisible;
  // Pointers to members let one table drive both the loop that sets the captions and the loop that
  // looks for them. A caption property added to the dialog is tested only once it has a row here.
  const std::pair<const char*, std::string TDirSelectDialog::*> properties[] = {
      {"StrCaption", &TDirSelectDialog::StrCaption},
      {"StrOk", &TDirSelectDialog::StrOk},
      {"StrCancel", &TDirSelectDialog::StrCancel},
      {"StrSearchSubDirs", &TDirSelectDialog::StrSearchSubDirs},
      {"StrFilter", &TDirSelectDialog::StrFilter},
      {"StrOptionen", &TDirSelectDialog::StrOptionen},
      {"StrName", &TDirSelectDialog::StrName},
      {"StrFolderName", &TDirSelectDialog::StrFolderName},
      {"StrExtension", &TDirSelectDialog::StrExtension},
      {"StrFormat", &TDirSelectDialog::StrFormat},
      {"StrFileType", &TDirSelectDialog::StrFileType},
      {"StrPath", &TDirSelectDialog::StrPath},
      {"StrFolderLevel", &TDirSelectDialog::StrFolderLevel},
      {"StrCheckFolderNames_PathLevels", &TDirSelectDialog::StrCheckFolderNames_PathLevels},
      {"StrAddOnlyFiles_FolderLevels", &TDirSelectDialog::StrAddOnlyFiles_FolderLevels},
      {"StrFileSize", &TDirSelectDialog::StrFileSize},
      {"StrMatchCase", &TDirSelectDialog::StrMatchCase},
      {"StrOnlyWholeWords", &TDirSelectDialog::StrOnlyWholeWords},
      {"StrBeginning", &TDirSelectDialog::StrBeginning},
      {"StrEnd", &TDirSelectDialog::StrEnd},
      {"StrXStarts", &TDirSelectDialog::StrXStarts},
      {"StrXEnds", &TDirSelectDialog::StrXEnds},
      {"StrXTotalMatch", &TDirSelectDialog::StrXTotalMatch},
      {"StrIgnoreDiacritics", &TDirSelectDialog::StrIgnoreDiacritics},
      {"StrInterpretAsRegex", &TDirSelectDialog::StrInterpretAsRegex},
      {"StrIncludeHiddenFilesAndFolders", &TDirSelectDialog::StrIncludeHiddenFilesAndFolders},
      {"StrOnlyTextFiles", &TDirSelectDialog::StrOnlyTextFiles},
      {"StrOnlyBinaryFiles", &TDirSelectDialog::StrOnlyBinaryFiles},
      {"StrAsX", &TDirSelectDialog::StrAsX},
      {"StrExample", &TDirSelectDialog::StrExample},
      {"StrNameFilterDesc", &TDirSelectDialog::StrNameFilterDesc},
      {"StrPathFilterDesc", &TDirSelectDialog::StrPathFilterDesc},
      {"StrExtensionFilterDesc", &TDirSelectDialog::StrExtensionFilterDesc},
      {"StrCreated", &TDirSelectDialog::StrCreated},
      {"StrModified", &TDirSelectDialog::StrModified},
      {"StrAccessed", &TDirSelectDialog::StrAccessed},
      {"StrAudioFiles", &TDirSelectDialog::StrAudioFiles},
      {"StrTextFiles", &TDirSelectDialog::StrTextFiles},
      {"StrArchives", &TDirSelectDialog::StrArchives},
      {"StrVideos", &TDirSelectDialog::StrVideos},
      {"StrDocuments", &TDirSelectDialog::StrDocuments},
      {"StrImages", &TDirSelectDialog::StrImages},
      {"StrFonts", &TDirSelectDialog::StrFonts},
      {"StrOthers", &TDirSelectDialog::StrOthers},
      {"StrActivateAll", &TDirSelectDialog::StrActivateAll},
      {"StrDeactivateAll", &TDirSelectDialog::StrDeactivateAll},
      {"StrActivateOnlyThisOption", &TDirSelectDialog::StrActivateOnlyThisOption},
  };
  // "<X>" stays in every text, so that what the column puts in for it shows too.
  for (const auto& [name, field] : properties) dialog.*field = std::string("[") + name + "]<X>";
  // All texts found go into one string, one per line, which is searched after the dialog has
  // closed. Where a caption shows does not matter, only that it does.
  std::string shown;
  dialog.OnShow = [&shown](QDialog& form) {
    const auto add = [&shown](const QString& text) { shown += text.toStdString() + "\n"; };
    add(form.windowTitle());
    for (QWidget* w : form.findChildren<QWidget*>()) {
      add(w->accessibleName());
      add(w->toolTip());
      // The casts are independent tests and not alternatives, because one widget can carry several
      // texts, such as a caption, a hint and an accessible name.
      if (auto* button = dynamic_cast<QAbstractButton*>(w)) add(button->text());
      if (auto* box = dynamic_cast<TCheckBoxML*>(w)) add(QString::fromStdString(box->Caption()));
      if (auto* label = dynamic_cast<QLabel*>(w)) add(label->text());
      if (auto* edit = dynamic_cast<QLineEdit*>(w)) add(edit->placeholderText());
      if (auto* section = dynamic_cast<TCollapsiblePanel*>(w)) add(QString::fromStdString(section->Caption()));
    }
    // Menu items are actions and not widgets, so the loop above does not reach them.
    for (QAction* action : form.findChildren<QAction*>()) add(action->text());
    form.reject();
  };
  (void)dialog.Execute();
  int missing = 0;
  for (const auto& [name, field] : properties) {
    // The closing bracket is part of the search, so "[StrName]" is not found inside
    // "[StrNameFilterDesc]", and one caption cannot stand in for another with a longer name.
    if (shown.find(std::string("[") + name + "]") != std::string::npos) continue;
    // A missing caption does not stop the loop, so a single run names all of them.
    ++missing;
    ADD_FAILURE() << name << " does not show";
  }
  EXPECT_EQ(missing, 0);
}

// The interface texts by number, the title by the mode; the extension hint from two texts;
// the captions no text number names stay English.
TEST_F(DirSelectDialogTest, LanguageAwareDialogTakesTheInterfaceTexts) {
  // German is loaded before the dialogs are constructed, because they take their texts from the
  // current language at that moment. It also makes a caption left in English stand out.
  LoadLanguage(kLangIdDE);
  TDirSelectDialogSpr search(true), plain(false);
  EXPECT_EQ(search.StrCaption, Lang(681));
  EXPECT_EQ(plain.StrCaption, Lang(671));
  const std::pair<std::string TDirSelectDialog::*, int> texts[] = {
      {&TDirSelectDialog::StrOk, 241},          {&TDirSelectDialog::StrCancel, 249},
      {&TDirSelectDialog::StrFilter, 107},      {&TDirSelectDialog::StrOnlyWholeWords, 141},
      {&TDirSelectDialog::StrXTotalMatch, 160}, {&TDirSelectDialog::StrActivateOnlyThisOption, 55},
      {&TDirSelectDialog::StrOthers, 839},      {&TDirSelectDialog::StrOptionen, 27}};
  for (const auto& [field, id] : texts) EXPECT_EQ(search.*field, Lang(id)) << id;
  // The hint is made of two texts on separate lines, with "/" put in for the placeholder of each.
  EXPECT_EQ(search.StrExtensionFilterDesc,
            ReplaceAll(Lang(109), "<X>", "/") + "\r\n" + ReplaceAll(Lang(113), "<X>", "/"));
  EXPECT_EQ(search.StrAsX, "As <X>");
  EXPECT_EQ(search.StrCreated, "Date Created");
  EXPECT_EQ(search.StrNameFilterDesc, "");
  // A caller's caption survives until SetLanguage runs again.
  search.StrOk = "Los";
  EXPECT_EQ(search.StrOk, "Los");
  // SetLanguage overwrites the captions, so a caller who wants its own has to set them after this
  // call.
  search.SetLanguage();
  EXPECT_EQ(search.StrOk, Lang(241));
  LoadLanguage(kLangIdEN);
  // The base class brings its own English captions, while the derived class above reads them by
  // text number.
  const TDirSelectDialog english(true);
  EXPECT_EQ(english.StrCaption, "Add Files from Folder");
  EXPECT_EQ(english.StrOnlyWholeWords, "Only Whole Words");
}

// The default constructor gives the plain mode, whose title differs from that of the search mode.
// The search controls exist but are hidden, while the filter column is not created at all.
TEST_F(DirSelectDialogTest, PlainModeShowsOnlyTheFolderPart) {
  TDirSelectDialog dialog;
  dialog.OnShow = [&](QDialog& form) {
    EXPECT_EQ(form.windowTitle().toStdString(), Lang(671));
    for (const char* shown : {"path", "tree", "ok", "cancel"}) EXPECT_TRUE(Child(form, shown)->isVisible()) << shown;
    for (const char* hidden : {"subdirs", "filter", "reset", "help"})
      EXPECT_FALSE(Child(form, hidden)->isVisible()) << hidden;
    // Asks the form directly, because Child would record a failure for the missing column that is
    // expected here.
    EXPECT_EQ(form.findChild<QWidget*>("filters"), nullptr);
    // An empty start folder: an empty edit and one empty folder.
    EXPECT_EQ(Child<QLineEdit>(form, "path")->text(), "");
    EXPECT_EQ(dialog.SelectedDirs, std::vector<std::string>{""});
    form.reject();
  };
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(DirSelectDialogTest, TypedFoldersSplitAtTheSeparator) {
  struct Case {
    const char* text;
    bool multi;
    const char* dir;
    std::vector<std::string> dirs;
  };
  // Blank parts are dropped, but spaces around a real part stay, and the first part left becomes
  // the single folder. "|" therefore gives no folder, while an empty text gives one empty folder.
  // Without multi-selection the separator is an ordinary character.
  const Case cases[] = {
      {"/x| |/y", true, "/x", {"/x", "/y"}}, {"|", true, "", {}},  {" /x |", true, " /x ", {" /x "}},
      {"/x|/y", false, "/x|/y", {"/x|/y"}},  {"", true, "", {""}},
  };
  for (const Case& c : cases) {
    // Both outputs start with a value no case expects, so a split that left one of them untouched
    // would fail.
    std::string dir = "?";
    std::vector<std::string> dirs{"?"};
    SplitSelectedDirs(c.text, c.multi, '|', dir, dirs);
    EXPECT_EQ(dir, c.dir) << c.text;
    EXPECT_EQ(dirs, c.dirs) << c.text;
  }

  // Typed into the edit of a multi-selection dialog, the tree selects both folders; Enter
  // keeps the form open.
  TDirSelectDialog dialog(true);
  dialog.MultiSelect = true;
  dialog.OnShow = [&](QDialog& form) {
    auto* path = Child<QLineEdit>(form, "path");
    // The blank part between the two separators has to vanish here too, so three typed parts
    // select two folders.
    QTest::keyClicks(path, QString::fromStdString(tree.Path("a/b") + "|  |" + tree.Path("a/c")));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Child<TDirTreeView>(form, "tree")->SelectedPaths(),
              (std::vector<std::string>{tree.Path("a/b"), tree.Path("a/c")}));
    Child<QPushButton>(form, "ok")->click();
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.SelectedDir, tree.Path("a/b"));
  EXPECT_EQ(dialog.SelectedDirs, (std::vector<std::string>{tree.Path("a/b"), tree.Path("a/c")}));
}

TEST_F(DirSelectDialogTest, FilterButtonExpandsAndBoundsKeepTheCollapsedWidth) {
  for (bool fileTypes : {false, true}) {
    SCOPED_TRACE(fileTypes);
    TDirSelectDialog dialog(true);
    // The file types need a wider column: the form grows by 350 pixels with them and by 250
    // without.
    dialog.Filters.ShowFilterFileType = fileTypes;
    // The count only goes into the caption of the button, as " (2)". With 0 the caption ends in
    // "..." instead, which the last check of this test covers.
    dialog.NumberOfFilters = 2;
    int collapsed = 0;
    dialog.OnShow = [&](QDialog& form) {
      auto* filter = Child<QPushButton>(form, "filter");
      EXPECT_EQ(filter->text().toStdString(), Lang(107) + " (2)");
      // isVisibleTo asks about the state relative to the form, so the result depends only on the
      // column and the widgets between it and the form.
      EXPECT_FALSE(Child(form, "filters")->isVisibleTo(&form));
      collapsed = form.width();
      filter->click();
      EXPECT_EQ(form.width(), collapsed + (fileTypes ? 350 : 250));
      for (const char* shown : {"reset", "help"}) EXPECT_TRUE(Child(form, shown)->isVisible()) << shown;
      // Once the column is open, these two are no longer needed at the top: the column has its own
      // subfolder box, and the form is already expanded.
      for (const char* hidden : {"subdirs", "filter"}) EXPECT_FALSE(Child(form, hidden)->isVisible()) << hidden;
      EXPECT_TRUE(Child(form, "filters")->isVisibleTo(&form));
      form.reject();
    };
    EXPECT_FALSE(dialog.Execute());
    // The form was closed while expanded, yet the stored bounds have the collapsed width.
    // Otherwise a dialog opened with them and expanded again would grow by the column width each
    // time.
    EXPECT_EQ(dialog.DialogBounds.Right - dialog.DialogBounds.Left, collapsed);
  }
  EXPECT_EQ(TDirSelectDialogSpr(true).FilterButtonCaption(0), Lang(107) + "...");
}

TEST_F(DirSelectDialogTest, EveryFileTypeShowsInsideTheColumn) {
  struct Case {
    TLanguageId language;
    const char* fileTypes;  // "all" starts the section closed
  };
  // The language decides how long the captions are, and Arabic also mirrors the column. The
  // section is tried both open from the start and closed, since its list is then laid out at
  // different moments.
  const Case cases[] = {{kLangIdEN, "text"}, {kLangIdEN, "all"}, {kLangIdDE, "all"}, {kLangIdAR, "text"},
                        {kLangIdAR, "all"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileTypes);
    SCOPED_TRACE(c.language);
    LoadLanguage(c.language);
    TDirSelectDialogSpr dialog(true);
    dialog.Filters.ShowFilterFileType = true;
    dialog.Filters.FilterFileType = c.fileTypes;
    dialog.Filters.FilterFileDateModified = "period-4h/2d-r";  // expanded at once
    dialog.RightToLeft = c.language == kLangIdAR;
    dialog.OnShow = [&](QDialog& form) {
      auto* column = Child<TFilterColumn>(form, "filters");
      ASSERT_TRUE(column->isVisibleTo(&form));
      // Lets pending layout events run before the section is opened and again before anything is
      // measured; without this the positions could still be the old ones.
      QCoreApplication::processEvents();
      column->Section(TFilterColumn::secFileType)->SetOpen(true);  // opened by the user
      QCoreApplication::processEvents();
      QWidget* viewport = column->parentWidget();
      const TOptionsPanel* types = column->List(TFilterColumn::secFileType);
      ASSERT_EQ(types->Items().size(), 13u);
      for (const TOptionItem& item : types->Items()) {
        // Item positions are relative to their own parent, so they are mapped to the viewport, the
        // area the user can see.
        const QRect box(item.Control->mapTo(viewport, QPoint(0, 0)), item.Control->size());
        EXPECT_GE(box.left(), 0) << item.Value;
        EXPECT_LE(box.right(), viewport->width()) << item.Value;
        // An item can lie inside the viewport and still be squeezed, so its width must also reach
        // its size hint.
        EXPECT_GE(box.width(), item.Control->sizeHint().width()) << item.Value;
      }
      form.reject();
    };
    (void)dialog.Execute();
  }
  // The language outlives this test, and others compare against English texts.
  LoadLanguage(kLangIdEN);
}

// The name, path and options boxes show their whole captions in every language: on one
// line, or wrapped onto as many as they need.
TEST_F(DirSelectDialogTest, EveryOptionCaptionShowsWhole) {
  // Language ids run from 0 to kLanguageIdCount - 1, so a language added to that range is tested
  // without a change here.
  for (TLanguageId language = 0; language < kLanguageIdCount; ++language) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    TDirSelectDialogSpr dialog(true);
    dialog.RightToLeft = language == kLangIdAR;
    dialog.OnShow = [&](QDialog& form) {
      auto* column = Child<TFilterColumn>(form, "filters");
      for (TFilterColumn::TSection section :
           {TFilterColumn::secName, TFilterColumn::secPath, TFilterColumn::secOptions})
        column->Section(section)->SetOpen(true);
      // Opening sections changes heights, and handling one layout event can post another, so the
      // events are processed several times before measuring.
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      std::vector<QCheckBox*> boxes = {column->SubDirsBox(), column->HiddenBox()};
      // Eight option boxes each for the name and the path, together with the two above 18 boxes
      // per language.
      for (bool path : {false, true})
        for (int i = 0; i < 8; ++i) boxes.push_back(column->OptionBox(path, i));
      QWidget* viewport = column->parentWidget();
      for (QCheckBox* box : boxes) {
        // Only a TCheckBoxML can wrap its caption. For any other box the cast gives null, and the
        // caption has to fit on one line.
        const auto* wrapping = dynamic_cast<const TCheckBoxML*>(box);
        // A caption is whole if the box is as wide as its size hint, or if the box is high enough
        // for the lines the caption needs at its present width.
        const bool whole =
            box->width() >= box->sizeHint().width() ||
            (wrapping != nullptr && box->height() >= wrapping->CalculatePreferredSize(box->width()).height());
        EXPECT_TRUE(whole) << box->text().toStdString();
        EXPECT_LE(box->mapTo(viewport, QPoint(box->width(), 0)).x(), viewport->width()) << box->text().toStdString();
      }
      form.reject();
    };
    (void)dialog.Execute();
  }
  LoadLanguage(kLangIdEN);
}

TEST_F(DirSelectDialogTest, AnyFilterOpensTheDialogExpanded) {
  struct Case {
    const char* what;
    std::function<void(TDirSelectDialog&)> set;
    bool expanded, nameOpen;
  };
  // The last two columns are independent. With no filter the column is hidden but its name section
  // is open; a date filter alone shows the column with the name section closed, and a name filter
  // opens both.
  const Case cases[] = {
      {"nothing", [](TDirSelectDialog&) {}, false, true},
      {"modified date", [](TDirSelectDialog& d) { d.Filters.FilterFileDateModified = "today"; }, true, false},
      {"name", [](TDirSelectDialog& d) { d.Filters.FilterNameStr = "x"; }, true, true},
      {"always visible", [](TDirSelectDialog& d) { d.FilterOptions = dsfoVisible; }, true, true},
  };
  for (const Case& c : cases) {
    TDirSelectDialog dialog(true);
    c.set(dialog);
    dialog.OnShow = [&](QDialog& form) {
      auto* column = Child<TFilterColumn>(form, "filters");
      EXPECT_EQ(column->isVisibleTo(&form), c.expanded) << c.what;
      EXPECT_EQ(Child(form, "subdirs")->isVisible(), !c.expanded) << c.what;
      EXPECT_EQ(column->Section(TFilterColumn::secName)->Open(), c.nameOpen) << c.what;
      form.reject();
    };
    (void)dialog.Execute();
  }
}

TEST_F(DirSelectDialogTest, RightToLeftPutsTheColumnFirstAndMirrorsItOnce) {
  for (bool rtl : {false, true}) {
    TDirSelectDialog dialog(true);
    dialog.RightToLeft = rtl;
    dialog.FilterOptions = dsfoVisible;
    dialog.OnShow = [&](QDialog& form) {
      auto* column = Child<TFilterColumn>(form, "filters");
      // The position is taken from the parent of the column, the visible area, and mapped to the
      // form so that it can be compared with the tree.
      const int columnX = column->parentWidget()->mapTo(&form, QPoint(0, 0)).x();
      // Comparing the result with rtl checks both directions in one line: the column is left of
      // the tree in right-to-left mode and not left of it otherwise.
      EXPECT_EQ(columnX < Child(form, "tree")->x(), rtl);
      // The flag alone would not show a second mirroring, but the arrow position checked below
      // would, as that would put it back on its left-to-right side.
      EXPECT_EQ(column->IsFlipped(), rtl);
      EXPECT_EQ(Child(form, "ok")->x() > Child(form, "reset")->x(), rtl);
      // The header arrow of a section sits at the side away from the reading start.
      TCollapsiblePanel* name = column->Section(TFilterColumn::secName);
      EXPECT_EQ(name->Toggle()->x() < name->width() / 2, rtl);
      form.reject();
    };
    (void)dialog.Execute();
  }
}

// No filter is set, so the form opens collapsed and the box in the column is hidden.
// QAbstractButton::click works on a hidden button, which lets the test change the value from both
// sides without expanding the form.
TEST_F(DirSelectDialogTest, BothSearchSubfolderBoxesShowOneValue) {
  TDirSelectDialog dialog(true);
  dialog.OnShow = [&](QDialog& form) {
    auto* top = Child<TCheckBoxML>(form, "subdirs");
    auto* column = Child<TFilterColumn>(form, "filters");
    EXPECT_TRUE(top->Checked());
    top->click();
    EXPECT_FALSE(dialog.Filters.SearchSubDirs);
    EXPECT_FALSE(column->SubDirsBox()->isChecked());
    column->SubDirsBox()->click();
    EXPECT_TRUE(dialog.Filters.SearchSubDirs);
    EXPECT_TRUE(top->Checked());
    Child<QPushButton>(form, "ok")->click();
  };
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(dialog.Filters.SearchSubDirs);
}

// The files a search from the dialog's results finds, and those a batch run finds from the
// folders and keys, sorted.
TStrArray Found(TFileListView& list) {
  // Sorted because the two searches are compared for what they find, not for the order in which
  // they list it.
  TStrArray names;
  for (std::int32_t i = 0; i < list.GetFileCount(); ++i) names.push_back(list.GetItemFileName(i));
  std::sort(names.begin(), names.end());
  return names;
}

// Carries the results of the dialog over to a list the way a caller has to: the filter texts
// through ApplyTo, then the four switches one by one, since ApplyTo is given only the filter
// objects.
TStrArray SearchFromDialog(const TDirSelectDialog& dialog) {
  TFileListView list;
  ConfigureMainFileList(list);
  // Keeps the search from opening a progress window or loading icons, neither of which matters for
  // the names found.
  list.ShowFileSearchProgressDialog = false;
  list.ShowFileIcons = false;
  dialog.Filters.ApplyTo(list.FileNameFilter(), list.FilePathFilter(), list.FileExtensionFilter(),
                         list.FileSizeFilter(), list.FileDateFilter(), list.TextFileFilter());
  list.SearchSubDirectories = dialog.Filters.SearchSubDirs;
  list.AddHiddenFiles = dialog.Filters.AddHiddenFiles;
  list.AddOnlyTextFiles = dialog.Filters.AddOnlyTextFiles;
  list.AddOnlyBinaryFiles = dialog.Filters.AddOnlyBinaryFiles;
  // Has to come last: the files are read from the list straight after this call, so filters and
  // switches set later would not count.
  list.AddFolderList(dialog.SelectedDirs);
  return Found(list);
}

// The helper configures the list itself, so nothing is set here. The keys alone must lead to the
// same files as the dialog.
TStrArray SearchFromKeys(const TStrArray& folders, const TStrArray& keys) {
  TFileListView list;
  test::RunBatchSearch(list, folders, keys);
  return Found(list);
}

// With the four files added here the tree has six, one of them in a hidden folder. Each case sets
// a filter by hand in the dialog and by key in a batch start, and both must find the same files.
TEST_F(DirSelectDialogTest, ChosenFoldersAndFiltersFindWhatTheSameKeysFind) {
  tree.File("a/top.txt", "x");
  tree.File("a/c/notes.md", "# x");
  tree.File("a/.hidden/k.txt", "x");
  tree.File("a/b/report 2024.txt", "x");
  struct Case {
    const char* what;
    std::vector<const char*> folders;
    TStrArray keys;
    std::function<void(QDialog&, TFilterColumn&)> edit;
    // Comparing the two searches is not enough, as both could find nothing. The count ties them to
    // the tree: 5 files without the hidden one, 6 with it, 1 directly in "a".
    std::size_t expectedCount;
  };
  const auto type = [](QWidget* w, const char* text) {
    // Puts the focus on the edit before typing, as a user would by clicking into it.
    w->setFocus();
    QTest::keyClicks(w, text);
  };
  const Case cases[] = {
      {"one folder, everything", {"a"}, {}, [](QDialog&, TFilterColumn&) {}, 5},
      {"no subfolders",
       {"a"},
       {"search-subdirs=0"},
       [](QDialog& form, TFilterColumn&) { Child<TCheckBoxML>(form, "subdirs")->click(); },
       1},
      {"hidden files too",
       {"a"},
       {"filter-hiddenfiles=1"},
       [](QDialog&, TFilterColumn& c) { c.HiddenBox()->click(); },
       6},
      {"two folders and an extension",
       {"a/b", "a/c"},
       {"filter-ext=txt"},
       [&](QDialog&, TFilterColumn& c) { type(c.ExtensionEdit(), "txt"); },
       3},
      {"name as a whole word at the start",
       {"a"},
       {"filter-name=report", "filter-name-words=front"},
       [&](QDialog&, TFilterColumn& c) {
         type(c.NameEdit(), "report");
         // The third box of the name group, the counterpart of the key value "front". Only "report
         // 2024.txt" starts with the whole word.
         c.OptionBox(false, 2)->click();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStrArray folders;
    std::string typed;
    // Builds the same folders twice, as a list for the batch start and as one text joined with "|"
    // for the path edit.
    for (const char* f : c.folders) {
      folders.push_back(tree.Path(f));
      typed += (typed.empty() ? "" : "|") + tree.Path(f);
    }
    TDirSelectDialog dialog(true);
    dialog.MultiSelect = true;
    dialog.OnShow = [&](QDialog& form) {
      auto* path = Child<QLineEdit>(form, "path");
      // Selects whatever the edit holds, so that the typed folders replace it instead of being
      // added to it.
      path->selectAll();
      QTest::keyClicks(path, QString::fromStdString(typed));
      // Expands the column before the case edits its fields. The top subfolder box is hidden from
      // here on, but the click in the "no subfolders" case still works and reaches the shared
      // value.
      Child<QPushButton>(form, "filter")->click();
      c.edit(form, *Child<TFilterColumn>(form, "filters"));
      Child<QPushButton>(form, "ok")->click();
    };
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.SelectedDirs, folders);
    const TStrArray fromDialog = SearchFromDialog(dialog);
    EXPECT_EQ(fromDialog, SearchFromKeys(folders, c.keys));
    // Prints the names found on a mismatch, since the number alone would not tell which file is
    // extra or absent.
    EXPECT_EQ(fromDialog.size(), c.expectedCount) << ::testing::PrintToString(fromDialog);
  }
}

}  // namespace dir_select_dialog_test
}  // namespace orv
