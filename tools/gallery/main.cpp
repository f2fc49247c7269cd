// orvalis-gallery: every control of the control library on one screen, once in English
// (left) and once mirrored for Arabic (right). Captions come from the interface text table.
// Options: --dialog opens the question form over the gallery, --input the text input dialog,
// --listview shows the list view with 100,000 rows instead of the gallery, --inputs the
// choosers, value combos and edits in place of the panels, --charmap [dialog|dialog-de|dialog-ar|dialog-rtl|tool]
// the code page choosers and character maps (and the code page dialog, also mirrored, or the
// map's tool window), --options the option tabs of a conversion and the save-settings panel,
// --folder-dialog [rtl|plain|de] the folder selection dialog with its filter column,
// --actionlists [editor|text|new|memo|options|area] [rtl] the action-list windows,
// --fonts [rtl|de] the font controls and the font selection dialog, --kinds [rtl|de] a row
// of every kind the option pages build (mirrored for Arabic), --splitters [rtl|de] splitter
// panels turned to the other axis while shown.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <string>

#include "action_lists_page.h"
#include "charmap_page.h"
#include "controls/buttons.h"
#include "controls/check_panels.h"
#include "controls/collapsible_panel.h"
#include "controls/collapsible_splitter_panel.h"
#include "controls/control_arranger.h"
#include "controls/dialogs.h"
#include "controls/html_panel.h"
#include "controls/labels.h"
#include "controls/options_panel.h"
#include "controls/splitter_panel.h"
#include "controls/tab_panel.h"
#include "controls/virtual_list_view.h"
#include "folder_dialog_page.h"
#include "font_dialog_page.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"
#include "inputs_page.h"
#include "kinds_page.h"
#include "options_page.h"
#include "platform/gui/application.h"
#include "platform/gui/layout.h"
#include "splitters_page.h"

namespace {

using orv::Lang;
using orv::gui::Props;
using orv::gui::TAlign;

// Docks a control to the top edge of its parent and returns it with its own type, so creating,
// docking and keeping the pointer fit into one statement. A smaller spacing can be given for
// controls that belong together, such as the radio buttons.
template <class T>
T* Top(T* control, int spacing = 4) {
  Props(control).SetAlign(TAlign::alTop);
  Props(control).SetSpacingAround(spacing);
  return control;
}

// One column of the gallery, captioned in the language loaded now.
orv::gui::TWinControl* BuildPage(QWidget* parent) {
  // Texts are read with Lang as the controls are made, so the language loaded at the time of the
  // call decides the captions. That is why main can call this twice and get two languages in one
  // window.
  auto* page = new orv::gui::TWinControl(parent);

  auto* title = Top(new QLabel(QString::fromStdString(Lang(13) + ": " + orv::LanguageNameAtListPosition(orv::langEN) +
                                                      " / " + orv::LanguageNameAtListPosition(orv::langAR)),
                               page));
  // A widget's font cannot be changed in place, so a copy is changed and set again.
  QFont big = title->font();
  big.setBold(true);
  title->setFont(big);
  Props(title).SetAutoSize(true);

  auto* collapsible = Top(new orv::TCollapsiblePanel(page));
  collapsible->SetCaption(Lang(27));
  Props(collapsible).SetAutoSize(true);
  collapsible->SetCaptionBorderSpacingLeft(7);
  collapsible->SetCaptionBorderSpacingRight(10);
  // Child controls go into the content tab, not into the panel itself, which also has the caption.
  auto* tab = collapsible->GetContentTab();
  auto* check = Top(new orv::TCheckBoxML(tab));
  check->SetCaption(Lang(157) + " - " + Lang(156) + " - " + Lang(149));
  check->SetChecked(true);
  auto* radioA = Top(new orv::TRadioButtonML(tab), 2);
  radioA->SetCaption(Lang(136));
  radioA->SetChecked(true);
  auto* radioB = Top(new orv::TRadioButtonML(tab), 2);
  radioB->SetCaption(Lang(138));
  // A row of its own with automatic height: the button and the link are docked to its left, the
  // icons to its right.
  auto* buttonRow = Top(new orv::TRawPanel(tab));
  Props(buttonRow).SetAutoSize(true);
  auto* button = new orv::TPaddingButton(buttonRow);
  button->SetCaption(Lang(31));
  Props(button).SetAlign(TAlign::alLeft);
  auto* link = new orv::TLinkLabel(buttonRow);
  link->SetCaption("example.org/help - " + Lang(1));
  link->SetPopUpMenuItemCaptionOpen(Lang(42));
  link->SetPopUpMenuItemCaptionCopy(Lang(42));
  Props(link).SetAlign(TAlign::alLeft);
  Props(link).SetSpacingLeft(12);
  // Three icon types, each once off and once on, give six icons.
  for (orv::TImageCheckBoxIconType type : {orv::itArrow, orv::itSquare, orv::itCircle}) {
    for (bool on : {false, true}) {
      auto* icon = new orv::TImageCheckBox(buttonRow);
      icon->SetIconType(type);
      icon->SetChecked(on);
      icon->SetIconSize(11);
      Props(icon).SetAlign(TAlign::alRight);
      Props(icon).SetAutoSize(true);
      Props(icon).SetSpacingAround(4);
    }
  }

  auto* checkPanel = Top(new orv::TCheckPanel(page));
  checkPanel->SetCaption(Lang(23));
  checkPanel->SetChecked(true);
  Props(checkPanel).SetAutoSize(true);
  auto* options = Top(new orv::TOptionsPanel(checkPanel->GetContentTab()));
  options->SetColumns(3);
  options->SetShowPopUpMenuSelectAll(true);
  options->SetPopUpMenuCaptions(Lang(55), Lang(53), Lang(54));
  // Keys and captions are two lists joined by commas and matched by position: the seven keys a to
  // g go with the texts 10 to 16, so c is captioned with text 12. Both must have the same number
  // of entries, and a caption with a comma in it would count as two.
  options->AddOptions("a,c,e", "a,b,c,d,e,f,g",
                      Lang(10) + "," + Lang(11) + "," + Lang(12) + "," + Lang(13) + "," + Lang(14) + "," + Lang(15) +
                          "," + Lang(16),
                      "", ',');

  auto* splitter = Top(new orv::TSplitterPanel(page));
  // The controls inside fill their sides and so ask for no height themselves; the panel gets its
  // 110 from here.
  splitter->resize(600, 110);
  splitter->SetSplitterStyle(orv::ssStyleDots);
  auto* html = new orv::THTMLPanel(splitter->GetSide(0));
  Props(html).SetAlign(TAlign::alClient);
  html->Padding = 4;
  // The a= and col= tags are forms of this panel's own markup, not standard HTML; col takes six
  // hex digits.
  html->SetHTML("<b>" + Lang(1) + "</b> " + Lang(1156) + " <a=example.org/help>" + Lang(93) +
                "</a><br><col=C00000>" + Lang(3) + "</col> <i>" + Lang(5) + "</i> <u>" + Lang(6) + "</u>");
  auto* columns = new orv::TColumnLabel(splitter->GetSide(1));
  Props(columns).SetAlign(TAlign::alClient);
  // Needed for the codes in the last line of the caption, \b and \c007500, to be read as
  // formatting. In the caption a tab character parts the columns and a line break ends a row.
  columns->SetFormattingEnabled(true);
  columns->SetCaption(Lang(162) + "\t2026-12-16\r\n" + Lang(163) + "\t10:30\r\n\\b\\c007500 " + Lang(100) + "\t3");

  auto* tabs = Top(new orv::TTabPanel(page));
  tabs->resize(600, 70);
  // One number gives both texts of a tab: 10, 11 and 12 are the captions, and adding 15 gives the
  // contents 25, 26 and 27.
  for (int id : {10, 11, 12}) {
    orv::TTabPanelTab* p = tabs->AddTab(Lang(id));
    auto* text = new QLabel(QString::fromStdString(Lang(id + 15)), p);
    Props(text).SetAlign(TAlign::alTop);
    Props(text).SetSpacingAround(6);
  }
  // Tabs count from 0, so this is the second of the three, and the next line selects the same one.
  tabs->GetTab(1)->SetCaptionNumber(12);
  tabs->SetTabIndex(1);
  // The row's options set through the panel: a bold caption, open boxes, a start position.
  tabs->SetCaption(Lang(13) + ":");
  tabs->SetTabsDrawRects(true);
  tabs->SetTabsStartPosition(6);
  tabs->SetTabsSpacing(12);
  tabs->SetTabsSpacingSidewards(true);

  auto* multi = Top(new orv::TMultiLabel(page));
  multi->SetCaptions(Lang(1) + ": /home/user/documents/reports/2026/december.txt", Lang(2), Lang(3));
  multi->SetWordWrapLeft(orv::mwtMinimizeFileName);

  auto* folding = Top(new orv::TCollapsibleSplitterPanel(page));
  folding->resize(600, 90);
  folding->SetSplitterStyle(orv::ssStyleOrthLine);
  folding->Side(0)->SetCaption(Lang(25));
  folding->Side(1)->SetCaption(Lang(16));
  // The text inside a side has the id after that of its caption: 25 and 26 on the first side, 16
  // and 17 on the second.
  for (int i = 0; i < 2; ++i) {
    auto* text = new QLabel(QString::fromStdString(Lang(i == 0 ? 26 : 17)), folding->Side(i)->GetContentTab());
    Props(text).SetAlign(TAlign::alTop);
    Props(text).SetSpacingAround(4);
  }
  // Half of the width of 600 set above.
  folding->SetSplitterPosition(300);

  auto* expandable = Top(new orv::TExpandablePanel(page));
  expandable->resize(600, 70);
  expandable->SetShowButtonPlus(true);
  expandable->HintButtonPlus = Lang(44);
  // Buttons placed by the control arranger, one below the other.
  orv::TControlArranger arranger;
  // The arranger is a local helper that is gone when the function returns; the buttons it places
  // belong to the expandable panel.
  arranger.Start(7, 4);
  for (int id : {84, 44}) {
    auto* b = new QPushButton(QString::fromStdString(Lang(id)), expandable);
    b->resize(10, 22);
    arranger.PlaceButton(b);
  }
  return page;
}

// A file list of 100,000 rows: check boxes, editable names and line breaks, sortable headers.
orv::TVirtualListView* BuildListView(QWidget* parent) {
  auto* list = new orv::TVirtualListView(parent);
  list->setAccessibleName(QString::fromStdString(Lang(349)));
  list->SetMultiSelect(true);
  list->SetCheckboxes(true);
  // The number after the column type picks a value from the item's strings or integers, each list
  // counted from 0. The strings are name, folder and line break; the integers are size, a count
  // and the date. So (vlvColCustomInt, 2) is the date, the third integer of AddItemWithTag below.
  // The 0 to 5 further on numbers the columns themselves.
  list->AddColumn(orv::vlvColCustomStr, 0, Lang(349), 220, 0, orv::taLeftJustify, orv::vlvEditText,
                  orv::vlvFormatDefault, {});
  list->AddColumn(orv::vlvColCustomStr, 1, Lang(307), 260, 1, orv::taLeftJustify, orv::vlvEditNone,
                  orv::vlvFormatDefault, {});
  list->AddColumn(orv::vlvColCustomInt, 0, Lang(298), 110, 2, orv::taRightJustify, orv::vlvEditNone,
                  orv::vlvFormatFileSize, {});
  list->AddColumn(orv::vlvColCustomInt, 1, Lang(183), 80, 3, orv::taRightJustify, orv::vlvEditText,
                  orv::vlvFormatDefault, {});
  // The entries pair a stored value with the text shown for it, so the strings in breaks below
  // must be the parts before the equals sign.
  list->AddColumn(orv::vlvColCustomStr, 2, Lang(180), 110, 4, orv::taLeftJustify, orv::vlvEditDropDownList,
                  orv::vlvFormatShowOption, {"lf=LF", "crlf=CR LF", "cr=CR"});
  list->AddColumn(orv::vlvColCustomInt, 2, Lang(434), 170, 5, orv::taLeftJustify, orv::vlvEditNone,
                  orv::vlvFormatFileDate, {});
  const char* breaks[] = {"lf", "crlf", "cr"};
  // Brackets the 100,000 additions as one update; it must be matched by EndUpdate after the loop.
  list->BeginUpdate();
  std::uint32_t x = 7;
  for (int i = 0; i < 100000; ++i) {
    // A linear congruential generator in 32-bit unsigned arithmetic, where overflow simply wraps.
    // The fixed start value 7 gives the same rows on every run. The first x is 7 * 1664525 +
    // 1013904223 = 1025555898, so the first row is report_55898.txt in folder 21 with an "lf" line
    // break, unchecked.
    x = x * 1664525u + 1013904223u;
    // Packs a date in the DOS file layout: years since 1980 from bit 25, month from bit 21, day
    // from 16, hour from 11, minute from 5, seconds left at 0. The first x gives 40, 7, 11, 18 and
    // 18, which is 2020-07-11 18:18. Days stop at 28, so they exist in every month, and the year
    // part stays at 45 or below, so the value fits a signed 32-bit integer.
    const std::int32_t date = static_cast<std::int32_t>(((30 + x % 16) << 25) | ((1 + x % 12) << 21) |
                                                        ((1 + x % 28) << 16) | ((x % 24) << 11) | ((x % 60) << 5));
    list->AddItemWithTag(i, 0, false,
                         {"report_" + std::to_string(x % 100000) + ".txt",
                          "/home/user/documents/" + std::to_string(x % 97), breaks[x % 3]},
                         {static_cast<std::int32_t>(x % 50000000), static_cast<std::int32_t>(x % 9000), date});
    // Must directly follow the call that adds the row, since back() is taken to be that row. Bit 2
    // of x decides the check mark.
    list->VirtualItems.back().Checked = (x & 4) != 0;
  }
  list->EndUpdate();
  list->VirtualItems[1].FontStyle = orv::fsBold;
  list->VirtualItems[2].FontColor = 0x0000C0;
  return list;
}

}  // namespace

// The switches that replace the gallery are looked for in the first argument only, and each
// returns from here with the exit code. If none matches, the gallery is built, and its own options
// may stand anywhere on the command line.
int main(int argc, char** argv) {
  // Qt needs the application object before any widget. It is declared before the window, so the
  // window is destroyed first.
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));
  orv::gui::InstallProgramStyle();
  // Sets up the program texts ahead of the LoadLanguage calls in the branches below.
  orv::InitProgramTexts();

  orv::gui::TWinControl window;
  window.setWindowTitle("Orvalis gallery");
  window.resize(1260, 860);

  if (argc > 1 && std::strcmp(argv[1], "--listview") == 0) {
    orv::LoadLanguage(orv::kLangIdEN);
    orv::TVirtualListView* list = BuildListView(&window);
    Props(list).SetAlign(TAlign::alClient);
    Props(list).SetSpacingAround(6);
    window.show();
    return QApplication::exec();
  }
  // A missing word is passed as an empty string, never as null: a string_view cannot be built from
  // null, and strcmp in the folder and font pages cannot read it.
  if (argc > 1 && std::strcmp(argv[1], "--charmap") == 0) return RunCharMapPage(argc > 2 ? argv[2] : "");
  if (argc > 1 && std::strcmp(argv[1], "--folder-dialog") == 0) return RunFolderDialogPage(argc > 2 ? argv[2] : "");
  // Gets the whole argument list because it accepts two words after its switch, in either order.
  if (argc > 1 && std::strcmp(argv[1], "--actionlists") == 0) return RunActionListsPage(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--fonts") == 0) return RunFontDialogPage(argc > 2 ? argv[2] : "");
  if (argc > 1 && std::strcmp(argv[1], "--splitters") == 0) return RunSplittersPage(argc > 2 ? argv[2] : "");
  if (argc > 1 && std::strcmp(argv[1], "--kinds") == 0) {
    // One language at a time: the three columns need the whole window.
    const bool rtl = argc > 2 && std::strcmp(argv[2], "rtl") == 0;
    const bool german = argc > 2 && std::strcmp(argv[2], "de") == 0;
    // Loaded before the page is built, as its columns are captioned while they are constructed.
    orv::LoadLanguage(rtl ? orv::kLangIdAR : german ? orv::kLangIdDE : orv::kLangIdEN);
    orv::gui::TWinControl* kinds = BuildKindsPage(&window);
    Props(kinds).SetAlign(TAlign::alClient);
    Props(kinds).SetSpacingAround(6);
    window.resize(1260, 980);
    window.show();
    return QApplication::exec();
  }
  bool inputs = false;
  bool options = false;
  for (int i = 1; i < argc; ++i) {
    inputs = inputs || std::strcmp(argv[i], "--inputs") == 0;
    options = options || std::strcmp(argv[i], "--options") == 0;
  }
  // With both switches given, --options wins. The three builders must keep the same signature, a
  // parent widget in and a TWinControl pointer out, for one pointer to serve them all.
  auto* build = options ? &BuildOptionsPage : inputs ? &BuildInputsPage : &BuildPage;

  // The order matters: load a language, build a page, then load the next. Captions are taken
  // during the build, so the first page is made with English texts.
  orv::LoadLanguage(orv::kLangIdEN);
  orv::gui::TWinControl* english = build(&window);
  Props(english).SetAlign(TAlign::alLeft);
  english->resize(620, 860);
  // With 620 for this page and 10 beside it, the other page gets the remaining 630 of the 1260.
  Props(english).SetSpacingRight(10);

  // Arabic stays the loaded language from here on, so the dialogs opened by the timers below read
  // Arabic texts.
  orv::LoadLanguage(orv::kLangIdAR);
  orv::gui::TWinControl* arabic = build(&window);
  Props(arabic).SetAlign(TAlign::alClient);
  arabic->resize(620, 860);
  // Gives the controls their places from the size just set, before the direction is applied to
  // them below.
  arabic->AlignControls();
  // The option page mirrors its panels itself, from the language.
  if (!options) (void)orv::ApplyLanguageDirection(*arabic, orv::kLangIdAR, true);

  window.show();
  // Started after show, so the dialogs come up over a visible gallery once the event loop runs.
  // The two switches are tested separately and can both be given.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dialog") == 0)
      QTimer::singleShot(300, [] {
        (void)orv::QuestionForm(Lang(2), Lang(1157), Lang(242), Lang(243), Lang(171), Lang(149), true);
      });
    if (std::strcmp(argv[i], "--input") == 0)
      QTimer::singleShot(300, [] {
        // Only there to receive the entered text; it is dropped when the callback ends.
        std::string reply;
        orv::InputTextDialog(Lang(13), Lang(130), "", Lang(243), "", false, true, false, reply);
      });
  }
  return QApplication::exec();
}
