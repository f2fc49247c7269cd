// The memo, options-list, action-list editor and new-action windows, driven as a user
// would and read back from their models and files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/accessible.h"
#include "controls/advanced_edit.h"
#include "controls/advanced_memo.h"
#include "controls/dialogs.h"
#include "controls/qt_env.h"
#include "i18n/lang.h"
#include "settingsui/action_list_fixture.h"
#include "settingsui/widgets/action_chooser.h"
#include "settingsui/widgets/action_list_editor.h"
#include "settingsui/widgets/memo_dialog.h"
#include "settingsui/widgets/new_action_dialog.h"
#include "settingsui/widgets/options_list_dialog.h"

namespace orv {
namespace action_list_dialogs_test {

namespace fs = std::filesystem;

// Gives each test English texts and an empty clipboard and clears the global form hook afterwards.
// Tests that meet a modal question call Answer before the step that raises it.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    LoadLanguage(kLangIdEN);
    // The clipboard is shared by all tests in the process, and the rows popup offers Paste
    // according to its content, so text left by an earlier test would change the menu.
    QApplication::clipboard()->clear();
  }
  void TearDown() override {
    RunTimeFormHook = nullptr;
    QApplication::processEvents();
  }
  // Answers every question or message with the button captioned text; records the texts.
  void Answer(std::string text) {
    // Records the window title of each form as it comes up, then posts the press so that it
    // happens while the form runs. Without a matching button the form is rejected, so a wrong
    // caption ends in a failed check and not in a hang.
    RunTimeFormHook = [this, text](QDialog& form) {
      asked.push_back(form.windowTitle().toStdString());
      QTimer::singleShot(0, &form, [text, &form] {
        for (QPushButton* b : form.findChildren<QPushButton*>())
          if (b->text().toStdString() == text) return b->click();
        form.reject();
      });
    };
  }
  std::vector<std::string> asked;
};

// ---- rows

// Left edges of the characters of a text as it shows in a paragraph of the direction.
std::vector<qreal> VisualLefts(const QString& text, Qt::LayoutDirection direction) {
  QTextLayout layout(text, QApplication::font());
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // Wide enough for the short texts used here to stay on one line, as only this first line is
  // measured.
  line.setLineWidth(1000);
  layout.endLayout();
  std::vector<qreal> lefts;
  for (int i = 0; i < text.size(); ++i) {
    // In a right-to-left run the leading edge of a character is its right one, so the smaller of
    // the two positions is the left edge in either direction.
    const qreal a = line.cursorToX(i, QTextLine::Leading), b = line.cursorToX(i, QTextLine::Trailing);
    lefts.push_back(std::min(a, b));
  }
  return lefts;
}

TEST(ActionRowsTest, OptionLettersReadLeftToRightInAMirroredList) {
  test::App();
  TActionRows rows;
  TActionRow row;
  row.Cells = {"replace", "all", "a", "b", "-cw"};
  rows.Rows.push_back(row);
  const TBaseActionList* list = nullptr;
  TActionRowsModel model(rows, list, nullptr);
  // The shown text may hold more characters than the stored one, so the letters are looked up by
  // indexOf below and not assumed at 0, 1 and 2.
  const QString shown = model.data(model.index(0, 4), Qt::DisplayRole).toString();
  EXPECT_EQ(model.data(model.index(0, 4), Qt::EditRole).toString(), "-cw");  // edited as stored
  const int dash = shown.indexOf('-'), c = shown.indexOf('c'), w = shown.indexOf('w');
  ASSERT_GE(dash, 0);
  // In a right-to-left paragraph a bare "-cw" would have its dash drawn to the right of the
  // letters. The dash has to stay left of c, and c left of w, in both directions.
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction);
    const std::vector<qreal> lefts = VisualLefts(shown, direction);
    EXPECT_LT(lefts[static_cast<std::size_t>(dash)], lefts[static_cast<std::size_t>(c)]);
    EXPECT_LT(lefts[static_cast<std::size_t>(c)], lefts[static_cast<std::size_t>(w)]);
  }
  // The other cells are shown as stored.
  EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "a");
}

// ---- memo window

TEST_F(DialogTest, MemoReportsEveryEditAndDiscardRestores) {
  std::string container = "start";
  std::int32_t reportedIndex = -1;
  // Stands in for the container: it keeps the last reported text, and the index shows which
  // control the window was opened for.
  const auto onChange = [&](TSettingsContainerMemoDialogSpr*, std::int32_t index, const std::string& text) {
    reportedIndex = index;
    container = text;
  };
  // An empty caption gives the title "Edit", and an empty font name with size 0 leaves the memo at
  // the default font size.
  QPointer<TSettingsContainerMemoDialogSpr> memo = ShowSettingsContainerMemoDialog(7, "", "start", "", 0, onChange);
  EXPECT_EQ(memo->windowTitle().toStdString(), "Edit");
  EXPECT_NE(dynamic_cast<TAdvancedMemo*>(memo->Memo()), nullptr);
  const QFont defaultFont = QPlainTextEdit().font();
  EXPECT_EQ(memo->Memo()->font().pointSize(), defaultFont.pointSize());
  memo->Memo()->moveCursor(QTextCursor::End);
  QTest::keyClicks(memo->Memo(), "ab");
  EXPECT_EQ(container, "startab");
  EXPECT_EQ(reportedIndex, 7);
  // Discard reports the opening text "start" through the same callback and leaves the memo's own
  // text alone, so the container and the closed window differ afterwards.
  memo->DiscardButton()->click();
  EXPECT_EQ(container, "start");
  EXPECT_EQ(memo->Memo()->toPlainText().toStdString(), "startab");  // the window itself is closed

  QPointer<TSettingsContainerMemoDialogSpr> second =
      ShowSettingsContainerMemoDialog(2, "Notes", "x", "DejaVu Sans Mono", 17, onChange);
  EXPECT_EQ(second->windowTitle().toStdString(), "Notes");
  EXPECT_EQ(test::HeardName(second->Memo()), "Notes");  // by the caption, for a screen reader
  EXPECT_EQ(second->Memo()->font().pointSize(), 17);
  second->Memo()->moveCursor(QTextCursor::End);
  QTest::keyClicks(second->Memo(), "y");
  // Every edit was reported while typing, so closing has nothing left to store and must not take
  // anything back.
  second->close();  // by the title bar: the last text stays
  EXPECT_EQ(container, "xy");
  QApplication::processEvents();
}

// ---- options-list window

TEST_F(DialogTest, OptionsListBuildsOnceAndTakesOnlyOneAsOn) {
  // With no items the window still opens, with its two buttons and no heading.
  TSettingsContainerVirtualListViewDialog empty;
  ASSERT_TRUE(empty.Execute());
  EXPECT_EQ(empty.Window()->findChildren<QPushButton*>().size(), 2);
  EXPECT_TRUE(empty.Window()->findChildren<QLabel*>().isEmpty());
  empty.Window()->close();

  TSettingsContainerVirtualListViewDialog dialog;
  dialog.StrCaption = "Choices";
  // Items of type 2 become check boxes, and only the exact value "1" checks one: "01" and "yes"
  // both stay off.
  dialog.AddItem(2, "one", "1");
  dialog.AddItem(2, "zero one", "01");
  dialog.AddItem(2, "word", "yes");
  // The unknown type 9 adds nothing, so the result stays at 3, the number of items already taken.
  EXPECT_EQ(dialog.AddItem(9, "ignored", "1"), 3);
  ASSERT_TRUE(dialog.Execute());
  QDialog* window = dialog.Window();
  EXPECT_EQ(window->windowTitle().toStdString(), "Choices");
  const auto boxes = window->findChildren<QCheckBox*>();
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_TRUE(boxes[0]->isChecked());
  EXPECT_FALSE(boxes[1]->isChecked());
  EXPECT_FALSE(boxes[2]->isChecked());
  const auto labels = window->findChildren<QLabel*>();
  // Three check boxes share a single label, a heading for the group and not one for each box.
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text().toStdString(), Lang(27));
  // The window was built by the first Execute, so an item added later does not appear in it: the
  // second call shows the same window with its three boxes and no line edit.
  dialog.AddItem(1, "later", "v");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Window(), window);
  EXPECT_EQ(window->findChildren<QCheckBox*>().size(), 3);
  EXPECT_TRUE(window->findChildren<QLineEdit*>().isEmpty());
  window->close();
}

// ---- inputs panel

TEST_F(DialogTest, PanelShowsAndReadsTheModel) {
  TSampleActionList list;
  QWidget holder;
  // Owned by holder, which is declared after list and destroyed before it, so the panel never
  // outlives the action list it points to.
  auto* panel = new TActionPanel(&holder);
  panel->SetActionList(&list, 0, kActSet);
  // "SELECTED" alone counts for both halves of the scope, so both boxes are checked. A plain name
  // such as "k" is completed with ALL for its second half instead.
  panel->SetValues(kActSet, "SELECTED", "v", "", "");
  EXPECT_TRUE(panel->ScopeSelectedBox(0)->isChecked());
  EXPECT_TRUE(panel->ScopeSelectedBox(1)->isChecked());
  // All and Selected exclude each other within one half only: half 1 changes, half 0 keeps its
  // mark, and the scope reads "SELECTED:ALL".
  panel->ScopeAllBox(1)->setChecked(true);  // the user's click
  EXPECT_FALSE(panel->ScopeSelectedBox(1)->isChecked());
  EXPECT_TRUE(panel->ScopeSelectedBox(0)->isChecked());
  TActionInputs::TValues v;
  ASSERT_TRUE(panel->GetValues(v, false));
  EXPECT_EQ(v.Scope, "SELECTED:ALL");

  panel->SetActionType(kActCount);
  // This input takes numbers only: the "a" of "1a2" is dropped while typing, and the model behind
  // the panel holds the same "12" as the field.
  QTest::keyClicks(panel->ParamEdit(0), "1a2");
  EXPECT_EQ(panel->ParamEdit(0)->text().toStdString(), "12");
  EXPECT_EQ(panel->Inputs().Param(0).Text, "12");
  // One leading "-": a position counted from the end.
  panel->ParamEdit(0)->clear();
  // The first "-" stands at the start and is kept, the second comes after a digit and is dropped,
  // so "-3-4" becomes "-34".
  QTest::keyClicks(panel->ParamEdit(0), "-3-4");
  EXPECT_EQ(panel->ParamEdit(0)->text().toStdString(), "-34");
  EXPECT_EQ(panel->Inputs().Param(0).Text, "-34");

  // In a row a line break is written as a backslash and "n". The memo shows it as a real line
  // break, and GetRow turns it back, so the text survives the round trip.
  panel->SetValues(kActReplace, "", "one\\ntwo", "x\\\\ny", "-c");
  EXPECT_EQ(panel->ParamMemo(0)->toPlainText().toStdString(), "one\ntwo");
  EXPECT_TRUE(panel->OptionBox(alOptTypeCase)->isChecked());
  // isVisibleTo asks whether the box would show if holder were shown, which works here although
  // holder never is. REPLACE has no scope, so its boxes are hidden.
  EXPECT_FALSE(panel->ScopeAllBox(0)->isVisibleTo(&holder));
  std::int32_t action = -1;
  TActionRowCells cells;
  ASSERT_TRUE(panel->Inputs().GetRow(action, cells));
  EXPECT_EQ(cells[2], "one\\ntwo");
}

TEST_F(DialogTest, PanelValueListShapesTheInputs) {
  TSampleActionList list;
  QWidget holder;
  auto* panel = new TActionPanel(&holder);
  panel->SetActionList(&list, 0, kActCase);
  QComboBox* values = panel->ParamList(0);
  ASSERT_EQ(values->count(), 3);
  EXPECT_FALSE(panel->ParamEdit(1)->isVisibleTo(&holder));
  // Moves from the first value to "find". The chosen value decides which further inputs apply: the
  // second parameter appears, along with the code-points option but without the words option.
  QTest::keyClick(values, Qt::Key_Down);  // find
  EXPECT_EQ(panel->Inputs().ChosenValue(0), "find");
  EXPECT_TRUE(panel->ParamEdit(1)->isVisibleTo(&holder));
  EXPECT_TRUE(panel->OptionBox(alOptTypeCodePoints)->isVisibleTo(&holder));
  EXPECT_FALSE(panel->OptionBox(alOptTypeWords)->isVisibleTo(&holder));
}

// ---- editor

class EditorTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    folder = fs::temp_directory_path() / ("orv_actionlists_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    // Null when the test has already closed the window. Otherwise command 12 closes it and drops
    // its changes, so no question can block here, and this happens before the folder is removed.
    if (editor) {
      editor->Command(12);
      QApplication::processEvents();
    }
    fs::remove_all(folder);
    DialogTest::TearDown();
  }
  std::string PathOf(const std::string& name) const { return (folder / (name + ".al")).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // The window deletes itself after closing, which is why editor is a QPointer and why a test may
  // call Open again. The index 4 given to Execute is the one OnUnregister has to hand back.
  void Open(std::int32_t type, const std::string& text, std::int32_t view = 0) {
    editor = new TSettingsContainerActionListEditorSpr;
    editor->OnUnregister = [this](auto*, std::int32_t index, const TSettingsContainerActionListDialogSizeRec& size) {
      unregistered = index;
      lastSize = size;
    };
    // Only a default list comes back through this callback; a file list is checked by reading its
    // file.
    editor->OnDefaultActionListChange = [this](auto*, std::int32_t, const std::string& content) { stored = content; };
    editor->Execute(4, 1, &list, folder.string(), "al", type, text, {}, 0, view);
  }
  // Puts the inputs of a SET action in the panel and presses Add.
  void AddSet(const std::string& value) {
    editor->Chooser()->SetSelectedAction(kActSet);
    editor->Panel()->SetValues(kActSet, "k", value, "", "");
    // Command 20 adds the inputs as a new action, to the rows or to the text depending on the view
    // shown.
    editor->Command(20);
  }

  TSampleActionList list;
  fs::path folder;
  QPointer<TSettingsContainerActionListEditorSpr> editor;
  std::int32_t unregistered = -1;
  TSettingsContainerActionListDialogSizeRec lastSize;
  // A value no list can produce by accident, so "nothing was stored" differs from "an empty list
  // was stored".
  std::string stored = "<none>";
};

TEST_F(EditorTest, RenameKeepsOneFileSaveAsNewKeepsBoth) {
  struct Case {
    std::string button;
    bool oldRemains;
  };
  for (const Case& c : {Case{Lang(729), false}, Case{Lang(884), true}}) {
    const std::string old = PathOf("old"), renamed = PathOf("new");
    // The first round leaves new.al behind. Without removing it the second round would also meet
    // the overwrite question.
    fs::remove(renamed);
    Write(old, "NOTE\r\n");
    Open(TSettingsContainerActionListEditorSpr::kTypeFile, old);
    EXPECT_EQ(editor->NameEdit()->text().toStdString(), "old");
    EXPECT_EQ(editor->Rows().Count(), 1);
    AddSet("v");
    editor->NameEdit()->setText("new");
    // The callbacks below hold references to these locals, so the window has to be closed before
    // the end of each round, as command 14 does.
    std::string newId, removedId;
    bool nameChanged = false;
    editor->OnListFileStored = [&](auto*, std::int32_t, const std::string& id, const std::string& removed) {
      newId = id;
      removedId = removed;
    };
    editor->OnActionListChange = [&](auto*, std::int32_t, bool changed) { nameChanged = changed; };
    Answer(c.button);
    ASSERT_TRUE(editor->SaveActionList()) << c.button;
    EXPECT_EQ(newId, "new.al");
    // A rename reports the old id as removed so that the chooser can drop its item. Saving as a
    // new list leaves that name empty, since both lists exist.
    EXPECT_EQ(removedId, c.oldRemains ? "" : "old.al");
    EXPECT_TRUE(nameChanged);
    EXPECT_EQ(Read(renamed), "NOTE\r\nSET k:ALL v\r\n");
    EXPECT_EQ(fs::exists(old), c.oldRemains) << c.button;
    EXPECT_EQ(editor->ActionListFile(), renamed);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->windowTitle().toStdString(), Lang(885) + ": new");
    // Nothing is modified after the save, so the window closes without a question and reports its
    // index.
    editor->Command(14);
    QApplication::processEvents();
    EXPECT_EQ(unregistered, 4);
  }
}

TEST_F(EditorTest, ANameWithDotsLosesOnlyItsExtension) {
  // "mine.v1.al" is the list "mine.v1": saved under its own name it asks nothing and
  // stores no "mine.al".
  const std::string path = PathOf("mine.v1");
  Write(path, "NOTE\r\n");
  Open(TSettingsContainerActionListEditorSpr::kTypeFile, path);
  EXPECT_EQ(editor->NameEdit()->text().toStdString(), "mine.v1");
  EXPECT_EQ(editor->windowTitle().toStdString(), Lang(885) + ": mine.v1");
  AddSet("v");
  asked.clear();
  // The cancelling answer is the trap: were the save to ask anything, it would fail and its title
  // would show up in asked.
  Answer(Lang(249));  // a question would be cancelled
  ASSERT_TRUE(editor->SaveActionList());
  EXPECT_EQ(asked, std::vector<std::string>{});
  EXPECT_EQ(Read(path), "NOTE\r\nSET k:ALL v\r\n");
  // Cutting the name at its first dot would have stored the list here.
  EXPECT_FALSE(fs::exists(PathOf("mine")));
  EXPECT_EQ(editor->windowTitle().toStdString(), Lang(885) + ": mine.v1");
}

TEST_F(EditorTest, CancelledRenameOrOverwriteStoresNothing) {
  const std::string old = PathOf("old"), other = PathOf("other");
  Write(old, "NOTE\r\n");
  Write(other, "kept\r\n");
  Open(TSettingsContainerActionListEditorSpr::kTypeFile, old);
  AddSet("v");
  editor->NameEdit()->setText("other");
  Answer(Lang(249));
  EXPECT_FALSE(editor->SaveActionList());
  Answer(Lang(729));  // rename, then the overwrite question is cancelled
  // The counter lives inside the stored lambda and goes up with each form: the first one is
  // answered with Rename, any later one with Cancel. This hook takes the place of the one set by
  // Answer.
  RunTimeFormHook = [n = 0](QDialog& form) mutable {
    const std::string press = n++ == 0 ? Lang(729) : Lang(249);
    QTimer::singleShot(0, &form, [press, &form] {
      for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text().toStdString() == press) return b->click();
    });
  };
  EXPECT_FALSE(editor->SaveActionList());
  EXPECT_EQ(Read(other), "kept\r\n");
  EXPECT_EQ(Read(old), "NOTE\r\n");
  // Neither file was touched, so the added action exists only in the window and the modified mark
  // has to stay.
  EXPECT_TRUE(editor->Modified());
}

TEST_F(EditorTest, NamesThatCannotBeFilesAreRefused) {
  Open(TSettingsContainerActionListEditorSpr::kTypeNew, "");
  EXPECT_EQ(editor->windowTitle().toStdString(), Lang(883));
  // An empty name and one with a path separator. Both end in a single message, and the folder
  // stays empty.
  for (const char* name : {"", "a/b"}) {
    editor->NameEdit()->setText(name);
    asked.clear();
    Answer(Lang(241));
    EXPECT_FALSE(editor->SaveActionList()) << name;
    EXPECT_EQ(asked, std::vector<std::string>{Lang(5)}) << name;
  }
  EXPECT_TRUE(fs::is_empty(folder));
  editor->NameEdit()->setText("fresh");
  AddSet("v");
  ASSERT_TRUE(editor->SaveActionList());
  EXPECT_EQ(Read(PathOf("fresh")), "SET k:ALL v\r\n");
  // Once stored, the new list is an ordinary file list, so a further save goes to that file.
  EXPECT_EQ(editor->ActionListType(), TSettingsContainerActionListEditorSpr::kTypeFile);

  // A second new list under the same name asks before overwriting the first.
  editor->Command(14);
  QApplication::processEvents();
  Open(TSettingsContainerActionListEditorSpr::kTypeNew, "");
  editor->NameEdit()->setText("fresh");
  // The content differs from the first list, so the file shows which of the two saves got through.
  AddSet("other");
  asked.clear();
  Answer(Lang(249));
  EXPECT_FALSE(editor->SaveActionList());
  EXPECT_EQ(asked, std::vector<std::string>{Lang(2)});
  EXPECT_EQ(Read(PathOf("fresh")), "SET k:ALL v\r\n");
  Answer(Lang(242));
  ASSERT_TRUE(editor->SaveActionList());
  EXPECT_EQ(Read(PathOf("fresh")), "SET k:ALL other\r\n");
}

TEST_F(EditorTest, ArabicMirrorsTheWindows) {
  LoadLanguage(kLangIdAR);
  // A window opened after LoadLanguage takes direction and captions from the language just loaded;
  // the window already open needs SetLanguage below.
  Open(TSettingsContainerActionListEditorSpr::kTypeDefault, "NOTE\r\n");
  EXPECT_EQ(editor->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(editor->RowsModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), Lang(878));
  LoadLanguage(kLangIdEN);
  editor->SetLanguage();
  EXPECT_EQ(editor->layoutDirection(), Qt::LeftToRight);
}

// A screen reader hears every field of the editor by a name in the interface language: the
// rows and the text of the list by the strip's caption and the view ("Actions as List").
TEST_F(EditorTest, EveryFieldIsNamedInTheInterfaceLanguage) {
  for (const TLanguageId id : {kLangIdEN, kLangIdAR}) {
    SCOPED_TRACE(id);
    LoadLanguage(id);
    Open(TSettingsContainerActionListEditorSpr::kTypeDefault, "NOTE\r\n");
    // The helper collects the fields without a name, so an empty result means that none was found.
    EXPECT_EQ(test::UnnamedFields(editor), "");
    QWidget* rows = editor->findChild<QTableView*>();
    QWidget* text = editor->findChild<QPlainTextEdit*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(test::HeardName(rows), Lang(880) + " " + Lang(315));
    EXPECT_EQ(test::HeardName(text), Lang(880) + " " + Lang(737));
    // Each language gets a new window, so the old one is closed and its deletion handled before
    // Open replaces the pointer.
    editor->Command(12);
    QApplication::processEvents();
  }
  LoadLanguage(kLangIdEN);
}

TEST_F(EditorTest, SwitchingViewsKeepsTheModifiedFlagAndTheList) {
  Open(TSettingsContainerActionListEditorSpr::kTypeDefault, "SET a:ALL \"x y\"\r\nREPLACE p q -c\r\n");
  // Mode 1 shows the list as text, mode 0 as rows. Changing the view rewrites the list in another
  // form, which must not count as an edit.
  editor->SetDialogMode(1);
  EXPECT_FALSE(editor->Modified());
  EXPECT_EQ(editor->TextMemo()->toPlainText().toStdString(), "SET a:ALL \"x y\"\nREPLACE p q -c\n");
  editor->SetDialogMode(0);
  EXPECT_FALSE(editor->Modified());
  EXPECT_EQ(editor->Rows().Count(), 2);
  AddSet("v");
  EXPECT_TRUE(editor->Modified());
  editor->SetDialogMode(1);
  EXPECT_TRUE(editor->Modified());
  AddSet("w");  // in the text view Add appends a line
  // The text made from the rows already ends with a line break, so "SET k:ALL w" follows directly
  // without a blank line, and no break is put after it.
  EXPECT_EQ(editor->TextMemo()->toPlainText().toStdString(),
            "SET a:ALL \"x y\"\nREPLACE p q -c\nSET k:ALL v\nSET k:ALL w");
  editor->SetDialogMode(0);
  EXPECT_EQ(editor->Rows().Count(), 4);
  ASSERT_TRUE(editor->SaveActionList());
  // Saved from the rows, every action gets "\r\n", also the last one, and the quotes around "x y"
  // have survived three changes of view.
  EXPECT_EQ(stored, "SET a:ALL \"x y\"\r\nREPLACE p q -c\r\nSET k:ALL v\r\nSET k:ALL w\r\n");
}

TEST_F(EditorTest, DiscardChangesStoresAndAsksNothing) {
  const std::string path = PathOf("list");
  Write(path, "NOTE\r\n");
  Open(TSettingsContainerActionListEditorSpr::kTypeFile, path);
  AddSet("v");
  // This answer would save the list. A question asked by mistake would therefore show in the
  // recorded titles and in the file.
  Answer(Lang(78));
  editor->Command(12);
  QApplication::processEvents();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Read(path), "NOTE\r\n");
  EXPECT_EQ(unregistered, 4);
  EXPECT_TRUE(lastSize.Valid);
  // The window has deleted itself by now, so its size had to be handed over in OnUnregister
  // beforehand.
  EXPECT_TRUE(editor.isNull());
}

TEST_F(EditorTest, ClosingModifiedAsksAndCancelKeepsItOpen) {
  Open(TSettingsContainerActionListEditorSpr::kTypeDefault, "");
  AddSet("v");
  Answer(Lang(249));
  editor->Command(14);
  QApplication::processEvents();
  // A cancelled question must leave the window open with its changes, so that the same command can
  // be tried again with another answer.
  ASSERT_FALSE(editor.isNull());
  EXPECT_EQ(stored, "<none>");
  Answer(Lang(78));
  editor->Command(14);
  QApplication::processEvents();
  EXPECT_EQ(stored, "SET k:ALL v\r\n");
  EXPECT_TRUE(editor.isNull());
}

TEST_F(EditorTest, RowsPopupFollowsRowsSelectionAndClipboard) {
  Open(TSettingsContainerActionListEditorSpr::kTypeDefault, "");
  // With no rows and an empty clipboard there is nothing to offer, so no menu is made. Otherwise
  // the caller owns the menu, hence the unique_ptr.
  EXPECT_EQ(editor->BuildRowsPopup(), nullptr);
  QApplication::clipboard()->setText("REPLACE a b\r\nSET x:ALL 1\r\n");
  std::unique_ptr<QMenu> menu(editor->BuildRowsPopup());
  ASSERT_NE(menu, nullptr);
  // Command 41 pastes the clipboard, one row for each of its two lines.
  editor->Command(41);
  EXPECT_EQ(editor->Rows().Count(), 2);
  EXPECT_TRUE(editor->Modified());
  editor->RowsView()->selectRow(0);
  menu.reset(editor->BuildRowsPopup());
  std::vector<std::int32_t> tags;
  // Entries that do not apply are only hidden and still listed by actions(), so they have to be
  // filtered out before comparing.
  for (QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) tags.push_back(a->data().toInt());
  // Copy, Paste, Swap, add c d r w, Remove selected / not selected, Remove all.
  EXPECT_EQ(tags, (std::vector<std::int32_t>{40, 41, 60, 100, 101, 102, 107, 50, 51, 52}));
  editor->Command(100);
  // The letter goes to the selected row only; the SET row below keeps its empty options cell.
  EXPECT_EQ(editor->Rows().Rows[0].Cells[4], "-c");
  EXPECT_EQ(editor->Rows().Rows[1].Cells[4], "");
  editor->Command(40);
  // The editor copies one row without a line end, unlike the area's menu, which ends each row with
  // one.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "REPLACE a b -c");
  // Removes the rows that are not selected, which leaves the REPLACE row.
  editor->Command(51);
  EXPECT_EQ(editor->Rows().Count(), 1);
}

TEST_F(EditorTest, CellsEditableInPlaceOnlyWhereTheActionHasThem) {
  Open(TSettingsContainerActionListEditorSpr::kTypeDefault, "REPLACE a b\r\nSET k:ALL v\r\nNOTE\r\n");
  const TActionRowsModel* model = editor->RowsModel();
  // Gives one mark for each column, "e" for editable, in the order action, scope, first and second
  // parameter, options. SET yields "-ee--": a scope and one parameter.
  const auto editable = [model](int row) {
    std::string marks;
    for (int column = 0; column < kActionRowCells; ++column)
      marks += (model->flags(model->index(row, column)) & Qt::ItemIsEditable) ? 'e' : '-';
    return marks;
  };
  EXPECT_EQ(editable(0), "--eee");  // no scope of its own
  EXPECT_EQ(editable(1), "-ee--");
  EXPECT_EQ(editable(2), "-----");
  EXPECT_FALSE(editor->Modified());
  ASSERT_TRUE(editor->RowsModel()->setData(model->index(1, 2), QString("w"), Qt::EditRole));
  EXPECT_EQ(editor->Rows().Rows[1].Cells[2], "w");
  EXPECT_TRUE(editor->Modified());
  // The action column cannot be changed in place, since the other cells have a meaning only for
  // the action they were written for.
  EXPECT_FALSE(editor->RowsModel()->setData(model->index(1, 0), QString("NOTE"), Qt::EditRole));

  // A parameter with a value list takes its values only: "PAD" followed by a text alone
  // reads as the first value and that text, whatever the cell said.
  editor->Command(12);
  QApplication::processEvents();
  Open(TSettingsContainerActionListEditorSpr::kTypeDefault, "PAD right x\r\n");
  const TActionRowsModel* pad = editor->RowsModel();
  // A value outside the list and an empty one are both refused, so the stored row cannot shift
  // when it is read back.
  for (const char* text : {"middle", ""})
    EXPECT_FALSE(editor->RowsModel()->setData(pad->index(0, 2), QString(text), Qt::EditRole)) << text;
  ASSERT_TRUE(editor->RowsModel()->setData(pad->index(0, 2), QString("left"), Qt::EditRole));
  EXPECT_EQ(editor->Rows().Rows[0].Cells[2], "left");
}

TEST_F(EditorTest, SelectingARowLoadsItAndUpdateReplacesIt) {
  Open(TSettingsContainerActionListEditorSpr::kTypeDefault, "NOTE\r\nSET a:ALL x\r\n");
  editor->EditRow(1);
  EXPECT_EQ(editor->Chooser()->SelectedAction(), kActSet);
  EXPECT_EQ(editor->Panel()->Inputs().Param(0).Text, "x");
  EXPECT_EQ(editor->Panel()->ScopeEdit(0)->text().toStdString(), "a");
  EXPECT_FALSE(editor->UpdateButton()->isHidden());
  // Changes the model behind the panel directly; command 21 takes its values from there and
  // replaces the row in place, so the count stays 2.
  editor->Panel()->Inputs().Param(0).Text = "changed";
  editor->Command(21);
  EXPECT_EQ(editor->Rows().Count(), 2);
  EXPECT_EQ(editor->Rows().Rows[1].Cells[2], "changed");
  // Calls the chooser's handler as if the user had picked another action. The inputs then no
  // longer belong to the SET row, so Update is hidden.
  editor->Chooser()->OnChange(kActReplace);
  EXPECT_TRUE(editor->UpdateButton()->isHidden());
}

TEST_F(EditorTest, CommandsThatChangeTheEditedRowReloadTheInputs) {
  Open(TSettingsContainerActionListEditorSpr::kTypeDefault, "NOTE\r\nREPLACE a b -c\r\n");
  editor->RowsView()->selectRow(1);
  editor->EditRow(1);
  ASSERT_EQ(editor->Panel()->Inputs().Param(0).Text, "a");
  // Update right after a command writes the row as the command left it.
  editor->Command(60);  // Swap Parameters
  EXPECT_EQ(editor->Panel()->Inputs().Param(0).Text, "b");
  EXPECT_EQ(editor->Panel()->Inputs().Param(1).Text, "a");
  editor->Command(21);
  EXPECT_EQ(editor->Rows().Rows[1].Cells[2], "b");
  EXPECT_EQ(editor->Rows().Rows[1].Cells[3], "a");
  ASSERT_TRUE(editor->Panel()->OptionBox(alOptTypeCase)->isChecked());
  // The remove tags have their own range: 100 adds "c" and 120 removes it, and the check box has
  // to follow the row.
  editor->Command(120);  // Remove Option -c
  EXPECT_FALSE(editor->Panel()->OptionBox(alOptTypeCase)->isChecked());
  editor->Command(21);
  EXPECT_EQ(editor->Rows().Rows[1].Cells[4], "");
  editor->Command(101);  // Add Option -d
  EXPECT_TRUE(editor->Panel()->OptionBox(alOptTypeDiacritics)->isChecked());
  // The edited row removed: the inputs make a new action again.
  editor->RowsView()->selectRow(1);
  editor->Command(50);
  // -1 means that no row is being edited. Were the old tag kept, Update would aim at a row that is
  // gone.
  EXPECT_EQ(editor->EditedRowTag(), -1);
  EXPECT_TRUE(editor->UpdateButton()->isHidden());
  EXPECT_EQ(editor->Rows().Count(), 1);
}

// ---- new-action window

TEST_F(DialogTest, NewActionAddsEachTimeAndEscapeAddsNothing) {
  TSampleActionList list;
  TActionRows rows;
  std::string text;
  int changes = 0;
  bool asText = false;
  bool unregistered = false;
  QPointer<TSettingsContainerActionListNewActionDialogSpr> dialog = new TSettingsContainerActionListNewActionDialogSpr;
  // Asked anew for each added action, so changing asText between two clicks sends the next action
  // elsewhere. The target has either Text or Rows set, and Changed is called once for each action
  // added.
  dialog->TargetOf = [&](std::int32_t) {
    TActionListTarget target;
    if (asText)
      target.Text = &text;
    else
      target.Rows = &rows;
    target.Changed = [&] { ++changes; };
    return target;
  };
  dialog->OnUnregister = [&](auto*, std::int32_t index) { unregistered = index == 3; };
  dialog->Execute(3, 0, &list, 0);
  EXPECT_EQ(dialog->windowTitle().toStdString(), Lang(897));
  dialog->Chooser()->SetSelectedAction(kActSet);
  dialog->Panel()->SetValues(kActSet, "k", "v", "", "");
  dialog->AddButton()->click();
  // The window stays open and keeps its inputs after an add, so a second click adds the same
  // action again.
  dialog->AddButton()->click();
  EXPECT_EQ(rows.Count(), 2);
  EXPECT_EQ(changes, 2);
  asText = true;
  text = "NOTE";
  dialog->AddButton()->click();
  // "NOTE" has no line end, so one is put in before the new action and none after it.
  EXPECT_EQ(text, "NOTE\nSET k:ALL v");
  // SET needs its first parameter, so the next add ends in a message and leaves the target as it
  // was.
  dialog->Panel()->Inputs().Param(0).Text.clear();
  Answer(Lang(241));
  dialog->AddButton()->click();  // invalid: a message, nothing added
  EXPECT_EQ(asked, std::vector<std::string>{Lang(8)});
  EXPECT_EQ(text, "NOTE\nSET k:ALL v");
  dialog->activateWindow();
  // Escape closes the window without adding the inputs. It then reports its index and deletes
  // itself, which the last checks read after the events have been handled.
  QTest::keyClick(dialog, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(rows.Count(), 2);
  EXPECT_TRUE(unregistered);
  EXPECT_TRUE(dialog.isNull());
}

}  // namespace action_list_dialogs_test
}  // namespace orv
