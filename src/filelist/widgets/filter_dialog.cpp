/*
 * Shows a file list's filters and adding options in a modal tabbed dialog and writes them back
 * after OK. ShowFileListFilterDialog copies the list's texts, options and filters into the
 * dialog's fields, Execute builds the controls from these fields on its first run, and ReadBack
 * copies the controls into the fields when the window finishes. The list itself is written after
 * an accepted dialog, so Cancel leaves it unchanged. Some controls exist only for certain options;
 * their pointers stay null otherwise, and Reset and ReadBack test for that.
 */
#include "filelist/widgets/filter_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/labels.h"
#include "controls/options_panel.h"
#include "core/split.h"
#include "filelist/file_list.h"
#include "filesearch/filter_terms.h"
#include "filesearch/widgets/date_range_edit.h"
#include "filesearch/widgets/filter_column.h"
#include "filesearch/widgets/size_edit.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/layout.h"
#include "platform/gui/reading_order.h"

namespace orv {
namespace {

using gui::Props;
using gui::TAlign;

// A page whose children the layout layer stacks from the top; its height follows them, so a
// scroll area around it scrolls.
class TStackPage : public gui::TWinControl {
 public:
  // For a page without a Qt layout, a scroll area looks at this flag of the size policy before it
  // asks heightForWidth. Without it, wrapped labels would not make the page taller when the window
  // gets narrower.
  explicit TStackPage(QWidget* parent = nullptr) : gui::TWinControl(parent) {
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  QSize sizeHint() const override { return CalculatePreferredSize(-1); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return CalculatePreferredSize(width).height(); }
};

// Replaces every occurrence and goes on behind the inserted text, so a replacement that contains
// the searched text is not replaced again. The searched text must not be empty: it would be found
// at every step and the loop would not end.
std::string Replace(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

std::string WithoutBrackets(std::string text) {
  std::erase(text, '(');
  std::erase(text, ')');
  return text;
}

// Works on bytes and changes A to Z alone, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Trimmed(const QString& text) {
  return gui::FromQ(text.trimmed());
}

// A control stacked below the others: margins 10 left and right and `bottom` below.
template <class T>
T* Stack(T* widget, int bottom = 5, int top = 0) {
  // The properties belong to the layout layer, which places the control; the widget is returned so
  // that creating and stacking fit in one expression.
  gui::TLayoutProps& p = Props(widget);
  p.SetAlign(TAlign::alTop);
  p.SetAutoSize(true);
  p.SetSpacingLeft(10);
  p.SetSpacingRight(10);
  p.SetSpacingTop(top);
  p.SetSpacingBottom(bottom);
  return widget;
}

QLabel* Heading(QWidget* page, const std::string& text, bool first) {
  auto* label = new QLabel(gui::ToQ(text), page);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  // The first heading keeps 10 pixels to the page's top, later ones 15 to the section before them.
  return Stack(label, 4, first ? 10 : 15);
}

QLabel* PlainLabel(QWidget* page, const std::string& text) {
  auto* label = Stack(new QLabel(gui::ToQ(text), page), 4);
  label->setWordWrap(true);
  return label;
}

QLineEdit* Edit(QWidget* page, const std::string& text, const std::string& hint, const std::string& name) {
  auto* edit = Stack(new QLineEdit(gui::ToQ(text), page), 6);
  edit->setToolTip(gui::ToQ(hint));
  edit->setAccessibleName(gui::ToQ(name));
  return edit;
}

QCheckBox* Box(QWidget* page, const std::string& text, bool checked) {
  auto* box = Stack(new QCheckBox(gui::ToQ(text), page), 4);
  box->setChecked(checked);
  return box;
}

QScrollArea* Scrolled(QWidget* page) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The page takes the viewport's width and has no horizontal bar, so long descriptions have to
  // wrap, as those of PlainLabel do.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->verticalScrollBar()->setSingleStep(32);
  scroll->setWidget(page);
  // The tab's own background shows, as on the pages without a scroll box.
  scroll->viewport()->setAutoFillBackground(false);
  // QScrollArea::setWidget switches the page's background filling on, so this has to come after
  // it.
  page->setAutoFillBackground(false);
  return scroll;
}

// A group of radio buttons of its own (checked: the index ticked).
template <std::size_t N>
void RadioGroup(QWidget* page, const std::array<std::string, N>& captions, std::size_t checked,
                std::array<QRadioButton*, N>& buttons) {
  // Radio buttons with the same parent exclude one another. The settings page holds up to three
  // sets on one parent, and without a group for each, ticking a button in one set would clear the
  // others.
  auto* group = new QButtonGroup(page);
  for (std::size_t i = 0; i < N; ++i) {
    buttons[i] = Stack(new QRadioButton(gui::ToQ(captions[i]), page), 4);
    group->addButton(buttons[i]);
  }
  // An index beyond the captions ticks the last button: 7 with three captions ticks buttons[2]. So
  // exactly one button is ticked from the start.
  buttons[checked < N ? checked : N - 1]->setChecked(true);
}

// Returns the index of the ticked button. Null entries are skipped, so a group that was not built
// gives the fallback value.
template <std::size_t N>
std::size_t Checked(const std::array<QRadioButton*, N>& buttons, std::size_t otherwise) {
  for (std::size_t i = 0; i < N; ++i)
    if (buttons[i] != nullptr && buttons[i]->isChecked()) return i;
  return otherwise;
}

// The position is the index of the radio button on the settings page, and the text is what
// AddFoldersType holds. Both directions go through this table, so its order has to match the
// captions in BuildSettingsPage.
const std::array<const char*, 4> kFoldersTypes = {"self", "sub", "both", "ask"};

// The nine option properties of the name and of the path filter, in the order of kOptions.
using TDialog = TFileFilterOptionsDialog;
using TOptionFields = std::array<bool TDialog::*, 9>;
// The three tables are paired by index: entry 3 joins Start with FilterNameStart and
// FilterPathStart. An option has to stand at the same place in all of them; two swapped entries
// would still compile and copy one option into the other.
constexpr std::array<bool TFileNameFilterOptions::*, 9> kOptions = {&TFileNameFilterOptions::IsRegex,
                                                                    &TFileNameFilterOptions::MatchCase,
                                                                    &TFileNameFilterOptions::MatchAll,
                                                                    &TFileNameFilterOptions::Start,
                                                                    &TFileNameFilterOptions::End,
                                                                    &TFileNameFilterOptions::WholeWords,
                                                                    &TFileNameFilterOptions::WholeWordsFront,
                                                                    &TFileNameFilterOptions::WholeWordsBack,
                                                                    &TFileNameFilterOptions::IgnoreDiacritics};
constexpr TOptionFields kNameFields = {&TDialog::FilterNameIsRegEx,
                                       &TDialog::FilterNameMatchCase,
                                       &TDialog::FilterNameMatchAll,
                                       &TDialog::FilterNameStart,
                                       &TDialog::FilterNameEnd,
                                       &TDialog::FilterNameWholeWords,
                                       &TDialog::FilterNameWholeWordsFront,
                                       &TDialog::FilterNameWholeWordsBack,
                                       &TDialog::FilterNameIgnoreDiacritics};
constexpr TOptionFields kPathFields = {&TDialog::FilterPathIsRegEx,
                                       &TDialog::FilterPathMatchCase,
                                       &TDialog::FilterPathMatchAll,
                                       &TDialog::FilterPathStart,
                                       &TDialog::FilterPathEnd,
                                       &TDialog::FilterPathWholeWords,
                                       &TDialog::FilterPathWholeWordsFront,
                                       &TDialog::FilterPathWholeWordsBack,
                                       &TDialog::FilterPathIgnoreDiacritics};

// Collects the dialog's separate flags into one options record; the table passed in decides
// between the name filter and the path filter. SetOptions is the way back.
TFileNameFilterOptions GetOptions(const TDialog& dialog, const TOptionFields& fields) {
  TFileNameFilterOptions options;
  for (std::size_t i = 0; i < kOptions.size(); ++i) options.*kOptions[i] = dialog.*fields[i];
  return options;
}

void SetOptions(TDialog& dialog, const TOptionFields& fields, const TFileNameFilterOptions& options) {
  for (std::size_t i = 0; i < kOptions.size(); ++i) dialog.*fields[i] = options.*kOptions[i];
}

// A grid of check boxes whose values are read as one text ("all" when every box is ticked).
TOptionsPanel* OptionsPanel(const TDialog& dialog, QWidget* page, int columns, const std::string& checked,
                            const std::string& values, const std::string& captions) {
  auto* options = Stack(new TOptionsPanel(page), 6);
  options->SetColumns(columns);
  options->UseValueStrAll = true;
  options->SetShowPopUpMenuSelectAll(true);
  options->SetPopUpMenuCaptions(dialog.StrActivateOnlyThisOption, dialog.StrActivateAll, dialog.StrDeactivateAll);
  options->AddOptions(checked, values, captions, "", '\0');
  return options;
}

}  // namespace

// The tabs and the button bar have made the window the owner of all pages and controls, so
// deleting it frees them too. Without an earlier Execute the pointer is null and nothing happens.
TFileFilterOptionsDialog::~TFileFilterOptionsDialog() {
  delete window_;
}

// The controls are built once and take their values from the fields at that moment. Captions,
// options and filters therefore have to be set before the first call; a later call shows the
// controls as they were left.
int TFileFilterOptionsDialog::Execute(QWidget* parent) {
  if (window_ == nullptr) Build(parent);
  if (OnShowing) {
    // exec blocks, so the callback is queued and runs from the dialog's own event loop. It is
    // tested again there because it may have been cleared in between.
    QTimer::singleShot(0, window_, [this] {
      if (OnShowing) OnShowing(*this);
    });
  }
  ok_->setFocus();
  return window_->exec() == QDialog::Accepted ? kModalOk : kModalCancel;
}

void TFileFilterOptionsDialog::Build(QWidget* parent) {
  window_ = new gui::TDialog(parent);
  window_->setWindowTitle(gui::ToQ(StrCaption));
  window_->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  window_->setWindowModality(Qt::ApplicationModal);
  // The Qt-laid parts (tabs, button bar) follow the window's direction; the pages are laid
  // out by the layout layer and mirrored by it, once.
  const bool rightToLeft = BidiMode == Qt::RightToLeft;
  window_->setLayoutDirection(BidiMode);

  // The optional file type boxes and text file page need more room, so either of them raises both
  // the starting height and the minimum.
  const bool tall = ShowFilterFileType || ShowFilterTextFiles;
  int width = 505;
  int height = tall ? 685 : 635;
  window_->setMinimumSize(350, tall ? 540 : 390);
  QScreen* screen =
      parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect area = screen->availableGeometry();
    // This first step limits the height on very low screens; the next ones keep the margin free.
    // With 768 pixels available a tall window passes here (768 is not below 585), then 685 + 134
    // exceeds 768 and the height becomes 768 - 134 = 634.
    if (area.height() < height - 100) height = area.height() - 100;
    // A margin of 1.4 inches stays free (sizes here are logical pixels at 96 per inch).
    const int margin = static_cast<int>(1.4 * 96 + 0.5);
    // The minimum height wins over the margin: with 500 pixels available the tall window is first
    // cut to 400, then 500 - 134 = 366 is raised to 540.
    if (height + margin > area.height()) height = std::max(area.height() - margin, window_->minimumHeight());
    if (width + margin > area.width()) width = std::max(area.width() - margin, window_->minimumWidth());
  }
  window_->resize(width, height);

  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(10, 10, 10, 0);
  pages_ = new QTabWidget(window_);
  layout->addWidget(pages_, 1);
  // Runs on a finished page, because mirroring and the label alignment reach just the controls
  // that exist by then. The cast requires a page derived from gui::TWinControl, which the
  // TStackPage of the page builders is.
  const auto addPage = [&](QWidget* page, bool scroll, const std::string& caption) {
    if (rightToLeft) {
      (void)ApplyTextDirection(*static_cast<gui::TWinControl*>(page), true, true);
      // Qt places a label's text by the direction of the text itself; on a mirrored page
      // every heading and description starts at the right, also one that begins with a
      // Latin word ("BOM ..."), whose words keep the order they are written in.
      for (QLabel* label : page->findChildren<QLabel*>())
        label->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | (label->alignment() & Qt::AlignVertical_Mask));
    }
    // The scroll area takes over the page and the tab widget takes over what it is given, so pages
    // can be created without a parent.
    pages_->addTab(scroll ? Scrolled(page) : page, gui::ToQ(caption));
  };
  addPage(BuildGeneralPage(), true, StrGeneral);
  addPage(BuildPathPage(), true, StrPath);
  addPage(BuildSizePage(), false, StrSize);
  addPage(BuildDatePage(), true, StrDate);
  // Without this page its three option panels stay null, and ReadBack leaves the text file fields
  // as they were set.
  if (ShowFilterTextFiles) addPage(BuildTextFilesPage(), true, Lang(740));
  addPage(BuildSettingsPage(), false, StrSettings);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 10, 0, 10);
  reset_ = new QPushButton(gui::ToQ(Lang(172)), window_);
  cancel_ = new QPushButton(gui::ToQ(StrCancel), window_);
  ok_ = new QPushButton(gui::ToQ(StrOk), window_);
  for (QPushButton* button : {reset_, cancel_, ok_}) {
    button->setMinimumWidth(75);
    // An auto-default button becomes the default as soon as it has the focus and would take the
    // Enter key away from OK.
    button->setAutoDefault(false);
    bar->addWidget(button);
  }
  ok_->setDefault(true);
  bar->addStretch(1);
  help_ = new TLinkLabel(window_);
  help_->SetCaption(FileFilterHelpAddress(HelpAddresses));
  help_->SetPopUpMenuItemCaptionCopy(Lang(749));
  help_->SetPopUpMenuItemCaptionOpen(Lang(748));
  bar->addWidget(help_, 0, Qt::AlignVCenter);
  layout->addLayout(bar);
  // Translated captions and help addresses are wider than the English ones: the window
  // grows until the button bar shows whole.
  const QMargins margins = layout->contentsMargins();
  // A bar of 560 pixels needs 560 + 10 + 10 = 580, so the 505 pixel window is widened to 580. This
  // follows the fitting to the screen on purpose of order: the buttons' width counts more than the
  // free margin.
  const int barWidth = bar->sizeHint().width() + margins.left() + margins.right();
  window_->setMinimumWidth(std::max(window_->minimumWidth(), barWidth));
  if (window_->width() < barWidth) window_->resize(barWidth, window_->height());
  // The keyboard order runs from OK over Cancel to Reset, the reverse of the order in which the
  // buttons were added to the bar.
  QWidget::setTabOrder(ok_, cancel_);
  QWidget::setTabOrder(cancel_, reset_);
  QObject::connect(ok_, &QPushButton::clicked, window_, &QDialog::accept);
  QObject::connect(cancel_, &QPushButton::clicked, window_, &QDialog::reject);
  QObject::connect(reset_, &QPushButton::clicked, window_, [this] { Reset(); });
  // The signal comes after OK, Cancel and closing alike, and before exec returns. So the fields
  // hold the controls' values even after Cancel, and the caller has to go by the result of
  // Execute.
  QObject::connect(window_, &QDialog::finished, window_, [this](int) { ReadBack(); });
}

// Builds the eight check boxes and their popup menu for the name filter (group 0) or the path
// filter (group 1). The path group also gets the edit for the path levels.
void TFileFilterOptionsDialog::BuildOptionGroup(bool path, QWidget* page, const std::string& x,
                                                const std::array<bool, 8>& states) {
  TOptionGroup& group = groups_[path ? 1 : 0];
  auto* panel = Stack(new gui::TWinControl(page), 4);
  // The boxes inside bring their own side margins of 10; keeping those of the panel as well would
  // indent them by 20.
  Props(panel).SetSpacingLeft(0);
  Props(panel).SetSpacingRight(0);
  // The order is fixed by the states passed in and by FilterOptionsOfBoxes, which reads the boxes
  // by position. The filter's nine flags are turned into eight boxes and back by these helpers, so
  // a box index is not an index into kOptions.
  const std::array<std::string, 8> captions = {StrMatchCase,
                                               StrIgnoreDiacritics,
                                               StrOnlyWholeWords + " (" + StrBeginning + ")",
                                               StrOnlyWholeWords + " (" + StrEnd + ")",
                                               Replace(StrXStarts, "<X>", x),
                                               Replace(StrXEnds, "<X>", x),
                                               Replace(StrXTotalMatch, "<X>", x),
                                               StrInterpretAsRegex};
  for (std::size_t i = 0; i < 8; ++i) group.boxes[i] = Box(panel, captions[i], states[i]);
  if (path) {
    PlainLabel(panel, StrCheckFolderNames_PathLevels);
    pathLevel_ = Edit(panel, FilterPathLevel, StrExample + ": 1-3;7", StrCheckFolderNames_PathLevels);
  }

  group.menu = new QMenu(panel);
  const auto add = [this, &group, path](const std::string& caption, TOptionMenuItem item) {
    QAction* action = group.menu->addAction(gui::ToQ(caption));
    // The command number travels with the action, so OptionMenuItem finds an item without relying
    // on its place or its translated caption.
    action->setData(static_cast<int>(item));
    QObject::connect(action, &QAction::triggered, group.menu, [this, path, item] { OptionMenuClick(path, item); });
  };
  add(StrActivateAll, omActivateAll);
  add(StrDeactivateAll, omDeactivateAll);
  add(StrActivateOnlyThisOption, omActivateOnlyThis);
  group.menu->addSeparator();
  add(Replace(StrAsX, "<X>", Lang(1251)), omInlineFlags);
  // The panel is a target too, so a right click between the boxes opens the menu as well, then
  // without a box it belongs to.
  std::vector<QWidget*> targets{panel};
  targets.insert(targets.end(), group.boxes.begin(), group.boxes.end());
  for (QWidget* target : targets) {
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is relative to the clicked widget and has to be mapped by that widget.
    // PrepareOptionMenu runs before the menu opens, since it sets the visible items and remembers
    // the box.
    QObject::connect(target, &QWidget::customContextMenuRequested, panel, [this, path, target](const QPoint& at) {
      PrepareOptionMenu(path, target);
      groups_[path ? 1 : 0].menu->popup(target->mapToGlobal(at));
    });
  }
}

QWidget* TFileFilterOptionsDialog::BuildGeneralPage() {
  auto* page = new TStackPage;
  Heading(page, StrName, true);
  groups_[0].edit = Edit(page, FilterNameStr, StrNameFilterDesc, StrName);
  BuildOptionGroup(false, page, StrName, FilterOptionBoxStates(GetOptions(*this, kNameFields)));

  const auto panel = [&](int columns, const std::string& checked, const std::string& values,
                         const std::string& captions) {
    return OptionsPanel(*this, page, columns, checked, values, captions);
  };
  // Either the free text edit or the format boxes are built, and the other pointer stays null.
  // ReadBack uses this to decide where the extensions come from.
  if (FilterExtensionGeneral.empty()) {
    Heading(page, StrExtension, false);
    extensionEdit_ = Edit(page, FilterExtensionCurrent, StrExtensionFilterDesc, StrExtension);
  } else {
    Heading(page, StrFormat, false);
    formats_ = panel(4, FilterExtensionCurrent, FilterExtensionGeneral, FilterExtensionGeneral);
  }
  if (ShowFilterFileType) {
    Heading(page, StrFileType, false);
    // The captions are matched to kFilterFileTypeValues by position, so a new or moved type has to
    // be changed in both lists.
    const std::string captions = StrAudioFiles + ";" + StrTextFiles + ";" + StrArchives + ";" + StrVideos + ";" +
                                 StrDocuments + ";" + StrExecutables + ";" + StrImages + ";" + StrSpreadsheets + ";" +
                                 StrSourceCodes + ";" + StrFonts + ";" + StrWebsites + ";" + StrPlaylists + ";" +
                                 StrOthers;
    fileTypes_ = panel(3, FilterFileType, kFilterFileTypeValues, captions);
  }
  Heading(page, StrOptionen, false);
  subDirs_ = Box(page, StrSearchSubDirs, SearchSubDirs);
  hidden_ = Box(page, StrIncludeHiddenFilesAndFolders, AddHiddenFiles);
  onlyText_ = Box(page, StrOnlyTextFiles, AddOnlyTextFiles);
  onlyBinary_ = Box(page, StrOnlyBinaryFiles, AddOnlyBinaryFiles);
  // Both boxes are built even when hidden, because ReadBack reads them unconditionally; a hidden
  // box then hands its option back unchanged.
  onlyText_->setVisible(ShowOptionOnlyTextFiles);
  onlyBinary_->setVisible(ShowOptionOnlyBinaryFiles);
  return page;
}

QWidget* TFileFilterOptionsDialog::BuildPathPage() {
  auto* page = new TStackPage;
  Heading(page, StrPath, true);
  groups_[1].edit = Edit(page, FilterPathStr, StrPathFilterDesc, StrPath);
  // The captions with a placeholder speak of the folder name here, although the section and its
  // edit are about the path.
  BuildOptionGroup(true, page, StrFolderName, FilterOptionBoxStates(GetOptions(*this, kPathFields)));
  Heading(page, StrFolderLevel, false);
  PlainLabel(page, StrAddOnlyFiles_FolderLevels);
  folderLevel_ = Edit(page, FilterFolderLevelStr, StrExample + ": 2;4;6-9", StrAddOnlyFiles_FolderLevels);
  return page;
}

QWidget* TFileFilterOptionsDialog::BuildSizePage() {
  auto* page = new TStackPage;
  Heading(page, StrFileSize, true);
  sizeMin_ = Stack(new TSizeEdit(page));
  sizeMax_ = Stack(new TSizeEdit(page));
  sizeMin_->SetCaption(Lang(1241) + ":");
  sizeMax_->SetCaption(Lang(1242) + ":");
  // A common minimum width makes both edits start at the same place as long as the captions are
  // not wider.
  for (TSizeEdit* edit : {sizeMin_, sizeMax_}) edit->SetCaptionMinWidth(30);
  sizeMin_->SetSizeStr(FilterFileSizeMinStr);
  sizeMax_->SetSizeStr(FilterFileSizeMaxStr);
  return page;
}

QWidget* TFileFilterOptionsDialog::BuildDatePage() {
  auto* page = new TStackPage;
  const std::array<const std::string*, 3> headings = {&StrCreated, &StrModified, &StrAccessed};
  const std::array<const std::string*, 3> values = {&FilterFileDateCreated, &FilterFileDateModified,
                                                    &FilterFileDateAccessed};
  // The index fixes the meaning: 0 is created, 1 modified and 2 accessed, and ReadBack takes the
  // values by these numbers.
  for (std::size_t i = 0; i < 3; ++i) {
    Heading(page, *headings[i], i == 0);
    dates_[i] = Stack(new TDateRangeEdit(page));
    dates_[i]->SetValue(*values[i]);
    dates_[i]->SetCaption(*headings[i]);
  }
  return page;
}

QWidget* TFileFilterOptionsDialog::BuildTextFilesPage() {
  auto* page = new TStackPage;
  const auto panel = [&](const std::string& heading, bool first, const std::string& checked, const std::string& values,
                         const std::string& captions) {
    Heading(page, heading, first);
    return OptionsPanel(*this, page, 2, checked, values, captions);
  };
  // Encoding and line-break names read left to right also on a mirrored page: "CR (Classic
  // Mac/C64)" keeps its closing bracket at its end.
  const bool rightToLeft = BidiMode == Qt::RightToLeft;
  // Isolates the names one by one and joins them with the same separator, which thus stays outside
  // the isolated parts and can still be used to split the list. For the captions "A,B", A and B
  // are wrapped separately and the comma between them is not.
  const auto names = [rightToLeft](const std::string& captions, char separator) {
    TStrArray parts;
    (void)SplitStringByChar(parts, separator, captions);
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i)
      joined += (i == 0 ? "" : std::string(1, separator)) + IsolateLeftToRight(parts[i], rightToLeft);
    return joined;
  };
  encodings_ =
      panel(Lang(360), true, FilterTextFilesEncoding, kFilterEncodingValues, names(kFilterEncodingCaptions, ','));
  // The first caption belongs to the value 1 and the second to 0; both lists are in the same
  // order.
  boms_ = panel(Lang(384), false, FilterTextFilesBOM, "1;0",
                Replace(Lang(1028), "<X>", "BOM") + ";" + Replace(Lang(1029), "<X>", "BOM"));
  lineBreaks_ = panel(Lang(187), false, FilterTextFilesLineBreakType, kFilterLineBreakValues,
                      names(kFilterLineBreakCaptions, '|') + Lang(292));
  gui::NameWithoutIsolates(page);
  return page;
}

QWidget* TFileFilterOptionsDialog::BuildSettingsPage() {
  auto* page = new TStackPage;
  Heading(page, StrApplicationApply, true);
  // Button 1 stands for true and button 0 for false; ReadBack reads button 1 alone.
  RadioGroup<2>(page, {Lang(452), Lang(453)}, ApplyFilterForSingleFiles ? 1 : 0, apply_);
  rejected_ = Box(page, Lang(454), ShowMessageRejectedFiles);
  Heading(page, StrUpdateN, false);
  PlainLabel(page, Lang(119) + ":");
  // The option's number is used directly as the button index and ReadBack casts the index back.
  // The captions therefore have to follow the numbering of TAlwaysNeverAskOption.
  RadioGroup<3>(page, {StrAlways, StrNever, StrAsk}, static_cast<std::size_t>(UpdateFileListAfterFilterChange),
                update_);
  // When this group is left out its buttons stay null, and ReadBack keeps AddFoldersType as it
  // was.
  if (ShowOptionAddFoldersType) {
    Heading(page, Lang(120), false);
    PlainLabel(page, Lang(122));
    // A text that is not in the table ticks the last button, "ask".
    std::size_t checked = 3;
    for (std::size_t i = 0; i < kFoldersTypes.size(); ++i)
      if (AddFoldersType == kFoldersTypes[i]) checked = i;
    // Only the bracket characters are removed, the words between them stay: "Folder (itself)"
    // would become "Folder itself".
    RadioGroup<4>(page, {WithoutBrackets(Lang(123)), WithoutBrackets(Lang(124)), WithoutBrackets(Lang(125)), StrAsk},
                  checked, folders_);
  }
  return page;
}

// Null before the menu is built or when it has no such item. PrepareOptionMenu uses the result
// without a test, so it checks the menu first and relies on BuildOptionGroup having added all the
// items.
QAction* TFileFilterOptionsDialog::OptionMenuItem(bool path, TOptionMenuItem item) const {
  QMenu* menu = OptionMenu(path);
  if (menu == nullptr) return nullptr;
  for (QAction* action : menu->actions())
    if (action->data().toInt() == item) return action;
  return nullptr;
}

// Adapts the menu to the boxes' state. With 3 of 8 boxes ticked both commands for all boxes are
// shown, with none ticked just the activating one, with all 8 just the deactivating one.
void TFileFilterOptionsDialog::PrepareOptionMenu(bool path, QWidget* openedOn) {
  TOptionGroup& group = groups_[path ? 1 : 0];
  if (group.menu == nullptr) return;
  int checked = 0;
  bool onBox = false;
  for (QCheckBox* box : group.boxes) {
    checked += box->isChecked() ? 1 : 0;
    onBox = onBox || box == openedOn;
  }
  // Kept for OptionMenuClick, which runs later and is not told where the menu was opened. Null
  // means that it was opened beside the boxes.
  group.openedOn = onBox ? openedOn : nullptr;
  OptionMenuItem(path, omActivateAll)->setVisible(checked < 8);
  OptionMenuItem(path, omDeactivateAll)->setVisible(checked > 0);
  OptionMenuItem(path, omActivateOnlyThis)->setVisible(onBox);
}

void TFileFilterOptionsDialog::OptionMenuClick(bool path, TOptionMenuItem item) {
  TOptionGroup& group = groups_[path ? 1 : 0];
  switch (item) {
    case omActivateAll:
    case omDeactivateAll:
      // Both commands share the loop: the comparison is true for activating and false for
      // deactivating.
      for (QCheckBox* box : group.boxes) box->setChecked(item == omActivateAll);
      break;
    case omActivateOnlyThis:
      if (group.openedOn == nullptr) break;
      for (QCheckBox* box : group.boxes) box->setChecked(box == group.openedOn);
      break;
    // Writes the ticked options into the filter text itself, with the path levels for the path
    // filter. The boxes keep their state, and the result stands in the edit where the user can
    // still change it.
    case omInlineFlags: {
      const std::string levels = path ? Trimmed(pathLevel_->text()) : std::string();
      const std::string text = gui::FromQ(group.edit->text());
      group.edit->setText(gui::ToQ(ApplyFilterOptionsToTerms(text, FilterOptionsOfBoxes(group.boxes), levels)));
      break;
    }
  }
}

// Sets the controls back, not the fields, and leaves the window open. The values reach the fields
// through ReadBack at the end, so a Cancel after Reset still leaves the list as it was.
void TFileFilterOptionsDialog::Reset() {
  if (window_ == nullptr) return;
  // The extension edit is null when the format boxes were built instead.
  for (QLineEdit* edit : {groups_[0].edit, groups_[1].edit, pathLevel_, folderLevel_, extensionEdit_})
    if (edit != nullptr) edit->clear();
  for (TOptionGroup& group : groups_)
    for (QCheckBox* box : group.boxes) box->setChecked(false);
  sizeMin_->SetSizeStr("");
  sizeMax_->SetSizeStr("");
  for (TDateRangeEdit* edit : dates_) edit->SetValue("");
  // For these panels no restriction means every box ticked, which reads back as "all"; clearing
  // them would be a different selection.
  for (TOptionsPanel* options : {formats_, fileTypes_, encodings_, boms_, lineBreaks_})
    if (options != nullptr) options->SetAllChecked(true, true);
  subDirs_->setChecked(true);
  hidden_->setChecked(false);
  // A hidden box is left alone, so Reset does not change a setting that the user cannot see.
  if (ShowOptionOnlyTextFiles) onlyText_->setChecked(AddOnlyTextFilesDefault);
  if (ShowOptionOnlyBinaryFiles) onlyBinary_->setChecked(AddOnlyBinaryFilesDefault);
  apply_[0]->setChecked(true);
  update_[anaOptAsk]->setChecked(true);
  rejected_->setChecked(true);
  // Entry 3 is "ask", the same fallback that building the page uses.
  if (folders_[3] != nullptr) folders_[3]->setChecked(true);
}

// Copies every control into its field. It has to follow the choices made while building: a field
// whose control was not built keeps its value.
void TFileFilterOptionsDialog::ReadBack() {
  if (formats_ != nullptr)
    FilterExtensionCurrent = formats_->GetValueStr(",");
  else
    FilterExtensionCurrent = Trimmed(extensionEdit_->text());
  if (fileTypes_ != nullptr) FilterFileType = fileTypes_->GetValueStr(",");
  // The three panels are built together on the text file page, so testing one of them is enough.
  if (encodings_ != nullptr) {
    FilterTextFilesEncoding = encodings_->GetValueStr(",");
    FilterTextFilesBOM = boms_->GetValueStr(",");
    FilterTextFilesLineBreakType = lineBreaks_->GetValueStr(",");
  }
  SearchSubDirs = subDirs_->isChecked();
  AddHiddenFiles = hidden_->isChecked();
  AddOnlyTextFiles = onlyText_->isChecked();
  AddOnlyBinaryFiles = onlyBinary_->isChecked();
  ApplyFilterForSingleFiles = apply_[1]->isChecked();

  // Name and path texts are taken exactly as typed, spaces included, while the typed extensions
  // are trimmed.
  FilterNameStr = gui::FromQ(groups_[0].edit->text());
  SetOptions(*this, kNameFields, FilterOptionsOfBoxes(groups_[0].boxes));
  FilterPathStr = gui::FromQ(groups_[1].edit->text());
  SetOptions(*this, kPathFields, FilterOptionsOfBoxes(groups_[1].boxes));
  FilterPathLevel = gui::FromQ(pathLevel_->text());

  // The ticked index is turned back into its text: button 1 gives "sub".
  if (folders_[0] != nullptr) AddFoldersType = kFoldersTypes[Checked(folders_, 3)];
  FilterFolderLevelStr = gui::FromQ(folderLevel_->text());
  FilterFileSizeMinStr = sizeMin_->SizeStr();
  FilterFileSizeMaxStr = sizeMax_->SizeStr();
  FilterFileDateCreated = dates_[0]->Value();
  FilterFileDateModified = dates_[1]->Value();
  FilterFileDateAccessed = dates_[2]->Value();
  ShowMessageRejectedFiles = rejected_->isChecked();
  UpdateFileListAfterFilterChange = static_cast<TAlwaysNeverAskOption>(Checked(update_, anaOptAsk));
}

// Carries the settings from the list to the dialog and back. True means that OK was chosen and the
// list has been changed; on false the list is as before. The dialog object lives for this call,
// and its window goes with it.
bool ShowFileListFilterDialog(TFileListView& list, QWidget* parent) {
  TFileFilterOptionsDialog d;
  const TFileListViewStrRes& t = list.StrRes;
  d.StrCaption = t.TxtFilter;
  d.StrName = t.TxtName;
  d.StrNameFilterDesc = t.TxtNameFilterHint;
  d.StrPathFilterDesc = t.TxtPathFilterHint;
  d.StrFolderName = t.TxtFolderName;
  d.StrExtension = t.TxtFileExtension;
  d.StrExtensionFilterDesc = t.TxtExtensionFilterHint;
  d.StrPath = t.TxtPath;
  d.StrFolderLevel = t.TxtFolderLevel;
  d.StrCheckFolderNames_PathLevels = t.TxtCheckPathLevels;
  d.StrAddOnlyFiles_FolderLevels = t.TxtAddFolderLevels;
  d.StrSize = t.TxtSize;
  d.StrFileSize = t.TxtFileSize;
  d.StrInterpretAsRegex = t.TxtInterpretAsRegularExpression;
  d.StrOnlyWholeWords = t.TxtWholeWords;
  d.StrBeginning = t.TxtBeginning;
  d.StrEnd = t.TxtEnd;
  d.StrAsX = t.TxtAs;
  d.StrIgnoreDiacritics = t.TxtIgnoreDiacritics;
  d.StrOptionen = t.TxtOptions;
  d.StrGeneral = t.TxtGeneral;
  d.StrDate = t.TxtDate;
  d.StrSearchSubDirs = t.TxtSearchSubfolders;
  d.StrIncludeHiddenFilesAndFolders = t.TxtIncludeHiddenFiles;
  d.StrOk = t.TxtOK;
  d.StrCancel = t.TxtCancel;
  d.StrFormat = t.TxtFormat;
  d.StrMatchCase = t.TxtMatchCase;
  d.StrXStarts = t.TxtStartsWithTerm;
  d.StrXEnds = t.TxtEndsWithTerm;
  d.StrXTotalMatch = t.TxtMatchWholeTerm;
  d.StrOnlyTextFiles = t.TxtOnlyTextFiles;
  d.StrOnlyBinaryFiles = t.TxtOnlyBinaryFiles;
  d.StrAlways = t.TxtAlways;
  d.StrAsk = t.TxtAsk;
  d.StrNever = t.TxtNever;
  d.StrSettings = t.TxtSettings;
  d.StrUpdateN = t.TxtUpdate;
  d.StrApplicationApply = t.TxtApplication;
  d.StrFileType = t.TxtFileType;
  d.StrActivateAll = t.TxtActivateAll;
  d.StrDeactivateAll = t.TxtDeactivateAll;
  d.StrActivateOnlyThisOption = t.TxtActivateOnlyThisOption;
  d.StrExample = t.TxtExample;
  d.StrCreated = t.TxtCreated;
  d.StrModified = t.TxtModified;
  d.StrAccessed = t.TxtAccessed;
  d.StrAttrChanged = t.TxtAttributeChange;
  TFileExtensionFilterObj& extensions = list.FileExtensionFilter();
  d.StrDocuments = extensions.StrDocuments;
  d.StrFonts = extensions.StrFonts;
  d.StrImages = extensions.StrImages;
  d.StrVideos = extensions.StrVideos;
  d.StrTextFiles = extensions.StrTextFiles;
  d.StrAudioFiles = extensions.StrAudioFiles;
  d.StrArchives = extensions.StrArchives;
  d.StrOthers = extensions.StrOthers;
  // The categories without a caption of the extension filter take the list's plural names.
  d.StrExecutables = list.CategoryNamesPlural[9];
  d.StrSpreadsheets = list.CategoryNamesPlural[6];
  d.StrSourceCodes = list.CategoryNamesPlural[12];
  d.StrWebsites = list.CategoryNamesPlural[7];
  d.StrPlaylists = list.CategoryNamesPlural[11];

  d.SearchSubDirs = list.SearchSubDirectories;
  // The dialog keeps this option as text and the radio buttons are found by that text; after OK it
  // is converted back.
  d.AddFoldersType = AddFoldersTypeToStr(list.AddFoldersType);
  d.ShowOptionAddFoldersType = list.ShowFilterOptAddFoldersType;
  d.AddHiddenFiles = list.AddHiddenFiles;
  d.AddOnlyTextFiles = list.AddOnlyTextFiles;
  d.AddOnlyTextFilesDefault = list.AddOnlyTextFilesDefault;
  d.AddOnlyBinaryFiles = list.AddOnlyBinaryFiles;
  d.AddOnlyBinaryFilesDefault = list.AddOnlyBinaryFilesDefault;
  d.ApplyFilterForSingleFiles = list.ApplyFilterForSingleFiles;
  d.UpdateFileListAfterFilterChange = list.UpdateFileListAfterFilterChange;
  d.ShowMessageRejectedFiles = list.ShowMessageRejectedFiles;
  d.ShowOptionOnlyTextFiles = list.ShowFilterOptOnlyTextFiles;
  d.ShowOptionOnlyBinaryFiles = list.ShowFilterOptOnlyBinaryFiles;
  d.ShowFilterFileType = list.ShowFilterFileType;
  d.ShowFilterTextFiles = list.ShowFilterTextFiles;
  // The dialog mirrors its pages by this value. Without a parent it keeps the direction it was
  // created with.
  if (parent != nullptr) d.BidiMode = parent->layoutDirection();

  const TFileNameFilterObj& name = list.FileNameFilter();
  d.FilterNameStr = name.FilterNameStr();
  SetOptions(d, kNameFields, name.Options());
  // One filter object supplies three edits: the path terms, the path levels and the folder levels.
  // They are handed back by two calls after OK.
  const TFileNameFilterObj& path = list.FilePathFilter();
  d.FilterPathStr = path.FilterNameStr();
  SetOptions(d, kPathFields, path.Options());
  d.FilterPathLevel = path.FilterNamePathLevelStr();
  d.FilterFolderLevelStr = path.FilterFolderLevelStr();
  // An empty result makes the general page offer a free text edit; otherwise the offered
  // extensions become check boxes.
  d.FilterExtensionGeneral = extensions.GetGeneralExtensionsStr("|");
  d.FilterExtensionCurrent = extensions.GetCurrentExtensionsStr("|");
  // With offered extensions, an empty current list allows all of them: every box ticked.
  if (!d.FilterExtensionGeneral.empty() && d.FilterExtensionCurrent.empty()) d.FilterExtensionCurrent = "all";
  d.FilterFileType = extensions.FilterFileType();
  d.FilterFileSizeMinStr = list.FileSizeFilter().SizeMinStr();
  d.FilterFileSizeMaxStr = list.FileSizeFilter().SizeMaxStr();
  d.FilterFileDateCreated = list.FileDateFilter().DateCreatedStr();
  d.FilterFileDateModified = list.FileDateFilter().DateModifiedStr();
  d.FilterFileDateAccessed = list.FileDateFilter().DateAccessedStr();
  // The text filter is read and written under the same condition that builds its page, so an
  // unshown filter is not touched.
  if (list.ShowFilterTextFiles) {
    // The boxes carry lower-case values; the filter names a single encoding canonically.
    const TTextFileFilterObj& text = list.TextFileFilter();
    d.FilterTextFilesEncoding = AsciiLower(text.FilterStrEncoding());
    d.FilterTextFilesBOM = AsciiLower(text.FilterStrBOM());
    d.FilterTextFilesLineBreakType = AsciiLower(text.FilterStrLineBreakType());
  }

  // ReadBack has already changed the dialog's fields at this point, also after Cancel; leaving
  // here keeps those values away from the list.
  if (d.Execute(parent) != TFileFilterOptionsDialog::kModalOk) return false;

  // The defaults and the switches for showing options are not copied back, since the dialog merely
  // reads them.
  list.SearchSubDirectories = d.SearchSubDirs;
  list.AddFoldersType = StrToAddFoldersType(d.AddFoldersType);
  list.AddHiddenFiles = d.AddHiddenFiles;
  list.AddOnlyTextFiles = d.AddOnlyTextFiles;
  list.AddOnlyBinaryFiles = d.AddOnlyBinaryFiles;
  list.ApplyFilterForSingleFiles = d.ApplyFilterForSingleFiles;
  list.UpdateFileListAfterFilterChange = d.UpdateFileListAfterFilterChange;
  list.ShowMessageRejectedFiles = d.ShowMessageRejectedFiles;
  // The name filter has no level edit in the dialog, so it gets an empty level text where the path
  // filter gets its path levels.
  list.FileNameFilter().SetFilter(d.FilterNameStr, GetOptions(d, kNameFields), "");
  list.FilePathFilter().SetFilter(d.FilterPathStr, GetOptions(d, kPathFields), d.FilterPathLevel);
  list.FilePathFilter().SetFilterFolderLevelStr(d.FilterFolderLevelStr);
  (void)list.FileSizeFilter().SetSizeStrs(d.FilterFileSizeMinStr, d.FilterFileSizeMaxStr);
  list.FileDateFilter().SetFilters(d.FilterFileDateCreated, d.FilterFileDateModified, d.FilterFileDateAccessed);
  // Receives the value of the format boxes, joined by commas or "all", or the trimmed text of the
  // edit when no extensions were offered.
  extensions.SetCurrentExtensions(d.FilterExtensionCurrent);
  if (list.ShowFilterFileType) extensions.SetFilterFileType(d.FilterFileType);
  if (list.ShowFilterTextFiles)
    (void)list.TextFileFilter().SetFilters(d.FilterTextFilesEncoding, d.FilterTextFilesBOM,
                                           d.FilterTextFilesLineBreakType);
  // Comes last, so that the list works with the complete set of new filters and not with a mixture
  // of old and new ones.
  list.ApplyFilterChange();
  return true;
}

}  // namespace orv
