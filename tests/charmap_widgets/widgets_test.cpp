/*
 * Drives the code page combo box, the chooser that joins it to a button and a dialog, the dialog
 * window and the character map as real Qt widgets, and compares what they show with their models,
 * the catalogue functions and the loaded program texts. Input arrives as triggered menu actions,
 * emitted signals and synthesised keys and clicks, so the handlers run as they would for a user.
 * The loaded language is shared by the whole process: the fixture loads English before a test and
 * again after it, which is why literal English captions can be used. Settings made on a dialog's
 * model come before its window is built, and a modal dialog is steered by handlers installed
 * before it is executed.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "charmap/widgets/char_map.h"
#include "charmap/widgets/codepage_chooser.h"
#include "charmap/widgets/codepage_combo_box.h"
#include "charmap/widgets/codepage_dialog.h"
#include "codepages/catalogue.h"
#include "controls/qt_env.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"
#include "textproc/natsort.h"

namespace orv {
namespace widgets_test {

class CodePageWidgets : public ::testing::Test {
 protected:
  // Qt aborts when a widget is constructed without an application object, so App comes before the
  // rest. Tests that need another language load it themselves on top of this state.
  void SetUp() override {
    test::App();
    InitProgramTexts();  // as the program: the dialogs' own words are program texts
    LoadLanguage(kLangIdEN);
  }
  // GoogleTest runs this even when a failed ASSERT left the test body early, so a test that loaded
  // Arabic or German does not pass its language on to the next one.
  void TearDown() override { LoadLanguage(kLangIdEN); }
};

// Fills the first placeholder of a caption template: "a <X> b" with "7 Bit" gives "a 7 Bit b". The
// text must contain "<X>"; otherwise find returns npos and replace throws std::out_of_range, which
// fails the test.
std::string ReplaceX(std::string text, std::string_view x) {
  text.replace(text.find("<X>"), 3, x);
  return text;
}

// Reads the ids from the model in list order, pseudo items included. It does not look at the
// widget's own rows, so a caller that cares about those compares combo.count() as well.
std::vector<std::int32_t> ShownIds(const TCodePageComboBoxSpr& combo) {
  std::vector<std::int32_t> ids;
  for (const auto& item : combo.Model().Items()) ids.push_back(item.Id);
  return ids;
}

TEST_F(CodePageWidgets, ComboListsTheCatalogueInBothOrdersWithItsFilters) {
  TCodePageComboBoxSpr combo;
  for (auto order : {ioFamily, ioLanguage}) {
    // The order is plainly assigned, so it has to be in place before FillItems below builds the
    // list from it.
    combo.Model().ItemOrder = order;
    for (TCodePageFilter filter :
         {cpfAllCodePages, cpfOnly7BitCodePages, cpfOnly8BitCodePages, cpfOnlySingleByteCodePages,
          cpfOnlyMultiByteCodePages, cpfOnlyCodePagesSupportingAllChars}) {
      combo.SetItemFilter(filter);
      combo.FillItems();
      TIntArray expected;
      // The first argument is true for the language order and false for the family order. The
      // catalogue's answer is the reference for what the combo box may list.
      GetFilteredCodePageIdList(order == ioLanguage, filter, expected);
      const auto ids = ShownIds(combo);
      EXPECT_EQ(combo.count(), static_cast<int>(ids.size()));
      // Comparing sets leaves order and repeated ids out of it, so this checks membership alone;
      // the count check above ties the widget's rows to the model's.
      EXPECT_EQ(std::set<std::int32_t>(ids.begin(), ids.end()),
                std::set<std::int32_t>(expected.begin(), expected.end()))
          << "order " << order << " filter " << filter;
      // Without a filter the list is the whole catalogue of 274 pages in either order, so a page
      // added to or removed from the catalogue has to be counted here too.
      if (filter == cpfAllCodePages) {
        EXPECT_EQ(ids.size(), 274u);
      }
      // The shown texts are the model's.
      for (int i = 0; i < combo.count(); i += 37)
        EXPECT_EQ(combo.itemText(i).toStdString(), combo.Model().Items()[static_cast<std::size_t>(i)].Text);
    }
  }
}

TEST_F(CodePageWidgets, MenuFiltersAndPicking) {
  TCodePageComboBoxSpr combo;
  // Here -1 marks that no report has arrived, which is how the silent selection further down is
  // told from a reported one.
  std::int32_t reported = -1;
  combo.OnSelectionChange = [&](TCodePageComboBoxSpr*, std::int32_t id) { reported = id; };
  combo.MenuAction(201)->trigger();  // only 7 bit
  for (std::int32_t id : ShownIds(combo)) EXPECT_TRUE(CodePageMatchesFilter(id, cpfOnly7BitCodePages));
  combo.MenuAction(301)->trigger();  // only EBCDIC: the 7-bit choice goes
  EXPECT_EQ(combo.Model().GetUserFilter(), cpfAllCodePages);
  // The menu entries get their enabled and checked states from UpdateMenu, so it runs before they
  // are read. With the EBCDIC choice in force the 7-bit entry is disabled, as the two exclude each
  // other.
  combo.UpdateMenu();
  EXPECT_FALSE(combo.MenuAction(201)->isEnabled());
  EXPECT_TRUE(combo.MenuAction(301)->isChecked());
  combo.MenuAction(302)->trigger();
  // A filter that hid the page in use reported the page shown instead.
  EXPECT_EQ(reported, combo.CodePage());
  // Cleared so that a report from the menu entry above cannot be taken for one from SetCodePage.
  reported = -1;

  // Programmatic selection is silent; the user's choice is reported.
  ASSERT_TRUE(combo.SetCodePage(1252));
  EXPECT_EQ(reported, -1);
  EXPECT_EQ(combo.Model().Items()[static_cast<std::size_t>(combo.currentIndex())].Id, 1252);
  // Any row but the current one: row 1 when row 0 is current, row 0 otherwise. The page used must
  // then really change.
  const int other = combo.currentIndex() == 0 ? 1 : 0;
  // Qt emits activated for a user's choice, not for a change from code. Emitting it by hand does
  // not move currentIndex by itself, so the combo box has to take the page from the row it is
  // given.
  combo.activated(other);
  EXPECT_EQ(reported, combo.Model().Items()[static_cast<std::size_t>(other)].Id);
  EXPECT_EQ(combo.CodePage(), reported);

  // The character map entry is hidden for the pseudo pages.
  combo.SetShowItems(true, true);
  ASSERT_TRUE(combo.SetCodePage(kCodePageAuto));
  combo.UpdateMenu();
  EXPECT_FALSE(combo.MenuAction(400)->isVisible());
}

// The page as text, written by any of its names; the pseudo items by their own setters; the
// plain change event after the specific one.
TEST_F(CodePageWidgets, ComboTextPropertiesPseudoItemsAndChangeEvents) {
  TCodePageComboBoxSpr combo;
  ASSERT_TRUE(combo.SetCodePage(1252));
  EXPECT_EQ(combo.CodePageAsStrId(), GetCodePageKey(1252));
  EXPECT_EQ(combo.CodePageAsIsoString(), "WIN-1252");
  EXPECT_EQ(combo.CodePageAsString(), GetCodePageDisplayName(1252, false, false));
  EXPECT_NE(combo.CodePageAsString(), GetCodePageDisplayName(1252, true, false));  // the short form
  // The names are set on one combo box in turn, so the last case starts from page 878 and must end
  // at UTF-8: a name that is not known selects that page and still returns true.
  struct Case {
    const char* name;
    std::int32_t id;
  } names[] = {{"iso-8859-2", 28592}, {"win1251", 1251}, {"KOI8-R", 878}, {"no such page", kCodePageUtf8}};
  for (const Case& c : names) {
    EXPECT_TRUE(combo.SetCodePageAsString(c.name)) << c.name;
    EXPECT_EQ(combo.CodePage(), c.id) << c.name;
  }
  EXPECT_TRUE(combo.SetCodePageAsStrId(GetCodePageKey(1250)));
  EXPECT_EQ(combo.CodePage(), 1250);
  // This leaves page 28605 in use, and the check after the pseudo items were added and removed
  // expects to find it again.
  EXPECT_TRUE(combo.SetCodePageAsIsoString("ISO-8859-15"));
  EXPECT_EQ(combo.CodePageAsIsoString(), "ISO-8859-15");

  // The count without pseudo items is the base for the steps below: one more with keep, two more
  // with auto detect as well, and one more again once keep is off.
  const int plain = combo.count();
  combo.SetShowItemKeep(true);
  EXPECT_EQ(combo.count(), plain + 1);
  EXPECT_EQ(combo.Model().Items()[0].Id, kCodePageKeep);
  combo.SetShowItemAutoDetect(true);
  EXPECT_EQ(combo.count(), plain + 2);
  EXPECT_EQ(ShownIds(combo)[0], kCodePageAuto);  // detect before keep
  EXPECT_EQ(ShownIds(combo)[1], kCodePageKeep);
  EXPECT_TRUE(combo.ShowItemAutoDetect() && combo.ShowItemKeep());
  combo.SetShowItemKeep(false);
  EXPECT_EQ(combo.count(), plain + 1);
  EXPECT_EQ(combo.CodePage(), 28605);  // the selection follows the page through rebuilds

  // Both handlers append to the same vector, so one comparison checks the order of the events and
  // that each came once.
  std::vector<std::string> events;
  combo.OnSelectionChange = [&](TCodePageComboBoxSpr*, std::int32_t) { events.push_back("selection"); };
  combo.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &combo);
    events.push_back("change");
  };
  ASSERT_TRUE(combo.SetCodePage(1252));  // from code: silent
  EXPECT_TRUE(events.empty());
  // Row 0 is the auto detect item here, because keep was switched off above and auto detect was
  // left on.
  combo.activated(0);
  EXPECT_EQ(combo.CodePage(), kCodePageAuto);
  EXPECT_EQ(events, (std::vector<std::string>{"selection", "change"}));
}

TEST_F(CodePageWidgets, CaptionsFollowTheLanguage) {
  TCodePageComboBoxWithDialogSpr chooser;
  TCodePageComboBoxSpr& combo = *chooser.ComboBox();
  const QString english = combo.MenuAction(100)->text();
  // The expected caption is put together from the text table at the moment of the check, so the
  // same expression serves for English here and for German below.
  EXPECT_EQ(english.toStdString(), Lang(177) + " " + Lang(610));
  LoadLanguage(kLangIdDE);
  // Called on the chooser, and the checks below look at the combo box inside it: the chooser has
  // to pass the new language on to its part.
  chooser.SetLanguage();
  EXPECT_EQ(combo.MenuAction(100)->text().toStdString(), Lang(177) + " " + Lang(610));
  // Text 404 is a template with a placeholder, shared by the entries that differ in a size, so the
  // expected caption needs the size filled in.
  EXPECT_EQ(combo.MenuAction(201)->text().toStdString(), ReplaceX(Lang(404), "7 Bit"));
  EXPECT_EQ(combo.toolTip().toStdString(), Lang(28));
  // The dialog reads the language when it is built.
  TCodePageDialogSpr dialog;
  TCodePageDialogWindow window(dialog.Model(), false);
  EXPECT_EQ(window.windowTitle().toStdString(), Lang(402));
  EXPECT_EQ(window.List()->model()->headerData(0, Qt::Horizontal).toString().toStdString(), Lang(293));
}

// In Arabic a code page name keeps its reading order ("ASMO-449+", not "+ASMO-449"): the
// combo box's list and the dialog's list are mirrored, so the program's style draws each
// name as a left-to-right isolate, while the items hold the plain names a screen reader reads.
TEST_F(CodePageWidgets, NamesReadLeftToRightInArabic) {
  // Gives the text the widget holds for an id, or an empty string when the id is not listed. A
  // missing page then fails the comparison with its caption instead of reading past the list.
  const auto itemOf = [](const TCodePageComboBoxSpr& combo, std::int32_t id) {
    for (int i = 0; i < combo.count(); ++i)
      if (combo.Model().Items()[static_cast<std::size_t>(i)].Id == id) return combo.itemText(i).toStdString();
    return std::string();
  };
  // German is the left-to-right counterpart: the item texts must be the same plain names in both
  // directions, while the layout direction differs.
  for (const TLanguageId language : {kLangIdAR, kLangIdDE}) {
    SCOPED_TRACE(LanguageIdToCode(language));
    LoadLanguage(language);
    const bool arabic = language == kLangIdAR;
    TCodePageComboBoxWithDialogSpr chooser;
    chooser.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    chooser.SetLanguage();
    TCodePageComboBoxSpr& combo = *chooser.ComboBox();
    const std::string caption = GetCodePageCaption(709, true, false);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the caption begins with this prefix. It is an ASSERT because the name checks below rest on
    // this form.
    ASSERT_EQ(caption.rfind("ASMO-449+ (", 0), 0u) << caption;
    EXPECT_EQ(itemOf(combo, 709), caption);
    EXPECT_EQ(combo.view()->layoutDirection(), chooser.layoutDirection());
    TCodePageDialogSpr dialog;
    TCodePageDialogWindow window(dialog.Model(), arabic);
    EXPECT_EQ(window.List()->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    QAbstractItemModel* list = window.List()->model();
    bool found = false;
    for (int r = 0; r < list->rowCount() && !found; ++r) {
      const std::string name = list->index(r, 0).data().toString().toStdString();
      // The search is for a part of the text and the check below for the whole of it. A name
      // wrapped in invisible direction marks would be found here and then fail the comparison.
      if (name.find("ASMO-449+") == std::string::npos) continue;
      found = true;
      EXPECT_EQ(name, "ASMO-449+");
    }
    EXPECT_TRUE(found);
  }
}

// Drives the dialog the chooser opens: types the search, picks the row of the id, confirms.
void PickInDialog(TCodePageComboBoxWithDialogSpr& chooser, const std::string& search, std::int32_t id,
                  std::string* byteLengthsSeen = nullptr) {
  // This only installs handlers; nothing runs until the chooser executes its dialog. They capture
  // by copy because this function has returned by then, and the string behind byteLengthsSeen has
  // to live until the dialog is opened.
  chooser.OnDialogShowing = [=](TCodePageDialogSpr& dialog) {
    // Read before the window exists and before the filters are reset below, so it is the state
    // handed over by the chooser.
    if (byteLengthsSeen) *byteLengthsSeen = dialog.Model().FilterByteLengths();
    dialog.OnShowing = [=](TCodePageDialogWindow& window) {
      // The zero timer puts the steps into the event loop, so they run once the dialog is up and
      // can be confirmed. With the window as context object, Qt drops the call if the window is
      // destroyed first.
      QTimer::singleShot(0, &window, [&window, search, id] {
        window.ResetFilters();  // the menu's filter reached the dialog; the user resets it
        // The section's group box is the grandparent of the name field. The cast gives null for
        // another kind of widget, so a change in the nesting has to be followed here.
        qobject_cast<QGroupBox*>(window.NameEdit()->parentWidget()->parentWidget())->setChecked(true);
        QTest::keyClicks(window.NameEdit(), QString::fromStdString(search));
        // Far fewer rows than the catalogue has pages, which shows that the typed text reached the
        // filter.
        EXPECT_LT(window.List()->model()->rowCount(), 50);
        auto* list = window.List();
        // Stays -1 until a row matches, and the first match ends the loop. A row counts if it
        // shows the page's short display name or any name that resolves to the id; names that
        // resolve to nothing give -1 and do not match a real page.
        int row = -1;
        for (int r = 0; r < list->model()->rowCount() && row < 0; ++r)
          if (list->model()->index(r, 0).data().toString().toStdString() == GetCodePageDisplayName(id, false, false) ||
              CodePageNameToId(list->model()->index(r, 0).data().toString().toStdString(), -1) == id)
            row = r;
        // An EXPECT and not an ASSERT: returning early would skip accept, and the dialog would
        // stay open with the test waiting in it.
        EXPECT_GE(row, 0) << "no row for " << id;
        if (row >= 0) window.SelectListedRow(row);
        window.accept();
      });
    };
  };
}

TEST_F(CodePageWidgets, ChoosingInTheDialogSetsTheComboAndClearsHidingFilters) {
  TCodePageComboBoxWithDialogSpr chooser;
  int changes = 0;
  chooser.OnChange = [&](QObject*) { ++changes; };
  chooser.ComboBox()->MenuAction(201)->trigger();  // only 7-bit pages: 1252 is hidden
  EXPECT_FALSE(chooser.ComboBox()->Model().ListsCodePage(1252));
  EXPECT_EQ(changes, 1);  // UTF-8 was hidden too: the page shown is the one in use
  // Counting starts anew, so the change caused by the menu filter is not mixed with the one from
  // the dialog.
  changes = 0;
  std::string byteLengths;
  // The handlers have to be in place before ExecuteDialog, which does not return until the dialog
  // has been closed.
  PickInDialog(chooser, "1252", 1252, &byteLengths);
  ASSERT_TRUE(chooser.ExecuteDialog());
  EXPECT_EQ(byteLengths, "sb7");  // the menu state reached the dialog
  EXPECT_EQ(chooser.CodePage(), 1252);
  EXPECT_EQ(chooser.CodePageAsStrId(), GetCodePageKey(1252));
  // Confirming clears the filter and changes the page, yet the owner hears of one change.
  EXPECT_EQ(changes, 1);
  const auto& combo = *chooser.ComboBox();
  // Page 1252 is not a 7-bit page, so the combo box could not show it under the old filter; taking
  // over the choice sets the user filter back to all pages.
  EXPECT_EQ(combo.Model().GetUserFilter(), cpfAllCodePages);
  ASSERT_GE(combo.currentIndex(), 0);
  EXPECT_EQ(combo.Model().Items()[static_cast<std::size_t>(combo.currentIndex())].Id, 1252);

  // Cancel changes nothing; the window layout is carried to the next opening.
  chooser.OnDialogShowing = [](TCodePageDialogSpr& dialog) {
    EXPECT_EQ(dialog.Model().LastWindowSizes.size(), 5u);
    dialog.OnShowing = [](TCodePageDialogWindow& window) {
      QTimer::singleShot(0, &window, [&window] {
        // A row is selected before cancelling, so the dialog holds a choice that the chooser must
        // not take over.
        window.SelectListedRow(0);
        window.reject();
      });
    };
  };
  EXPECT_FALSE(chooser.ExecuteDialog());
  EXPECT_EQ(chooser.CodePage(), 1252);
  EXPECT_EQ(changes, 1);
}

TEST_F(CodePageWidgets, ChooserKeepsIdsTheComboCannotShow) {
  TCodePageComboBoxWithDialogSpr chooser;
  chooser.SetItemFilter(cpfOnlyMultiByteCodePages);
  // Page 1252 has single bytes, so this filter keeps it out of the combo box. The chooser still
  // has to return the id it was given.
  chooser.SetCodePage(1252);
  EXPECT_EQ(chooser.CodePage(), 1252);
  chooser.SetCodePageAsString("windows-1252");  // not listed: unchanged
  EXPECT_EQ(chooser.CodePage(), 1252);
  // Page 932 is a multi byte page and therefore listed, so its name is accepted where the one
  // above had no row to go to.
  chooser.SetCodePageAsString(GetCodePageIsoName(932, false, true));
  EXPECT_EQ(chooser.CodePage(), 932);
  chooser.SetShowItems(true, true);
  EXPECT_TRUE(chooser.ShowItemAutoDetect());
  EXPECT_TRUE(chooser.ShowItemKeep());
  // The button sits right of the combo box, left of it when mirrored.
  chooser.resize(300, chooser.sizeHint().height());
  EXPECT_GT(chooser.Button()->x(), chooser.ComboBox()->x());
  // The x coordinate grows to the right in either direction, so mirroring the live widget has to
  // turn the comparison round.
  chooser.setLayoutDirection(Qt::RightToLeft);
  EXPECT_LT(chooser.Button()->x(), chooser.ComboBox()->x());
}

// Search is UTF-8 text, either the character itself or its code point in hex after "U+" or "#".
// Description is the whole label: the character's bytes in the page, then the code point and the
// Unicode name.
struct MapCase {
  std::int32_t CodePage;
  const char* Search;
  const char* Description;
};

TEST_F(CodePageWidgets, MapShowsTheBytesAndNames) {
  // The cases cover one, two and three bytes. In UTF-8, U+20AC splits into the bit groups 2, 02
  // and 2C, which give E2, 82 and AC; in page 932 the hiragana letter takes two bytes and the
  // halfwidth katakana letter one.
  const MapCase cases[] = {
      {1252, "\xE2\x82\xAC", "80: U+20AC - EURO SIGN"},
      {1252, "U+00E4", "E4: U+00E4 - LATIN SMALL LETTER A WITH DIAERESIS"},
      {932, "\xE3\x81\x82", "82 A0: U+3042 - HIRAGANA LETTER A"},
      {932, "#FF71", "B1: U+FF71 - HALFWIDTH KATAKANA LETTER A"},
      {65001, "U+20AC", "E2 82 AC: U+20AC - EURO SIGN"},
      {65001, "\xC3\x9F", "C3 9F: U+00DF - LATIN SMALL LETTER SHARP S"},
  };
  for (const MapCase& c : cases) {
    // A new window for each case, so a label left by the case before cannot make this one pass.
    TCharMapDialog window(c.CodePage, false, true);
    window.SearchEdit()->setText(QString::fromUtf8(c.Search));
    EXPECT_EQ(window.InfoLabel()->text().toStdString(), c.Description) << c.CodePage << " " << c.Search;
    EXPECT_TRUE(window.SearchEdit()->styleSheet().isEmpty());
  }
  // A character the page cannot hold colours the field and leaves the label.
  TCharMapDialog window(1252, false, true);
  // U+3042 is a hiragana letter, which 1252 has no byte for. The window is new, so the unchanged
  // label is the one shown before any selection.
  window.SearchEdit()->setText(QStringLiteral("U+3042"));
  EXPECT_FALSE(window.SearchEdit()->styleSheet().isEmpty());
  EXPECT_EQ(window.InfoLabel()->text().toStdString(), "No Code Point selected");
}

// The colours are the map's own to set; long abbreviations shrink only on request.
TEST_F(CodePageWidgets, MapColoursAndSmallerLongStrings) {
  TCharMap map;
  map.resize(341, 341);
  map.SetCodePage(0);  // US-ASCII: cells 80 to FF hold nothing
  // Paints the map into an image of its own size without a visible window. The result is a
  // snapshot, so it has to be called again after each change to the map.
  const auto render = [&] {
    QImage image(map.size(), QImage::Format_ARGB32);
    map.render(&image);
    return image;
  };
  const auto centre = [&](int cell) {
    // Row 0 and column 0 of the grid are headers, hence the added 1: cell 0x41 lies in column 65 %
    // 16 + 1 = 2 and row 65 / 16 + 1 = 5. The point returned is 3 pixels inside the top left
    // corner, off the border, where the cell's fill is expected.
    const CharMapBox b = CharMapGridBox(cell % 16 + 1, cell / 16 + 1, map.width(), map.height());
    return QPoint(b.Left + 3, b.Top + 3);
  };
  QImage image = render();
  EXPECT_EQ(image.pixel(centre(0x80)), qRgb(0xDD, 0xDD, 0xDD));
  // The point 3, 3 lies in the corner where the two headers meet.
  EXPECT_EQ(image.pixel(3, 3), qRgb(0xF0, 0xF0, 0xF0));
  // Starting from the map's present colours changes just the four that are checked below and keeps
  // the others.
  TCharMapColors colors = map.Colors();
  colors.ColorUnassigned = QColor(200, 0, 0);
  colors.ColorHeader = QColor(0, 0, 200);
  colors.ColorBackground = QColor(0, 200, 0);
  colors.ColorHighlighted = QColor(200, 200, 0);
  map.SetColors(colors);
  // With 0x41 selected, the neighbouring cell 0x40 shows the plain background, so the two colours
  // can be told apart in one picture.
  map.Model().SelectCell(0x41, true);
  image = render();
  EXPECT_EQ(image.pixel(centre(0x80)), qRgb(200, 0, 0));
  EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0, 200));
  EXPECT_EQ(image.pixel(centre(0x40)), qRgb(0, 200, 0));
  EXPECT_EQ(image.pixel(centre(0x41)), qRgb(200, 200, 0));

  // 1252's A0 shows the abbreviation NBSP: drawn smaller only while the option is on.
  map.SetColors(TCharMapColors{});
  map.SetCodePage(1252);
  // Automatic sizing would choose a font size of its own. With it off, the size of 12 holds for
  // both pictures, and the option for long strings is the only difference between them.
  map.FontSizeAutoAdjust = false;
  map.resize(1021, 341);  // cells wide enough for the whole abbreviation
  map.FontSize = 12;
  // Cell 0xA0 is 160, so it lies in column 160 % 16 + 1 = 1 and row 160 / 16 + 1 = 11.
  const CharMapBox nbsp = CharMapGridBox(0xA0 % 16 + 1, 0xA0 / 16 + 1, map.width(), map.height());
  // The area starts one pixel inside the box and ends one pixel before its far edge, so grid lines
  // do not count as ink. With Left 60 and Right 120 it runs from 61 to 119, which is 59 pixels
  // wide.
  const QRect cell(nbsp.Left + 1, nbsp.Top + 1, nbsp.Right - nbsp.Left - 1, nbsp.Bottom - nbsp.Top - 1);
  // Measures how wide the dark pixels spread. The bounds start crossed over, left at the right
  // edge and right at the left edge, so the first dark pixel sets both and a cell without ink
  // gives a negative width.
  const auto inked = [&](const QImage& picture) {
    int left = cell.right(), right = cell.left();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (qGray(picture.pixel(x, y)) < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return right - left;
  };
  // Measured while the option still has its initial value, so this also checks that it is on by
  // default.
  const int smaller = inked(render());
  map.SetFontSizeLongStringsSmaller(false);
  EXPECT_FALSE(map.FontSizeLongStringsSmaller());
  EXPECT_GT(inked(render()), smaller);
}

TEST_F(CodePageWidgets, MapClicksAndKeysReachTheCells) {
  TCharMapDialog window(65001, true, false);
  TCharMap& map = *window.CharMap();
  map.resize(340, 340);
  // The map was resized above, so the box has to be worked out from its present size. A click in
  // the middle of it stays clear of the neighbouring cells.
  const CharMapBox a = CharMapGridBox(0x41 % 16 + 1, 0x41 / 16 + 1, map.width(), map.height());
  QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint((a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2));
  EXPECT_EQ(window.InfoLabel()->text().toStdString(), "41: U+0041 - LATIN CAPITAL LETTER A");
  QTest::keyClick(&map, Qt::Key_Right);
  EXPECT_EQ(window.InfoLabel()->text().toStdString(), "42: U+0042 - LATIN CAPITAL LETTER B");
  // Opening E2 and walking into 82 by keys, then AC by hex digits.
  QTest::keyClick(&map, Qt::Key_E);
  QTest::keyClick(&map, Qt::Key_2);
  // In UTF-8, E2 starts a sequence of three bytes, so Return opens the next level instead of
  // ending a character, and the same holds after 82. The label has to collect the whole path.
  QTest::keyClick(&map, Qt::Key_Return);
  QTest::keyClick(&map, Qt::Key_8);
  QTest::keyClick(&map, Qt::Key_2);
  QTest::keyClick(&map, Qt::Key_Return);
  QTest::keyClick(&map, Qt::Key_A);
  QTest::keyClick(&map, Qt::Key_C);
  EXPECT_EQ(window.InfoLabel()->text().toStdString(), "E2 82 AC: U+20AC - EURO SIGN");
  // Another page in the combo box resets the label and the title.
  window.CodePageCombo()->SetCodePage(1252);
  // Setting the page from code is silent, so the map would not hear of it. Emitting activated for
  // the row just set stands for the user's choice and carries the page on to the map.
  window.CodePageCombo()->activated(window.CodePageCombo()->currentIndex());
  EXPECT_EQ(map.CodePage(), 1252);
  EXPECT_EQ(window.windowTitle().toStdString(), GetCodePageIsoName(1252, true, true));
  EXPECT_EQ(window.InfoLabel()->text().toStdString(), "No Code Point selected");
  // Painting a level does not fail.
  map.grab();
}

TEST_F(CodePageWidgets, DialogSearchAndCharacterMapSection) {
  TCodePageDialogSpr dialog;
  // Set before the window is built from this model; the map section opened further down has to
  // show this page.
  dialog.Model().CodePage = 932;
  TCodePageDialogWindow window(dialog.Model(), false);
  // The unfiltered count is taken first, as the mark that the search must go below and the reset
  // must return to.
  const int all = window.List()->model()->rowCount();
  EXPECT_EQ(window.Heading()->text().toStdString(), dialog.Model().Heading());
  qobject_cast<QGroupBox*>(window.NameEdit()->parentWidget()->parentWidget())->setChecked(true);
  QTest::keyClicks(window.NameEdit(), "shift");
  const int some = window.List()->model()->rowCount();
  EXPECT_GT(some, 0);
  EXPECT_LT(some, all);
  window.CharMapSection()->setChecked(true);
  EXPECT_EQ(window.CharMap()->CodePage(), 932);
  window.SelectListedRow(0);
  // Selecting a row writes the page into the model, and the open map has to follow it.
  EXPECT_EQ(window.CharMap()->CodePage(), dialog.Model().CodePage);
  window.ResetFilters();
  EXPECT_TRUE(window.NameEdit()->text().isEmpty());
  EXPECT_EQ(window.List()->model()->rowCount(), all);
}

// Finds a check box by its exact caption, in the language the window was built with, and gives
// null when there is none. The captions used have to be unique in the window, as the first match
// is returned.
QCheckBox* Box(QWidget& window, const std::string& caption) {
  for (QCheckBox* box : window.findChildren<QCheckBox*>())
    if (box->text().toStdString() == caption) return box;
  return nullptr;
}

// The byte lengths in Arabic: "(7 Bit)" after an Arabic word isolated so that it does not
// read "(Bit 7)", and a screen reader hears the words without the marks; left to right
// nothing is added.
TEST_F(CodePageWidgets, ByteLengthCaptionsKeepTheirOrderInArabic) {
  // The Unicode marks for a left-to-right isolate and for its end. They are invisible, so they are
  // written as escapes.
  const std::string lri = "\u2066", pdi = "\u2069";
  for (const TLanguageId language : {kLangIdAR, kLangIdDE}) {
    SCOPED_TRACE(LanguageIdToCode(language));
    LoadLanguage(language);
    const bool arabic = language == kLangIdAR;
    TCodePageDialogSpr dialog;
    TCodePageDialogWindow window(dialog.Model(), arabic);
    // Each pair holds the number of the word's program text and the size that follows it in the
    // caption.
    for (const auto& [word, size] : {std::pair{1219, "(7 Bit)"}, std::pair{1219, "(8 Bit)"},
                                     std::pair{1220, "(2 Byte)"}, std::pair{1220, "(4 Byte)"}}) {
      const std::string heard = Lang(word) + " " + size;
      // The box is found by its drawn caption, marks included in Arabic, so a box without them is
      // not found and the ASSERT below reports it.
      QCheckBox* box = Box(window, arabic ? Lang(word) + " " + lri + size + pdi : heard);
      ASSERT_NE(box, nullptr) << size;
      EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name).toStdString(), heard);
    }
  }
}

TEST_F(CodePageWidgets, DialogGridsShowAndWriteTheFilterState) {
  TCodePageDialogSpr dialog;
  dialog.Model().SetFilterByteLengths("sb8");  // "Only 8 Bit Code Pages" in the combo box's menu
  TCodePageDialogWindow window(dialog.Model(), false);
  QCheckBox* eight = Box(window, "Single Byte (8 Bit)");
  ASSERT_NE(eight, nullptr);
  EXPECT_TRUE(eight->isChecked());
  EXPECT_FALSE(Box(window, "Single Byte (7 Bit)")->isChecked());
  // The section is the group box three levels above the check box. It starts out open because its
  // filter is not "all".
  EXPECT_TRUE(qobject_cast<QGroupBox*>(eight->parentWidget()->parentWidget()->parentWidget())->isChecked());
  const int eightBit = window.List()->model()->rowCount();
  // Ticking every box gives "all" again; unticking a family narrows the list.
  for (const char* caption : {"Single Byte (7 Bit)", "Multi Byte (2 Byte)", "Multi Byte (4 Byte)"})
    Box(window, caption)->setChecked(true);
  // The last of the five byte length boxes. Its size is a program text, so the caption cannot be
  // written out like the others.
  Box(window, "Multi Byte (" + Lang(410) + ")")->setChecked(true);
  // With every box ticked the model holds the single word "all" and no list of keys.
  EXPECT_EQ(dialog.Model().FilterByteLengths(), "all");
  EXPECT_TRUE(dialog.Model().FilterByteLengthsAll());
  const int all = window.List()->model()->rowCount();
  EXPECT_GT(all, eightBit);
  Box(window, "Windows")->setChecked(false);
  EXPECT_FALSE(dialog.Model().FilterFamilyAll());
  EXPECT_LT(window.List()->model()->rowCount(), all);
  EXPECT_EQ(window.Heading()->text().toStdString(), dialog.Model().Heading());
  window.ResetFilters();
  EXPECT_TRUE(Box(window, "Windows")->isChecked());
  EXPECT_EQ(window.List()->model()->rowCount(), all);
}

TEST_F(CodePageWidgets, MirroredDialogSwapsItsButtons) {
  for (bool rightToLeft : {false, true}) {
    TCodePageDialogSpr dialog;
    TCodePageDialogWindow window(dialog.Model(), rightToLeft);
    // Positions and focus are settled when the window is shown, so both are checked after this.
    window.show();
    QPushButton *ok = nullptr, *cancel = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      // The buttons are told apart by their captions, since both are of the same class.
      if (button->text().toStdString() == Lang(241)) ok = button;
      if (button->text().toStdString() == Lang(249)) cancel = button;
    }
    ASSERT_TRUE(ok && cancel);
    // QWidget::focusWidget gives the child that has or would get the focus, so the check does not
    // depend on the window being the active one.
    EXPECT_EQ(window.focusWidget(), ok);
    // Left to right, the confirming button is the right one of the two; mirrored, it is the left
    // one.
    EXPECT_EQ(ok->x() > cancel->x(), !rightToLeft);
    window.reject();
  }
}

TEST_F(CodePageWidgets, MenuFilterHidingThePageInUseMakesTheShownPageTheUsedOne) {
  struct Case {
    const char* description;
    bool autoDetect;
    std::int32_t tag;  // menu entry
  };
  const Case cases[] = {
      {"only multi byte", false, 204},
      {"only multi byte, auto detect listed", true, 204},
      {"only EBCDIC based", false, 301},
      {"only 7 bit", false, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    TCodePageComboBoxWithDialogSpr chooser;
    chooser.SetShowItems(c.autoDetect, false);
    chooser.SetCodePage(1252);
    // The handler is attached after the page was set, so the count covers the menu filter alone.
    int changes = 0;
    chooser.OnChange = [&](QObject*) { ++changes; };
    chooser.ComboBox()->MenuAction(c.tag)->trigger();
    const auto& combo = *chooser.ComboBox();
    ASSERT_FALSE(combo.Model().ListsCodePage(1252));
    ASSERT_GE(combo.currentIndex(), 0);
    // Which page takes over depends on the filter and on the pseudo item, so the test reads it
    // from the combo box and does not name it.
    const std::int32_t shown = combo.Model().Items()[static_cast<std::size_t>(combo.currentIndex())].Id;
    EXPECT_EQ(chooser.CodePage(), shown);
    EXPECT_EQ(chooser.CodePageAsStrId(), GetCodePageKey(shown));
    EXPECT_EQ(changes, 1);
  }
  // A filter that keeps the page changes nothing and reports nothing.
  TCodePageComboBoxWithDialogSpr chooser;
  chooser.SetCodePage(1252);
  int changes = 0;
  chooser.OnChange = [&](QObject*) { ++changes; };
  // Page 1252 is an 8-bit page and stays listed, so there is no reason for another page to take
  // over.
  chooser.ComboBox()->MenuAction(202)->trigger();  // only 8 bit
  EXPECT_EQ(chooser.CodePage(), 1252);
  EXPECT_EQ(changes, 0);
}

// The shown text of every listed row in one column.
std::vector<std::string> ColumnTexts(QTableView* list, int column) {
  // Rows come in the order and with the filters of the view at the time of the call. The result is
  // a copy, so it has to be fetched again after a sort or a filter change.
  std::vector<std::string> texts;
  for (int r = 0; r < list->model()->rowCount(); ++r)
    texts.push_back(list->model()->index(r, column).data().toString().toStdString());
  return texts;
}

// The index of the first match, or -1 when the name is missing. As -1 is smaller than any row, a
// test that compares two rows first asserts that both are there.
std::ptrdiff_t RowOf(const std::vector<std::string>& names, const std::string& name) {
  const auto at = std::find(names.begin(), names.end(), name);
  return at == names.end() ? -1 : at - names.begin();
}

TEST_F(CodePageWidgets, HeaderClicksSortNumbersByNumberAndTextsNaturally) {
  TCodePageDialogSpr dialog;
  TCodePageDialogWindow window(dialog.Model(), false);
  QTableView* list = window.List();
  // Alias rows, as listed at first, in natural order without regard to case.
  std::vector<std::string> names = ColumnTexts(list, 0);
  ASSERT_GE(RowOf(names, "WIN-1026"), 0);
  ASSERT_GE(RowOf(names, "WIN-10000"), 0);
  // As plain text "WIN-10000" would come first, since its fourth digit 0 is below the 2 of
  // "WIN-1026". Natural order compares 1026 with 10000 as numbers.
  EXPECT_LT(RowOf(names, "WIN-1026"), RowOf(names, "WIN-10000"));
  for (std::size_t i = 1; i < names.size(); ++i)
    EXPECT_LE(NaturalCompare(names[i - 1], names[i], true, true), 0) << names[i - 1] << " / " << names[i];

  // Characters by number, both ways (a row without a count first when ascending).
  const auto counts = [&] {
    // A row without a count becomes -1, below any real count, which gives it the first place in
    // ascending order and the last in descending.
    std::vector<std::int64_t> values;
    for (const std::string& text : ColumnTexts(list, 6)) values.push_back(text.empty() ? -1 : std::stoll(text));
    return values;
  };
  // Emitting the header's signal stands for a click. The first click on a column sorts ascending,
  // a second one on the same column turns the order round.
  list->horizontalHeader()->sectionClicked(6);
  std::vector<std::int64_t> values = counts();
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  // Together with the next check this makes sure that the counts differ in their number of digits,
  // where order by number and order as text part.
  EXPECT_LT(values.front(), 1000);
  EXPECT_GT(values.back(), 10000);  // by number: "65536" is not before "7"
  list->horizontalHeader()->sectionClicked(6);
  values = counts();
  // Sorted when read from the end means descending, with equal counts allowed.
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));

  // Texts: the family column, then the name column reversed.
  list->horizontalHeader()->sectionClicked(1);
  const std::vector<std::string> families = ColumnTexts(list, 1);
  for (std::size_t i = 1; i < families.size(); ++i)
    EXPECT_LE(NaturalCompare(families[i - 1], families[i], true, true), 0) << families[i - 1] << " / " << families[i];
  list->horizontalHeader()->sectionClicked(0);
  list->horizontalHeader()->sectionClicked(0);
  names = ColumnTexts(list, 0);
  EXPECT_GT(RowOf(names, "WIN-1026"), RowOf(names, "WIN-10000"));
  // The order stays while the filters change; a selected row stays selected.
  Box(window, "Windows")->setChecked(false);
  Box(window, "Windows")->setChecked(true);
  EXPECT_EQ(ColumnTexts(list, 0), names);
  // The row is selected while the list is sorted by name; sorting by count then moves it, and the
  // selection has to go with the entry and not stay at the old row number.
  window.SelectListedRow(static_cast<int>(RowOf(names, "WIN-1026")));
  list->horizontalHeader()->sectionClicked(6);
  const auto rows = list->selectionModel()->selectedRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(list->model()->index(rows.front().row(), 0).data().toString().toStdString(), "WIN-1026");
}

TEST_F(CodePageWidgets, GridPopupActivatesOneAllOrNone) {
  TCodePageDialogSpr dialog;
  TCodePageDialogWindow window(dialog.Model(), false);
  QCheckBox* dos = Box(window, "DOS");
  ASSERT_NE(dos, nullptr);
  // Builds the popup for the given widget, checks its captions and triggers one entry. The entries
  // are looked up by the tag in their data, so their order in the menu does not matter. onBox
  // tells whether the widget is a check box, as "only this" has no meaning for the grid around the
  // boxes.
  const auto run = [&](QWidget* on, int tag, bool onBox = true) {
    QMenu* menu = window.PrepareGridMenu(on);
    ASSERT_NE(menu, nullptr);
    std::map<int, QAction*> actions;
    for (QAction* action : menu->actions()) actions[action->data().toInt()] = action;
    EXPECT_EQ(actions[TCodePageDialogWindow::kGridMenuOnlyThis]->text().toStdString(), Lang(55));
    EXPECT_EQ(actions[TCodePageDialogWindow::kGridMenuAll]->text().toStdString(), Lang(53));
    EXPECT_EQ(actions[TCodePageDialogWindow::kGridMenuNone]->text().toStdString(), Lang(54));
    EXPECT_EQ(actions[TCodePageDialogWindow::kGridMenuOnlyThis]->isVisible(), onBox);
    actions[tag]->trigger();
  };
  const int all = window.List()->model()->rowCount();
  run(dos, TCodePageDialogWindow::kGridMenuOnlyThis);
  EXPECT_EQ(dialog.Model().FilterFamily(), "dos");
  EXPECT_FALSE(dialog.Model().FilterFamilyAll());
  const int dosRows = window.List()->model()->rowCount();
  EXPECT_GT(dosRows, 0);
  EXPECT_LT(dosRows, all);
  for (const std::string& family : ColumnTexts(window.List(), 1)) EXPECT_EQ(family, "DOS");
  // The parent of the check box is the grid itself, so the popup is opened beside the boxes and
  // hides its first entry.
  run(dos->parentWidget(), TCodePageDialogWindow::kGridMenuNone, false);
  EXPECT_EQ(dialog.Model().FilterFamily(), "");
  // With no family ticked nothing can match: no choice is not the same as "all".
  EXPECT_EQ(window.List()->model()->rowCount(), 0);
  run(dos, TCodePageDialogWindow::kGridMenuAll);
  EXPECT_EQ(dialog.Model().FilterFamily(), "all");
  EXPECT_TRUE(dialog.Model().FilterFamilyAll());
  EXPECT_EQ(window.List()->model()->rowCount(), all);
  // A grid that does not report "all" writes its keys.
  run(Box(window, "Euro Sign (EUR)"), TCodePageDialogWindow::kGridMenuOnlyThis);
  EXPECT_EQ(dialog.Model().FilterSupportedRanges(), "eur");
  // The name field belongs to no grid, so there is no popup for it.
  EXPECT_EQ(window.PrepareGridMenu(window.NameEdit()), nullptr);
}

TEST_F(CodePageWidgets, ClosingASectionKeepsItsFilter) {
  TCodePageDialogSpr dialog;
  TCodePageDialogWindow window(dialog.Model(), false);
  const int all = window.List()->model()->rowCount();
  Box(window, "Windows")->setChecked(false);
  // The box sits three levels below its section's group box, with the grid and one more widget
  // between them.
  auto* family = qobject_cast<QGroupBox*>(Box(window, "Windows")->parentWidget()->parentWidget()->parentWidget());
  ASSERT_NE(family, nullptr);
  const int some = window.List()->model()->rowCount();
  ASSERT_LT(some, all);
  // The check mark of a section means open or closed. Closing it must leave both the rows and the
  // model's filter as they were.
  family->setChecked(false);  // closed
  EXPECT_EQ(window.List()->model()->rowCount(), some);
  EXPECT_FALSE(dialog.Model().FilterFamilyAll());
  // Its mark is drawn as a fold arrow, not as the style's check box.
  QStyleOptionButton option;
  option.rect = QRect(0, 0, 13, 13);
  option.state = QStyle::State_Enabled | QStyle::State_Off;
  QImage arrow(13, 13, QImage::Format_ARGB32), check(13, 13, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so both are filled alike; otherwise the comparison could
  // find a difference that nobody drew.
  arrow.fill(Qt::white);
  check.fill(Qt::white);
  {
    // The block ends the painter before the image is compared and before anything else uses it.
    QPainter painter(&arrow);
    family->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, family);
  }
  {
    QPainter painter(&check);
    // Same option and same size, but the application's style and no widget: this is the ordinary
    // check box that the section's mark must differ from.
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, nullptr);
  }
  EXPECT_NE(arrow, check);
}

TEST_F(CodePageWidgets, YesAndNoFieldsShowTheirCharactersAsHints) {
  struct Case {
    const char* description;
    bool codePoints;
    const char* typed;
    std::string hint;
  };
  // The bytes of the euro sign and the letter after them are separate literals because a hex
  // escape takes in as many hex digits as follow, and A would be read as one. In "#20AC,0x41-0x43"
  // the comma separates entries and the range includes both ends, giving the euro sign, A, B and
  // C.
  const Case cases[] = {
      {"text", false,
       "\xE2\x82\xAC"
       "A",
       "\xE2\x82\xAC"
       "A"},
      {"code points", true, "#20AC,0x41-0x43",
       "\xE2\x82\xAC"
       "ABC"},
      {"empty", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    TCodePageDialogSpr dialog;
    dialog.Model().FilterCharsAsCodePoints = c.codePoints;
    TCodePageDialogWindow window(dialog.Model(), false);
    for (QLineEdit* edit : {window.YesEdit(), window.NoEdit()}) {
      edit->setText(QString::fromUtf8(c.typed));
      EXPECT_EQ(edit->toolTip().toStdString(), c.hint);
    }
  }
  // Switching the code point mode re-reads both fields.
  TCodePageDialogSpr dialog;
  TCodePageDialogWindow window(dialog.Model(), false);
  // In text mode these are three ordinary characters, so the hint repeats them. Once the code
  // point box is ticked the same text means 0x41, the letter A.
  window.YesEdit()->setText("#41");
  EXPECT_EQ(window.YesEdit()->toolTip().toStdString(), "#41");
  Box(window, Lang(424))->setChecked(true);
  EXPECT_EQ(window.YesEdit()->toolTip().toStdString(), "A");
}

// A section of the code page dialog by its caption.
QGroupBox* SectionOf(QWidget& window, const std::string& caption) {
  // The title is compared in full, in the language the window was built with; null means that
  // there is no such section.
  for (QGroupBox* box : window.findChildren<QGroupBox*>())
    if (box->title().toStdString() == caption) return box;
  return nullptr;
}

// The list's menu narrows one filter to the clicked row of the filtered, sorted list, opens
// that filter's section and shows the filter there; "Reset Filter" clears it all again.
TEST_F(CodePageWidgets, ShowSimilarEntriesUseTheClickedRowAndShowTheirFilter) {
  // The class a list row shows for an entry (its column's text, the part before or after "/"
  // of the base and ranges).
  const auto before = [](const std::string& text) { return text.substr(0, text.find('/')); };
  // A cell without "/" has no ranges, so this gives an empty string, while before gives the whole
  // cell. For "x/y" they give "y" and "x".
  const auto after = [](const std::string& text) {
    const auto slash = text.find('/');
    return slash == std::string::npos ? std::string() : text.substr(slash + 1);
  };
  struct Case {
    const char* description;
    int tag;
    int column;
    int section;
    // Cuts the class out of the cell's text. Base and ranges share column 5 and need it; the other
    // cases leave it empty, which means the whole cell.
    std::function<std::string(const std::string&)> part;
  };
  const Case cases[] = {
      {"family", kSimilarFamily, 1, 610, nullptr}, {"alphabet", kSimilarAlphabet, 2, 407, nullptr},
      {"region", kSimilarRegion, 3, 408, nullptr}, {"byte length", kSimilarByteLength, 4, 409, nullptr},
      {"base", kSimilarBase, 5, 411, before},      {"ranges", kSimilarRanges, 5, 414, after},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    TCodePageDialogSpr dialog;
    TCodePageDialogWindow window(dialog.Model(), false);
    QTableView* list = window.List();
    const int all = list->model()->rowCount();
    // The search and the two sorts make a row's number in the view differ from its place in the
    // full list, so an entry that used the wrong one of the two would narrow to another class.
    QTest::keyClicks(window.NameEdit(), "jis");
    list->horizontalHeader()->sectionClicked(1);  // sorted by family
    list->horizontalHeader()->sectionClicked(1);  // descending
    // The lowest row that has the class (a row with ranges for the ranges entry).
    const std::vector<std::string> cells = ColumnTexts(list, c.column);
    // Starts at the last row and, for the ranges entry, goes up until a cell has ranges. The
    // ASSERT below also rules out row 0, which could match by chance if the clicked row were
    // ignored.
    int row = static_cast<int>(cells.size()) - 1;
    while (row >= 0 && c.tag == kSimilarRanges && after(cells[static_cast<std::size_t>(row)]).empty()) --row;
    ASSERT_GE(row, 1);
    const std::string shown =
        c.part ? c.part(cells[static_cast<std::size_t>(row)]) : cells[static_cast<std::size_t>(row)];
    // The menu works on the selected row, so the selection comes before PrepareListMenu.
    window.SelectListedRow(row);
    QMenu* menu = window.PrepareListMenu();
    ASSERT_NE(menu, nullptr);
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
      if (action->data().toInt() == c.tag) entry = action;
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isVisible());
    entry->trigger();

    QGroupBox* section = SectionOf(window, Lang(c.section));
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->isChecked());  // open
    // Without rows the loop below would check nothing and pass.
    ASSERT_GT(list->model()->rowCount(), 0);
    if (c.tag == kSimilarRegion) {
      // The region went into the region field, which drives the filter.
      QLineEdit* region = section->findChild<QLineEdit*>();
      ASSERT_NE(region, nullptr);
      EXPECT_EQ(region->text().toStdString(), shown);
      EXPECT_EQ(dialog.Model().FilterRegionStr(), shown);
    } else {
      for (const std::string& cell : ColumnTexts(list, c.column)) {
        const std::string part = c.part ? c.part(cell) : cell;
        // Every range of the clicked row; any other class exactly.
        if (c.tag == kSimilarRanges)
          EXPECT_NE(part.find(shown), std::string::npos) << part << " / " << shown;
        else
          EXPECT_EQ(part, shown);
      }
      int ticked = 0;
      for (QCheckBox* box : section->findChildren<QCheckBox*>()) ticked += box->isChecked() ? 1 : 0;
      // The ranges of a row are joined by "-", so their number is the dashes plus one: "a-b-c" has
      // two dashes and needs three ticked boxes. The other classes tick a single box.
      const int expected =
          c.tag == kSimilarRanges ? static_cast<int>(std::count(shown.begin(), shown.end(), '-')) + 1 : 1;
      EXPECT_EQ(ticked, expected);
    }

    // The reset is pressed through its button, found by the caption in text 174, so the button's
    // connection is tested along with the reset.
    for (QPushButton* button : window.findChildren<QPushButton*>())
      if (button->text().toStdString() == Lang(174)) button->click();
    EXPECT_TRUE(window.NameEdit()->text().isEmpty());
    // The reset takes back the typed search as well as the narrowed filter, so the list returns to
    // the count from before both.
    EXPECT_EQ(list->model()->rowCount(), all);
    // Grids that report "all" tick every box again, the ranges none; the region's option
    // boxes stay off.
    for (QCheckBox* box : section->findChildren<QCheckBox*>())
      EXPECT_EQ(box->isChecked(), c.tag != kSimilarRanges && c.tag != kSimilarRegion) << box->text().toStdString();
    if (QLineEdit* field = section->findChild<QLineEdit*>()) {
      EXPECT_TRUE(field->text().isEmpty());
    }
    CodePageDialogModel& m = dialog.Model();
    EXPECT_TRUE(m.FilterFamilyAll() && m.FilterAlphabetsAll() && m.FilterByteLengthsAll() && m.FilterBaseAll());
    EXPECT_TRUE(m.FilterRegionStr().empty());
    EXPECT_TRUE(m.FilterSupportedRanges().empty());
  }
}

// The list's menu: the copy entry alone without a selection, every entry but the ranges one
// for a row without ranges; none on an empty list.
TEST_F(CodePageWidgets, ListMenuEntriesFollowTheSelection) {
  TCodePageDialogSpr dialog;
  TCodePageDialogWindow window(dialog.Model(), false);
  // Prepares the menu anew on each call, so the tags reflect the selection of that moment. It
  // needs a list with rows, since the menu is null for an empty one.
  const auto visibleTags = [&] {
    std::set<int> tags;
    for (QAction* action : window.PrepareListMenu()->actions())
      if (action->isVisible() && !action->isSeparator()) tags.insert(action->data().toInt());
    return tags;
  };
  EXPECT_EQ(visibleTags(), (std::set<int>{TCodePageDialogWindow::kListMenuCopy}));
  // Column 5 shows the base and, after "/", the ranges, so a cell without the slash belongs to a
  // row that the ranges entry has nothing to offer for.
  const std::vector<std::string> bases = ColumnTexts(window.List(), 5);
  const auto plain =
      std::find_if(bases.begin(), bases.end(), [](const std::string& b) { return b.find('/') == std::string::npos; });
  ASSERT_NE(plain, bases.end());
  window.SelectListedRow(static_cast<int>(plain - bases.begin()));
  EXPECT_EQ(visibleTags(), (std::set<int>{kSimilarFamily, kSimilarAlphabet, kSimilarRegion, kSimilarByteLength,
                                          kSimilarBase, TCodePageDialogWindow::kListMenuCopy}));
  // The search matches no entry and empties the list, although a row was selected before.
  QTest::keyClicks(window.NameEdit(), "no such code page");
  EXPECT_EQ(window.PrepareListMenu(), nullptr);
}

}  // namespace widgets_test
}  // namespace orv
