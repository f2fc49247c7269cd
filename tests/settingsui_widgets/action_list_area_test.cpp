// The container's action-list area and dialog hooks: lists chosen, edited, stored, renamed
// and deleted through the area, read back from the container, the rows and the files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QClipboard>
#include <QTableView>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "controls/advanced_edit.h"
#include "controls/check_panels.h"
#include "controls/dialogs.h"
#include "controls/id_combo_box.h"
#include "controls/qt_env.h"
#include "documents/ini_document.h"
#include "i18n/lang.h"
#include "settingsui/action_list_fixture.h"
#include "settingsui/settings_container_spr.h"
#include "settingsui/widgets/action_chooser.h"
#include "settingsui/widgets/memo_dialog.h"
#include "settingsui/widgets/settings_container_widget.h"

namespace orv {
namespace action_list_area_test {

namespace fs = std::filesystem;

// Ids of the two controls that SetUp adds. The hooks, the value getters and the recorded change
// reports all address a control by such an id, so they must match the ids given to AddControl.
constexpr std::int32_t kArea = 1;
constexpr std::int32_t kMemo = 2;

// The plus button in the bottom corner of a memo row's panel.
void ClickPlus(TExpandablePanel* panel) {
  // A failed ASSERT returns from this helper only: the click is skipped and the calling test runs
  // on, though it counts as failed.
  ASSERT_NE(panel, nullptr);
  // The point is in the panel's own coordinates, so it is worked out from the current size: a
  // panel of 200 by 100 is clicked at (195, 95).
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() - 5, panel->height() - 5));
}

// Builds a container with one action-list area and one memo over a folder of its own. Questions
// and messages of the area go to recording hooks instead of modal windows, so a test sets confirm
// beforehand and reads asked and messages afterwards.
class AreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    LoadLanguage(kLangIdEN);
    // The process id and the test's name keep parallel runs and different tests out of each
    // other's files. A folder left under the same name is removed first, since a stray list would
    // show up in the chooser.
    folder = fs::temp_directory_path() / ("orv_area_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    // b is written before a on purpose for the order check: the chooser must give a.al first, so
    // creation order cannot pass for sorting. other.txt has another extension and must not be
    // listed at all.
    Write("b", "NOTE\r\nSET k:ALL v\r\n");
    Write("a", "NOTE\r\n");
    std::ofstream(folder / "other.txt") << "NOTE\r\n";
    model.AddTab(-1, "lists", 0, true, true);
    // Kind 2 and the name "default" are the start value, the same pair that selects the default
    // list through OnActionListSelect. The tab's name "lists" is the section the INI checks read.
    model.AddControl(sckActionList, 0, -1, "", true, "list", kArea, 2, "default", false, false);
    model.AddControl(sckMemoWithLabel, 0, -1, "Notes", true, "notes", kMemo, 0, "", false, false);
    model.OnCustomTabValueChange = [this](TSettingsContainer&, std::int32_t id, const std::string&, std::int32_t,
                                          double) { reported.push_back(id); };
    view = std::make_unique<TSettingsContainerWidget>(model);
    // The hook is in place before CreateControls, after which the area is fetched. It hands out a
    // pointer to the list member, so that member has to live longer than the view and the windows
    // using it.
    view->ActionListArea = [this](std::int32_t) { return TActionListAreaSetup{&list, folder.string(), "al"}; };
    model.CreateControls();
    area = view->ActionListAreaOf(kArea);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use area without
    // checking it again.
    ASSERT_NE(area, nullptr);
    // confirm is read when the question comes, not when the hook is set, so a test can refuse once
    // and accept the next time.
    area->OnConfirm = [this](const std::string&, const std::string& question) {
      asked.push_back(question);
      return confirm;
    };
    area->OnMessage = [this](const std::string& title, const std::string& message) {
      messages.push_back(title + ": " + message);
    };
  }
  // The form hook and the language are global and would carry over into the next test. The view
  // goes and pending events are handled before the folder is removed, so closing windows still
  // find their files.
  void TearDown() override {
    RunTimeFormHook = nullptr;
    view.reset();
    QApplication::processEvents();
    fs::remove_all(folder);
    LoadLanguage(kLangIdEN);
  }
  std::string PathOf(const std::string& name) const { return (folder / (name + ".al")).string(); }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps "\r\n" as given on every platform. The temporary stream is flushed and
    // closed at the end of the statement, so the file is complete when the next line runs.
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so whether a file is gone is checked
  // with fs::exists and not with this.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> ChooserIds() const {
    std::vector<std::string> ids;
    for (std::int32_t i = 0; i < area->Chooser()->Count(); ++i) ids.push_back(area->Chooser()->GetItemStrId(i));
    return ids;
  }
  // As the user picks an item.
  void Choose(const std::string& id) {
    // An id that is not listed leaves the selection alone, and so does the id already current: the
    // combo box signals a change of index only when the index differs. A test that needs a reload
    // goes to another item first.
    for (std::int32_t i = 0; i < area->Chooser()->Count(); ++i)
      if (area->Chooser()->GetItemStrId(i) == id) area->Chooser()->setCurrentIndex(i);
    QApplication::processEvents();
  }

  // Declared before view, and therefore destroyed after it, because the area works on this object
  // through a pointer.
  TSampleActionList list;
  fs::path folder;
  TSettingsContainerSpr model;
  std::unique_ptr<TSettingsContainerWidget> view;
  // Owned by the view. It dangles once view is reset, so a test that does this early sets it to
  // null.
  TActionListArea* area = nullptr;
  bool confirm = true;
  std::vector<std::string> asked, messages;
  std::vector<std::int32_t> reported;
};

TEST_F(AreaTest, ChooserListsTheFolderAndLoadsTheChosenList) {
  EXPECT_EQ(ChooserIds(), (std::vector<std::string>{"default", "a.al", "b.al"}));
  EXPECT_EQ(area->Chooser()->GetItemCaption(0), "Default List");
  // The caption drops the extension while the string id keeps it; ids, not captions, are compared
  // and stored everywhere else.
  EXPECT_EQ(area->Chooser()->GetItemCaption(2), "b");
  EXPECT_EQ(area->Chooser()->GetItemIntId(2), TActionListArea::kFileList);

  Choose("b.al");
  EXPECT_EQ(model.GetValueStr(kArea, ""), "b.al");
  // A choice is stored as a pair, the name as string value and the kind as integer value, and both
  // have to follow the chooser.
  EXPECT_EQ(model.GetValueInt(kArea, -1), TActionListArea::kFileList);
  EXPECT_EQ(area->CurrentName(), "b.al");
  // "NOTE\r\nSET k:ALL v\r\n" gives two rows: the line end after the last action does not make an
  // empty third one.
  ASSERT_EQ(area->Rows().Count(), 2);
  // The cells of a row are the action in 0, its scope in 1, the two parameters in 2 and 3 and the
  // option letters in 4.
  EXPECT_EQ(area->Rows().Rows[1].Cells[0], "SET");
  EXPECT_FALSE(area->Changed());

  // Only names inside the folder load; other kinds are refused.
  struct Case {
    std::int32_t kind;
    std::string name;
    bool shown;
  };
  // Existence is not what decides: missing.al is accepted though there is no such file. An empty
  // name is refused for kind 3 but accepted for kind 2, which needs no file.
  for (const Case& c : {Case{3, "../b.al", false}, Case{3, "", false}, Case{3, "missing.al", true},
                        Case{5, "b.al", false}, Case{2, "", true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(model.OnActionListSelect(kArea, c.kind, c.name), c.shown);
  }
  EXPECT_FALSE(model.OnActionListSelect(kMemo, 2, "default"));  // not an area
}

TEST_F(AreaTest, EditsAreStoredBeforeAnotherListIsChosen) {
  Choose("a.al");
  area->SetViewMode(1);
  // The text view holds plain "\n" line ends; the "\r\n" of the file comes back when the list is
  // stored.
  EXPECT_EQ(area->TextView()->toPlainText().toStdString(), "NOTE\n");
  EXPECT_FALSE(area->Changed());
  // Choosing the list may itself have reported a change, so the record is emptied to make sure
  // that what follows comes from typing.
  reported.clear();
  // Without this the keys would go in at the start and give "SET k:ALL wNOTE", a single line.
  area->TextView()->moveCursor(QTextCursor::End);
  QTest::keyClicks(area->TextView(), "SET k:ALL w");
  EXPECT_TRUE(area->Changed());
  EXPECT_FALSE(reported.empty());
  // Switching to rows keeps both the content and the changed mark.
  area->SetViewMode(0);
  EXPECT_TRUE(area->Changed());
  ASSERT_EQ(area->Rows().Count(), 2);

  // Leaving the edited list is what writes it. It was last shown as rows, so the file gets a line
  // end after every action, also after the last one, which was typed without any.
  Choose("default");
  EXPECT_EQ(Read(PathOf("a")), "NOTE\r\nSET k:ALL w\r\n");
  EXPECT_EQ(area->Rows().Count(), 0);
  EXPECT_FALSE(area->Changed());

  // The default list lives in the area: edited, then kept when a file is chosen.
  area->SetViewMode(1);
  QTest::keyClicks(area->TextView(), "NOTE");
  // The edited default text must go to the area's own store and not into the file just chosen,
  // hence the check that b.al is unchanged.
  Choose("b.al");
  EXPECT_EQ(area->DefaultText(), "NOTE");
  EXPECT_EQ(Read(PathOf("b")), "NOTE\r\nSET k:ALL v\r\n");
}

TEST_F(AreaTest, SavingTheContainerStoresEditedLists) {
  Choose("a.al");
  area->SetViewMode(1);
  area->TextView()->moveCursor(QTextCursor::End);
  QTest::keyClicks(area->TextView(), "SET k:ALL z");
  TDocINI ini;
  model.SaveToINI(ini, true);
  // Stored from the text view the text is taken as typed: inner line ends become "\r\n", but none
  // is added after the last line, unlike a list stored from its rows.
  EXPECT_EQ(Read(PathOf("a")), "NOTE\r\nSET k:ALL z");
  EXPECT_FALSE(area->Changed());

  Choose("default");
  // The text view stays in use when another list is chosen, and the default is empty here, so the
  // keys can be typed without moving the cursor.
  QTest::keyClicks(area->TextView(), "NOTE");
  model.SaveToINI(ini, true);
  EXPECT_EQ(model.GetActionListDefault(kArea), "NOTE");
  std::string stored;
  // The default list has no file. Its text travels with the settings, in the tab's section under
  // the area's value name.
  ASSERT_TRUE(ini.TryGetValue("lists", "default", stored));
  EXPECT_EQ(stored, "NOTE");
}

// The list panel is 140 pixels high until a settings file gives another height; dragging the
// strip below it changes it (never below 75), and the container stores what the drag gave.
TEST_F(AreaTest, PanelHeightComesFromTheSettingsAndFromDragging) {
  EXPECT_EQ(area->PanelHeight(), 140);
  // Checks the widget itself next to the getter, so that a height which is only remembered and not
  // applied would fail.
  EXPECT_EQ(area->RowsView()->parentWidget()->height(), 140);
  TDocINI ini;
  ini.SetInt("lists", "height", 220);
  model.LoadFromINI(ini, false, false);
  EXPECT_EQ(area->PanelHeight(), 220);
  const int areaHeight = area->height();

  // The area is given a size and shown before the strip gets mouse events. The height read above
  // is kept, since the drag must change the area by the same amount as its panel.
  area->resize(400, area->height());
  area->show();
  QWidget* strip = area->ResizeStrip();
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(5, 3));
  // The press was at y 3 and the move ends at y -37, 40 pixels up: the panel goes from 220 to 180
  // and the whole area shrinks by 40 too.
  QTest::mouseMove(strip, QPoint(5, 3 - 40));
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(5, 3 - 40));
  EXPECT_EQ(area->PanelHeight(), 180);
  EXPECT_EQ(area->height(), areaHeight - 40);
  EXPECT_EQ(model.GetActionListHeight(kArea), 180);
  TDocINI saved;
  model.SaveToINI(saved, true);
  EXPECT_EQ(saved.GetValueRaw("lists", "height", ""), "180");
  area->SetPanelHeight(10);
  EXPECT_EQ(area->PanelHeight(), 75);
}

TEST_F(AreaTest, ContextMenuCommandsWorkOnTheSelectedRows) {
  Write("c", "NOTE\r\nSET a:ALL 1\r\nSET b:ALL 2\r\n");
  // c.al was written after the chooser had been filled. Without this call Choose would not find
  // the id and would leave the selection where it was.
  area->FillChooser();
  struct Case {
    std::int32_t tag;
    std::vector<std::string> kept;  // first parameter of the rows left
  };
  // The first parameters are "", "1" and "2", with row 1 selected. Tag 5 removes the selected row
  // and leaves "" and "2", tag 6 keeps only the selected row, and tag 7 removes them all.
  for (const Case& c : {Case{5, {"", "2"}}, Case{6, {"1"}}, Case{7, {}}}) {
    SCOPED_TRACE(c.tag);
    // Going through the default makes c.al a new choice in each round, so it is read from the file
    // again.
    Choose("default");
    Choose("c.al");
    ASSERT_EQ(area->Rows().Count(), 3);
    area->RowsView()->selectRow(1);
    area->MenuCommand(c.tag);
    std::vector<std::string> kept;
    for (const TActionRow& row : area->Rows().Rows) kept.push_back(row.Cells[2]);
    EXPECT_EQ(kept, c.kept);
    EXPECT_TRUE(area->Changed());
    // Discarding also clears the changed mark, so the next round's switch to the default has
    // nothing to store and the file stays as written.
    area->MenuCommand(13);  // discard: the file again, nothing written
    EXPECT_FALSE(area->Changed());
    EXPECT_EQ(area->Rows().Count(), 3);
  }
  EXPECT_EQ(Read(PathOf("c")), "NOTE\r\nSET a:ALL 1\r\nSET b:ALL 2\r\n");

  // Copy the selected rows, paste them after the others.
  area->RowsView()->selectRow(2);
  area->MenuCommand(10);
  // In the area a copied row ends with a line end, so several rows can be pasted back as separate
  // lines.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "SET b:ALL 2\r\n");
  area->MenuCommand(11);
  EXPECT_EQ(area->Rows().Count(), 4);
  EXPECT_TRUE(area->Changed());
}

TEST_F(AreaTest, LetterEntriesKeepTheirTagOrderAndAreCaptionedByTheirLetter) {
  std::vector<std::int32_t> addTags, removeTags;
  std::string addLetters, removeLetters;
  // actions() returns the entries in the order they stand in the menu, which is what the tag and
  // letter sequences below compare.
  for (QAction* item : area->ContextMenu()->actions()) {
    const std::int32_t tag = item->data().toInt();
    const std::string text = item->text().toStdString();
    const std::size_t dash = text.find(" -");
    if (tag >= 20 && tag <= 32) {
      // The letter follows the first " -" in the text, so for "Add Option -d (ignore diacritics)"
      // the character at dash + 2 is "d".
      addTags.push_back(tag);
      addLetters += text.at(dash + 2);
    } else if (tag >= 40 && tag <= 52) {
      removeTags.push_back(tag);
      removeLetters += text.at(dash + 2);
    }
  }
  EXPECT_EQ(addTags, (std::vector<std::int32_t>{20, 21, 27, 28, 29, 22, 23, 25, 26, 24, 30, 31, 32}));
  // Read position by position, tags and letters pair up. The two ranges are not a fixed 20 apart:
  // "a" is added by 24 but removed by 46, and "b" is added by 25 but removed by 44.
  EXPECT_EQ(removeTags, (std::vector<std::int32_t>{40, 41, 47, 48, 49, 42, 43, 44, 45, 46, 50, 51, 52}));
  EXPECT_EQ(addLetters, "cdwpqrubeaixf");
  EXPECT_EQ(removeLetters, "cdwpqrubeaixf");
  // Each entry adds the letter it names: 24 "a", 25 "b" (which CASE does not take).
  Write("m", "CASE x match t\r\n");
  area->FillChooser();
  Choose("m.al");
  ASSERT_EQ(area->Rows().Count(), 1);
  area->MenuCommand(24);
  EXPECT_EQ(area->Rows().Rows[0].Cells[4], "-a");
  area->MenuCommand(25);
  EXPECT_EQ(area->Rows().Rows[0].Cells[4], "-a");
  area->MenuCommand(46);
  // With its last letter the cell loses the dash as well, so no lone "-" is left to be written to
  // the file.
  EXPECT_EQ(area->Rows().Rows[0].Cells[4], "");
}

TEST_F(AreaTest, MenuSwapsParametersAndAddsOrRemovesOptionLetters) {
  Write("r", "REPLACE a b -c\r\nNOTE\r\n");
  area->FillChooser();
  Choose("r.al");
  ASSERT_EQ(area->Rows().Count(), 2);
  // Sets which entries are visible for the rows now in the list; it is called by hand because the
  // menu is not popped up here.
  area->PrepareMenu();
  std::vector<std::string> shown;
  for (QAction* item : area->ContextMenu()->actions())
    if (item->isVisible() && !item->isSeparator()) shown.push_back(item->text().toStdString());
  // REPLACE takes c, d, r and w; the row carries c. The entries stand in the letters' order.
  const std::vector<std::string> letters = {
      "Swap Parameters",           "Add Option -d (ignore diacritics)", "Add Option -w (whole words)",
      "Add Option -r (regex)",     "Remove Option -c (case)"};
  auto first = std::find(shown.begin(), shown.end(), letters.front());
  ASSERT_NE(first, shown.end());
  // The five entries have to follow each other directly, so any other visible entry between them,
  // such as one for a letter REPLACE does not take, fails the test.
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(letters.size())), letters);
  // Entries are triggered by their text and not by tag, which ties each caption to what the entry
  // does. A text that is not in the menu fails the test instead of passing unnoticed.
  const auto trigger = [this](const std::string& text) {
    for (QAction* item : area->ContextMenu()->actions())
      if (item->text().toStdString() == text) {
        item->trigger();
        return;
      }
    ADD_FAILURE() << "no entry " << text;
  };
  reported.clear();
  trigger("Swap Parameters");
  EXPECT_EQ(area->Rows().Rows[0].Cells[2], "b");
  EXPECT_EQ(area->Rows().Rows[0].Cells[3], "a");
  EXPECT_TRUE(area->Changed());
  // Exactly one report for one swap; comparing the whole record also catches a change reported
  // twice or for another control.
  EXPECT_EQ(reported, std::vector<std::int32_t>{kArea});
  trigger("Add Option -d (ignore diacritics)");
  EXPECT_EQ(area->Rows().Rows[0].Cells[4], "-cd");
  trigger("Remove Option -c (case)");
  EXPECT_EQ(area->Rows().Rows[0].Cells[4], "-d");
  // The list is written as the rows show it.
  Choose("default");
  EXPECT_EQ(Read(PathOf("r")), "REPLACE b a -d\r\nNOTE\r\n");

  // A list whose actions take neither: no swap and no letter entries, no separators in a row.
  Choose("a.al");
  area->PrepareMenu();
  // Starting with true makes a separator at the very top of the menu count as one too many, like
  // two in a row.
  bool lastWasSeparator = true;
  for (QAction* item : area->ContextMenu()->actions()) {
    if (!item->isVisible()) continue;
    EXPECT_EQ(item->text().toStdString().find("Option"), std::string::npos) << item->text().toStdString();
    EXPECT_NE(item->text().toStdString(), "Swap Parameters");
    EXPECT_FALSE(item->isSeparator() && lastWasSeparator);
    lastWasSeparator = item->isSeparator();
  }
}

TEST_F(AreaTest, ScopeColumnCaptionFollowsTheLanguage) {
  QAbstractItemModel* rows = area->RowsView()->model();
  const struct {
    TLanguageId language;
    // The two escapes are the UTF-8 bytes of the capital A with acute. The second escape ends at
    // "m", which is no hex digit, so the literal can go on without a break.
    const char* caption;
  } cases[] = {{kLangIdDE, "Bereich"}, {kLangIdES, "\xC3\x81mbito"}, {kLangIdFR, "Domaine"}, {kLangIdEN, "Scope"}};
  for (const auto& c : cases) {
    LoadLanguage(c.language);
    // Both calls are needed: LoadLanguage changes the texts that Lang returns, and SetLanguage
    // makes the container's widgets take them up.
    model.SetLanguage(c.language);
    EXPECT_EQ(rows->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), c.caption);
    EXPECT_EQ(rows->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), Lang(878));
  }
  LoadLanguage(kLangIdRU);
  model.SetLanguage(kLangIdRU);
  EXPECT_EQ(rows->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), Lang(903));
  // The editor window keeps text 903 in every language.
  LoadLanguage(kLangIdDE);
  TActionRows editorRows;
  const TBaseActionList* none = nullptr;
  // A model of its own, outside any area, must not get the area's "Bereich" although German is
  // loaded. The header needs no action list, so a null one will do.
  TActionRowsModel editorModel(editorRows, none, nullptr);
  EXPECT_EQ(editorModel.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), Lang(903));
}

TEST_F(AreaTest, RenamedListReplacesItsChooserItem) {
  Choose("a.al");
  area->ButtonClick(3);
  TSettingsContainerActionListEditorSpr* editor = area->LastEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ActionListFile(), PathOf("a"));
  area->ButtonClick(3);  // the open editor comes to the front
  EXPECT_EQ(area->LastEditor(), editor);
  editor->NameEdit()->setText("c");
  // The press is posted with a zero timer so that it comes once the question is running its own
  // event loop. If no button has the wanted text the form is rejected, so the test cannot hang.
  RunTimeFormHook = [](QDialog& form) {
    QTimer::singleShot(0, &form, [&form] {
      for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text().toStdString() == Lang(729)) return b->click();
      form.reject();
    });
  };
  ASSERT_TRUE(editor->SaveActionList());
  EXPECT_FALSE(fs::exists(PathOf("a")));
  // The renamed list takes its place in the sorted order, and the area follows to the new name
  // because the old one was its current list.
  EXPECT_EQ(ChooserIds(), (std::vector<std::string>{"default", "b.al", "c.al"}));
  EXPECT_EQ(area->CurrentName(), "c.al");
  EXPECT_EQ(area->Chooser()->SelectedStrId(), "c.al");

  // A new list stored by the editor joins the chooser; the current one stays.
  area->ListFileStored("d.al", "");
  Write("d", "NOTE\r\n");
  area->FillChooser();
  EXPECT_EQ(ChooserIds().size(), 4u);
  EXPECT_EQ(area->CurrentName(), "c.al");
  editor->close();
}

TEST_F(AreaTest, DeleteAsksThenRemovesTheFileOrEmptiesTheDefault) {
  Choose("b.al");
  confirm = false;
  area->ButtonClick(4);
  ASSERT_EQ(asked.size(), 1u);
  // The question names the list as the chooser shows it, in quotes and without its extension.
  EXPECT_NE(asked[0].find("\"b\""), std::string::npos) << asked[0];
  EXPECT_TRUE(fs::exists(PathOf("b")));

  confirm = true;
  area->ButtonClick(4);
  EXPECT_FALSE(fs::exists(PathOf("b")));
  EXPECT_EQ(ChooserIds(), (std::vector<std::string>{"default", "a.al"}));
  // With its list deleted the area falls back to the default, and the stored value must follow, or
  // the settings would name a file that no longer exists.
  EXPECT_EQ(model.GetValueStr(kArea, ""), "default");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Lang(1) + ": " + Lang(231));

  // A file already gone: its item goes, the message says so.
  Choose("a.al");
  // Deleted behind the area's back, so the command meets a file that is no longer there.
  fs::remove(PathOf("a"));
  area->ButtonClick(4);
  EXPECT_EQ(ChooserIds(), (std::vector<std::string>{"default"}));
  ASSERT_EQ(messages.size(), 2u);
  // Finding the text at size minus its length means that the message ends with it, whatever stands
  // before it.
  EXPECT_EQ(messages[1].rfind(Lang(208)), messages[1].size() - Lang(208).size());

  area->SetDefaultText("NOTE\r\n");
  Choose("default");
  // The default can already be the current item, and then Choose signals nothing. The hook is
  // called directly so that the rows load the text just set.
  ASSERT_TRUE(model.OnActionListSelect(kArea, 2, "default"));
  EXPECT_EQ(area->Rows().Count(), 1);
  area->ButtonClick(4);
  EXPECT_NE(asked.back().find("\"Default\""), std::string::npos);
  // The default has no file to remove, so deleting it empties its text and its rows.
  EXPECT_EQ(area->DefaultText(), "");
  EXPECT_EQ(area->Rows().Count(), 0);
}

TEST_F(AreaTest, NewActionGoesIntoTheShownView) {
  Choose("a.al");
  area->ButtonClick(1);
  auto* dialog = area->LastNewActionDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->Chooser()->SetSelectedAction(kActSet);
  dialog->Panel()->SetValues(kActSet, "k", "x", "", "");
  ASSERT_TRUE(dialog->AddAction());
  ASSERT_EQ(area->Rows().Count(), 2);
  EXPECT_TRUE(area->Changed());
  area->SetViewMode(1);
  ASSERT_TRUE(dialog->AddAction());
  // The first line came in through the rows and the second through the text. Each action gets one
  // line, with no blank line between them although the switch to text had left a line end.
  EXPECT_EQ(area->TextView()->toPlainText().toStdString(), "NOTE\nSET k:ALL x\nSET k:ALL x");
  dialog->close();
}

TEST_F(AreaTest, WindowsLeftOpenOutliveTheArea) {
  QWidget mainWindow;  // the windows belong to it, not to the container's view
  // The view now has two owners, this parent and the unique_ptr. It is reset before mainWindow
  // goes out of scope, and its destructor takes it off the parent, so it is deleted only once.
  view->setParent(&mainWindow);
  area->ButtonClick(3);
  // QPointer turns null when the window is deleted, so the assertions can tell a living window
  // from one that went with the area.
  QPointer<TSettingsContainerActionListEditorSpr> editor = area->LastEditor();
  area->ButtonClick(2);  // a second editor, for a new list
  QPointer<TSettingsContainerActionListEditorSpr> newList = area->LastEditor();
  area->ButtonClick(1);
  QPointer<TSettingsContainerActionListNewActionDialogSpr> dialog = area->LastNewActionDialog();
  ASSERT_TRUE(editor && newList && dialog);
  EXPECT_NE(editor, newList);
  view.reset();
  area = nullptr;
  EXPECT_TRUE(editor->SaveActionList());
  newList->NameEdit()->setText("fresh");
  EXPECT_TRUE(newList->SaveActionList());
  EXPECT_TRUE(fs::exists(PathOf("fresh")));
  newList->close();
  dialog->Chooser()->SetSelectedAction(kActNote);
  // NOTE needs no parameter, so the refusal comes from the missing target and not from the inputs.
  EXPECT_FALSE(dialog->AddAction());
  editor->close();
  dialog->close();
  QApplication::processEvents();
}

TEST_F(AreaTest, MemoPlusButtonOpensAWindowThatEditsTheRow) {
  ASSERT_TRUE(model.SetValueFromStr(kMemo, "first", true));
  TExpandablePanel* panel = view->MemoPanel(kMemo);
  ASSERT_NE(panel, nullptr);
  ClickPlus(panel);
  TSettingsContainerMemoDialogSpr* window = nullptr;
  // The container opens this window itself and the test gets no pointer to it, so it is searched
  // among the top-level windows; hidden ones are passed over.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* memo = dynamic_cast<TSettingsContainerMemoDialogSpr*>(w); memo && memo->isVisible()) window = memo;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Memo()->toPlainText().toStdString(), "first");
  window->Memo()->moveCursor(QTextCursor::End);
  QTest::keyClicks(window->Memo(), "!");
  // Each key reaches the container and the row's own field at once, not only when the window
  // closes.
  EXPECT_EQ(model.GetValueStr(kMemo, ""), "first!");
  EXPECT_EQ(dynamic_cast<QPlainTextEdit*>(view->RowControl(kMemo))->toPlainText().toStdString(), "first!");
  window->DiscardButton()->click();
  // Discard brings back the text the window was opened with, here "first", though the edit had
  // already been stored.
  EXPECT_EQ(model.GetValueStr(kMemo, ""), "first");
  window->close();
}

TEST_F(AreaTest, LanguageSwitchRecaptionsAndMirrorsKeepingTheList) {
  Choose("b.al");
  LoadLanguage(kLangIdAR);
  model.SetLanguage(kLangIdAR);
  // Arabic is written from right to left, so the switch has to turn the layout as well as the
  // texts, while the chosen list and its rows stay.
  EXPECT_EQ(area->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(area->Button(1)->text().toStdString(), Lang(897) + "...");
  EXPECT_EQ(area->Button(4)->text().toStdString(), Lang(48));
  EXPECT_EQ(area->Rows().Count(), 2);
  EXPECT_EQ(model.GetValueStr(kArea, ""), "b.al");
  LoadLanguage(kLangIdEN);
  model.SetLanguage(kLangIdEN);
  EXPECT_EQ(area->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(area->Button(4)->text().toStdString(), "Delete");
}

TEST(AreaHooksTest, HooksTheOwnerSetAreKept) {
  test::App();
  LoadLanguage(kLangIdEN);
  TSettingsContainer model;
  std::int32_t opened = -1;
  model.OnOpenMemoDialog = [&](std::int32_t id, const std::string&, std::int32_t, const std::string&,
                               const std::string&) { opened = id; };
  model.AddTab("T", "t", 0, true, true);
  model.AddControl(sckMemo, 0, -1, "", true, "m", 0, 0, "", false, false);
  {
    TSettingsContainerWidget view(model);
    model.CreateControls();
    EXPECT_TRUE(model.OnActionListSelect);
    ClickPlus(view.MemoPanel(0));
    EXPECT_EQ(opened, 0);

    // Without the mouse: the memo's context menu ends with the plus button's entry.
    opened = -1;
    auto* memo = qobject_cast<QPlainTextEdit*>(view.RowControl(0));
    ASSERT_NE(memo, nullptr);
    QString last;
    // The popup menu keeps the emit below from returning while it is open. The timer is therefore
    // set up first and acts from inside the menu's event loop.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      QAction* entry = menu->actions().back();
      last = entry->text();
      menu->setActiveAction(entry);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    Q_EMIT memo->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(last.toStdString(), "Enlarge Input Field");
    EXPECT_EQ(opened, 0);
  }
  EXPECT_TRUE(model.OnOpenMemoDialog);
  // Checks that the container is not left holding a callback into a destroyed widget, while the
  // owner's hook, set before the widget came, is still there.
  EXPECT_FALSE(model.OnActionListSelect);  // the widget's own hook leaves with it
}

TEST(ListViewButtonsTest, FirstButtonOpensOneEntryPerColumn) {
  test::App();
  LoadLanguage(kLangIdEN);
  TSettingsContainerSpr model;
  model.AddTab(-1, "t", 0, true, true);
  model.AddControl(sckListView, 0, -1, "", false, "", 0, 0, "", false, false);
  model.AddControl(sckListViewButtons, 0, -1, "", false, "", 1, 0, "", false, false);
  TSettingsContainerWidget view(model);
  std::int32_t askedFor = -1;
  view.ListViewColumns = [&](std::int32_t listView) {
    askedFor = listView;
    return std::vector<TSettingsListViewColumn>{{1, 878}, {2, 737}, {0, 136}};
  };
  model.CreateControls();
  QWidget* row = view.RowControl(1);
  ASSERT_NE(row, nullptr);
  auto* add = row->findChild<QPushButton*>(QStringLiteral("lv_button1"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->text().toStdString(), Lang(680) + "...");
  EXPECT_EQ(row->findChild<QPushButton*>(QStringLiteral("lv_button4"))->text().toStdString(), Lang(58));
  add->click();
  // The button row is control 1, but it asks for the columns of control 0, the list view it
  // belongs to.
  EXPECT_EQ(askedFor, 0);
  QPointer<QDialog> window = view.LastOptionsListWindow();
  ASSERT_TRUE(window);
  // Three columns with three different kinds give one input of each sort: a line, a memo and a
  // check box.
  EXPECT_EQ(window->findChildren<QLineEdit*>().size(), 1);
  EXPECT_EQ(window->findChildren<QPlainTextEdit*>().size(), 1);
  EXPECT_EQ(window->findChildren<QCheckBox*>().size(), 1);
  window->close();
  QApplication::processEvents();
}

}  // namespace action_list_area_test
}  // namespace orv
