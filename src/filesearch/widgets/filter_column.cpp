/*
 * Builds a column of collapsible sections for narrowing a file search and turns the entered values
 * into settings of filter objects. The constructor fills the controls from a copy of the given
 * filters; afterwards their handlers write each change into filters_ at once, so no separate step
 * collects the input. Reset and the option menus change the controls and let those handlers carry
 * the change on, while SetSearchSubDirs silences them and writes the flag itself. ApplyTo hands
 * the stored texts to the filter objects. An event filter keeps the column's height in step with
 * its sections.
 */
#include "filesearch/widgets/filter_column.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "controls/buttons.h"
#include "controls/collapsible_panel.h"
#include "controls/options_panel.h"
#include "filesearch/date_filter.h"
#include "filesearch/extension_filter.h"
#include "filesearch/name_filter.h"
#include "filesearch/size_filter.h"
#include "filesearch/text_filter.h"
#include "filesearch/widgets/date_range_edit.h"
#include "filesearch/widgets/size_edit.h"
#include "i18n/lang.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv {
namespace {

using gui::Props;
using gui::TAlign;

// Goes on behind the inserted text, so a replacement that contains the pattern is not replaced
// again: "<X> starts" with "Name" gives "Name starts", and the search resumes at 4. The pattern
// must not be empty, or it would match without end.
std::string Replace(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

// Stacks a widget as a row of its section: 6 above the first row, nothing above the others, 4
// below each. The widget is returned so that making and placing it fit in one expression.
template <class T>
T* Row(T* widget, bool first) {
  Props(widget).SetAlign(TAlign::alTop);
  Props(widget).SetSpacingTop(first ? 6 : 0);
  Props(widget).SetSpacingBottom(4);
  return widget;
}

QLabel* WrapLabel(QWidget* parent, const std::string& text) {
  auto* label = Row(new QLabel(gui::ToQ(text), parent), false);
  label->setWordWrap(true);
  Props(label).SetAutoSize(true);
  return label;
}

// A check box whose caption wraps when the column is narrower than it.
QCheckBox* WrapBox(QWidget* parent, const std::string& caption, bool first) {
  auto* box = Row(new TCheckBoxML(parent), first);
  box->SetCaption(caption);
  return box;
}

// A size text with a unit but no number, such as "MB", sets no limit; CountFilters and the opening
// of the size section go by this.
bool HasDigit(const std::string& text) {
  return text.find_first_of("0123456789") != std::string::npos;
}

// Empty and "all" both mean that nothing is restricted. The comparison is exact, so a list that
// merely contains "all" counts as set.
bool IsSet(const std::string& text) {
  return !text.empty() && text != "all";
}

// The order of the sections from the top.
constexpr std::array<TFilterColumn::TSection, TFilterColumn::kSectionCount> kSectionOrder = {
    TFilterColumn::secName,      TFilterColumn::secExtension,   TFilterColumn::secFormat,   TFilterColumn::secFileType,
    TFilterColumn::secPath,      TFilterColumn::secFolderLevel, TFilterColumn::secSize,     TFilterColumn::secCreated,
    TFilterColumn::secModified,  TFilterColumn::secAccessed,    TFilterColumn::secEncoding, TFilterColumn::secBom,
    TFilterColumn::secLineBreak, TFilterColumn::secOptions};

}  // namespace

// Only texts that are set are passed on. For the others the filter objects keep what they held
// before the call, so values from an earlier use stay unless the caller brings fresh objects.
void TFolderDialogFilters::ApplyTo(TFileNameFilterObj& name, TFileNameFilterObj& path,
                                   TFileExtensionFilterObj& extension, TFileSizeFilterObj& size,
                                   TFileDateFilterObj& dates) const {
  if (!FilterNameStr.empty()) name.SetFilter(FilterNameStr, FilterNameOptions, "");
  // The levels go along only with a path text; FilterPathLevel alone has no effect.
  if (!FilterPathStr.empty()) path.SetFilter(FilterPathStr, FilterPathOptions, FilterPathLevel);
  // Also goes to the path object, but does not depend on a path text.
  if (!FilterFolderLevelStr.empty()) path.SetFilterFolderLevelStr(FilterFolderLevelStr);
  // "all" is what a list of the general extensions writes when every box is checked.
  if (IsSet(FilterExtensionCurrent)) extension.AddCurrentExtensions(FilterExtensionCurrent, ',', true);
  if (!FilterFileSizeMinStr.empty() || !FilterFileSizeMaxStr.empty())
    (void)size.SetSizeStrs(FilterFileSizeMinStr, FilterFileSizeMaxStr);
  // One date is enough to pass all three, the empty ones included.
  if (!FilterFileDateCreated.empty() || !FilterFileDateModified.empty() || !FilterFileDateAccessed.empty())
    dates.SetFilters(FilterFileDateCreated, FilterFileDateModified, FilterFileDateAccessed);
  if (IsSet(FilterFileType)) extension.SetFilterFileType(FilterFileType);
}

void TFolderDialogFilters::ApplyTo(TFileNameFilterObj& name, TFileNameFilterObj& path,
                                   TFileExtensionFilterObj& extension, TFileSizeFilterObj& size,
                                   TFileDateFilterObj& dates, TTextFileFilterObj& text) const {
  ApplyTo(name, path, extension, size, dates);
  // One restricted text is enough to pass all three, so the others may arrive empty or as "all".
  if (IsSet(FilterTextFilesEncoding) || IsSet(FilterTextFilesBOM) || IsSet(FilterTextFilesLineBreakType))
    (void)text.SetFilters(FilterTextFilesEncoding, FilterTextFilesBOM, FilterTextFilesLineBreakType);
}

// Each date and each text-file property counts for itself, the two size limits together as one: a
// name with the sizes "10 KB" and "2 MB" gives 2. The option boxes, the path levels and the flags
// for hidden, text or binary files add nothing.
int TFolderDialogFilters::CountFilters() const {
  int count = 0;
  for (const std::string* text : {&FilterNameStr, &FilterPathStr, &FilterFolderLevelStr, &FilterFileType,
                                  &FilterFileDateCreated, &FilterFileDateModified, &FilterFileDateAccessed,
                                  &FilterTextFilesEncoding, &FilterTextFilesBOM, &FilterTextFilesLineBreakType})
    count += IsSet(*text) ? 1 : 0;
  // A list of the general extensions with every box checked filters nothing.
  if (IsSet(FilterExtensionCurrent) && FilterExtensionCurrent != FilterExtensionGeneral) ++count;
  if (HasDigit(FilterFileSizeMinStr) || HasDigit(FilterFileSizeMaxStr)) ++count;
  return count;
}

// Works in three stages: make all sections, fill them with controls (the value first, the handler
// second), then put the starting values back and open the sections in use. Which sections and
// boxes are visible is settled here from the show switches.
TFilterColumn::TFilterColumn(TFolderDialogFilters& filters, QWidget* parent, const TFilterColumnTexts& owners)
    : gui::TWinControl(parent), filters_(filters), texts_(owners) {
  const TFolderDialogFilters start = filters;  // the handlers below come after the values
  const TFilterColumnTexts& t = texts_;
  // Indexed by the section's enum value, whereas the loop below runs in display order: StrPath
  // stands third here, but its section is the fifth from the top. A new section needs its caption
  // at its enum position.
  const std::array<std::string, kSectionCount> captions = {
      t.StrName,     t.StrExtension, t.StrPath,   t.StrFolderLevel, t.StrFileSize, t.StrCreated, t.StrModified,
      t.StrAccessed, t.StrOptionen,  t.StrFormat, t.StrFileType,    Lang(360),     Lang(384),    Lang(187)};
  for (TSection i : kSectionOrder) {
    auto* panel = new TCollapsiblePanel(this);
    panel->SetCaption(captions[static_cast<std::size_t>(i)]);
    Props(panel).SetAlign(TAlign::alTop);
    Props(panel).SetAutoSize(true);
    Props(panel).SetSpacingLeft(10);
    Props(panel).SetSpacingRight(10);
    Props(panel).SetSpacingBottom(10);
    // Lets eventFilter notice when the section opens, closes or is hidden, which changes the
    // height of the column.
    panel->installEventFilter(this);
    sections_[static_cast<std::size_t>(i)] = panel;
  }
  QSizePolicy policy = sizePolicy();
  // Makes layouts ask heightForWidth, since wrapped captions need more height in a narrower
  // column.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  const auto content = [this](TSection s) { return sections_[s]->GetContentTab(); };

  // Name and path: an edit and eight option boxes.
  for (bool path : {false, true}) {
    // The first round builds the name section, the second the path section. The handlers capture
    // path by value, so each keeps to its own side.
    QWidget* tab = content(path ? secPath : secName);
    QLineEdit* edit = Row(new QLineEdit(gui::ToQ(path ? start.FilterPathStr : start.FilterNameStr), tab), true);
    edit->setAccessibleName(gui::ToQ(path ? t.StrPath : t.StrName));
    const std::string& hint = path ? t.StrPathFilterDesc : t.StrNameFilterDesc;
    if (!hint.empty()) edit->setToolTip(gui::ToQ(hint));
    (path ? pathEdit_ : nameEdit_) = edit;
    // Takes the place of "<X>" in three of the captions, so that one set of texts serves both
    // sections.
    const std::string x = path ? t.StrFolderName : t.StrName;
    // The positions 0 to 7 are shared with FilterOptionBoxStates and FilterOptionsOfBoxes; a
    // change of order has to be made in all three.
    const std::array<std::string, 8> texts = {t.StrMatchCase,
                                              t.StrIgnoreDiacritics,
                                              t.StrOnlyWholeWords + " (" + t.StrBeginning + ")",
                                              t.StrOnlyWholeWords + " (" + t.StrEnd + ")",
                                              Replace(t.StrXStarts, "<X>", x),
                                              Replace(t.StrXEnds, "<X>", x),
                                              Replace(t.StrXTotalMatch, "<X>", x),
                                              t.StrInterpretAsRegex};
    const std::array<bool, 8> states = FilterOptionBoxStates(path ? start.FilterPathOptions : start.FilterNameOptions);
    for (std::size_t i = 0; i < 8; ++i) {
      QCheckBox* box = WrapBox(tab, texts[i], false);
      // Checked before the handler is connected: ReadBoxes reads all eight boxes, and the later
      // ones do not exist yet.
      box->setChecked(states[i]);
      (path ? pathBoxes_ : nameBoxes_)[i] = box;
      QObject::connect(box, &QCheckBox::toggled, this, [this, path](bool) { ReadBoxes(path); });
    }
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, path](const QString& text) {
      (path ? filters_.FilterPathStr : filters_.FilterNameStr) = text.toStdString();
    });
    // Comes after the loop because the menu is attached to each of the eight boxes.
    BuildOptionMenu(path);
  }
  QLabel* pathLevelCaption = WrapLabel(content(secPath), t.StrCheckFolderNames_PathLevels);
  pathLevel_ = Row(new QLineEdit(gui::ToQ(start.FilterPathLevel), content(secPath)), false);
  gui::LinkCaption(pathLevelCaption, pathLevel_);
  pathLevel_->setPlaceholderText(gui::ToQ(t.StrExample + ": 1-3;7"));
  QObject::connect(pathLevel_, &QLineEdit::textChanged, this,
                   [this](const QString& text) { filters_.FilterPathLevel = text.toStdString(); });

  // A general list of extensions replaces the free edit by check boxes. One of the two sections is
  // visible, and the controls of both write FilterExtensionCurrent.
  const bool extensionList = !start.FilterExtensionGeneral.empty();
  sections_[secExtension]->setVisible(!extensionList);
  sections_[secFormat]->setVisible(extensionList);
  if (extensionList)
    AddList(secFormat, 3, start.FilterExtensionCurrent, start.FilterExtensionGeneral, start.FilterExtensionGeneral,
            &TFolderDialogFilters::FilterExtensionCurrent);
  sections_[secFileType]->setVisible(start.ShowFilterFileType);
  if (start.ShowFilterFileType) {
    // Has to keep the order of kFilterFileTypeValues, because values and captions are handed over
    // as two separate strings.
    const std::string typeCaptions = t.StrAudioFiles + "|" + t.StrTextFiles + "|" + t.StrArchives + "|" + t.StrVideos +
                                     "|" + t.StrDocuments + "|Executables|" + t.StrImages +
                                     "|Spreadsheets|Source Codes|" + t.StrFonts + "|Websites|Playlists|" + t.StrOthers;
    // One box width for all (the widest caption's), set before the boxes are made: a list
    // laid out with equal shares first would keep boxes as wide as a third of its width.
    TOptionsPanel* types = AddList(secFileType, 3, start.FilterFileType, kFilterFileTypeValues, typeCaptions,
                                   &TFolderDialogFilters::FilterFileType, 1);
    // The common width now (the list sets it again when resized), so that the width the three
    // columns need is known before the section is first opened.
    int widest = 1;
    for (const TOptionItem& item : types->Items())
      if (item.Control != nullptr) widest = std::max(widest, item.Control->sizeHint().width());
    for (std::size_t i = 0; i < types->Items().size(); ++i) {
      if (QCheckBox* box = types->Items()[i].Control) {
        Props(box).SetMinWidth(widest);
        // Items 0, 3 and 6 start a row and get no gap; those in the second and third column get
        // 10, the gap that NeededWidth adds between columns.
        if (i % 3 != 0) Props(box).SetSpacingLeft(10);
      }
    }
  }
  // The three text-file sections share one switch. Without it their lists are not made at all.
  for (TSection s : {secEncoding, secBom, secLineBreak}) sections_[s]->setVisible(start.ShowFilterTextFiles);
  if (start.ShowFilterTextFiles) {
    AddList(secEncoding, 2, start.FilterTextFilesEncoding, kFilterEncodingValues, kFilterEncodingCaptions,
            &TFolderDialogFilters::FilterTextFilesEncoding);
    AddList(secBom, 2, start.FilterTextFilesBOM, "1|0",
            Replace(Lang(1028), "<X>", "BOM") + "|" + Replace(Lang(1029), "<X>", "BOM"),
            &TFolderDialogFilters::FilterTextFilesBOM);
    AddList(secLineBreak, 2, start.FilterTextFilesLineBreakType, kFilterLineBreakValues,
            kFilterLineBreakCaptions + Lang(292), &TFolderDialogFilters::FilterTextFilesLineBreakType);
  }

  // Made even when the check-box list takes its place, so Reset can clear it without a test.
  extension_ = Row(new QLineEdit(gui::ToQ(start.FilterExtensionCurrent), content(secExtension)), true);
  extension_->setAccessibleName(gui::ToQ(t.StrExtension));
  // A tooltip breaks lines at LF alone.
  extension_->setToolTip(gui::ToQ(Replace(t.StrExtensionFilterDesc, "\r\n", "\n")));
  QObject::connect(extension_, &QLineEdit::textChanged, this,
                   [this](const QString& text) { filters_.FilterExtensionCurrent = text.toStdString(); });

  QLabel* folderLevelCaption = WrapLabel(content(secFolderLevel), t.StrAddOnlyFiles_FolderLevels);
  folderLevel_ = Row(new QLineEdit(gui::ToQ(start.FilterFolderLevelStr), content(secFolderLevel)), false);
  gui::LinkCaption(folderLevelCaption, folderLevel_);
  folderLevel_->setPlaceholderText(gui::ToQ(t.StrExample + ": 2;4;6-9"));
  QObject::connect(folderLevel_, &QLineEdit::textChanged, this,
                   [this](const QString& text) { filters_.FilterFolderLevelStr = text.toStdString(); });

  sizeMin_ = Row(new TSizeEdit(content(secSize)), true);
  sizeMax_ = Row(new TSizeEdit(content(secSize)), false);
  sizeMin_->SetCaption(Lang(1241) + ":");
  sizeMax_->SetCaption(Lang(1242) + ":");
  for (TSizeEdit* e : {sizeMin_, sizeMax_}) e->SetCaptionMinWidth(30);
  // The values go in before OnChange is set, so filling the edits writes nothing back.
  sizeMin_->SetSizeStr(start.FilterFileSizeMinStr);
  sizeMax_->SetSizeStr(start.FilterFileSizeMaxStr);
  sizeMin_->OnChange = [this](QObject*) { filters_.FilterFileSizeMinStr = sizeMin_->SizeStr(); };
  sizeMax_->OnChange = [this](QObject*) { filters_.FilterFileSizeMaxStr = sizeMax_->SizeStr(); };

  const std::array<std::string TFolderDialogFilters::*, 3> dateTexts = {&TFolderDialogFilters::FilterFileDateCreated,
                                                                        &TFolderDialogFilters::FilterFileDateModified,
                                                                        &TFolderDialogFilters::FilterFileDateAccessed};
  for (std::size_t i = 0; i < 3; ++i) {
    // Needs secCreated, secModified and secAccessed to follow each other in the enum, in the same
    // order as dateTexts.
    auto* edit = Row(new TDateRangeEdit(content(static_cast<TSection>(secCreated + i))), true);
    edit->SetValue(start.*dateTexts[i]);
    edit->SetCaption(i == 0 ? t.StrCreated : i == 1 ? t.StrModified : t.StrAccessed);
    // The member pointer is copied into the handler, because dateTexts ends with the constructor
    // while the handler lives on.
    edit->OnChange = [this, edit, field = dateTexts[i]](QObject*) { filters_.*field = edit->Value(); };
    dates_[i] = edit;
  }

  QWidget* options = content(secOptions);
  subDirs_ = WrapBox(options, t.StrSearchSubDirs, true);
  hidden_ = WrapBox(options, t.StrIncludeHiddenFilesAndFolders, false);
  onlyText_ = WrapBox(options, t.StrOnlyTextFiles, false);
  onlyBinary_ = WrapBox(options, t.StrOnlyBinaryFiles, false);
  // Pairs each box with the flag it edits, so that one loop sets and connects all four.
  const std::array<std::pair<QCheckBox*, bool TFolderDialogFilters::*>, 4> flags = {
      {{subDirs_, &TFolderDialogFilters::SearchSubDirs},
       {hidden_, &TFolderDialogFilters::AddHiddenFiles},
       {onlyText_, &TFolderDialogFilters::AddOnlyTextFiles},
       {onlyBinary_, &TFolderDialogFilters::AddOnlyBinaryFiles}}};
  for (const auto& flag : flags) {
    QCheckBox* box = flag.first;
    bool TFolderDialogFilters::*field = flag.second;
    box->setChecked(start.*field);
    QObject::connect(box, &QCheckBox::toggled, this, [this, field](bool on) { filters_.*field = on; });
  }
  // Connected after the handler that stores the flag. Qt calls slots in the order of connection,
  // so filters_.SearchSubDirs already has the new value when the owner is told.
  QObject::connect(subDirs_, &QCheckBox::toggled, this, [this](bool on) {
    if (OnSearchSubDirsChange) OnSearchSubDirsChange(on);
  });
  // The two boxes exist even when they are hidden; their flags then keep the values the caller
  // gave.
  onlyText_->setVisible(start.ShowOptionOnlyTextFiles);
  onlyBinary_->setVisible(start.ShowOptionOnlyBinaryFiles);

  // A row that grows or shrinks (a date mode showing its inputs) resizes its section.
  for (TCollapsiblePanel* section : sections_)
    for (QObject* child : section->GetContentTab()->children())
      if (child->isWidgetType()) child->installEventFilter(this);
  // The wheel scrolls the column; a list changes its value by the wheel only while it has
  // the focus (scrolling past the date lists must not change them).
  for (QComboBox* list : findChildren<QComboBox*>()) {
    // StrongFocus covers tabbing and clicking but not the wheel, so turning the wheel over a list
    // cannot give it the focus first.
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(this);
  }

  // Undoes whatever a handler may have written while the controls were set up. Building the column
  // thus leaves the filters as they were given, even if a control shows a value in another form.
  filters_ = start;
  // The name section is open in any case; the others open according to their starting values, so
  // that a filter in force can be seen.
  sections_[secName]->SetOpen(true);
  sections_[secExtension]->SetOpen(!start.FilterExtensionCurrent.empty());
  sections_[secPath]->SetOpen(!start.FilterPathStr.empty());
  sections_[secFolderLevel]->SetOpen(!start.FilterFolderLevelStr.empty());
  sections_[secSize]->SetOpen(HasDigit(start.FilterFileSizeMinStr) || HasDigit(start.FilterFileSizeMaxStr));
  sections_[secCreated]->SetOpen(!start.FilterFileDateCreated.empty());
  sections_[secModified]->SetOpen(!start.FilterFileDateModified.empty());
  sections_[secAccessed]->SetOpen(!start.FilterFileDateAccessed.empty());
  // Only the two restricting flags open this section; searching sub-folders or including hidden
  // files does not.
  sections_[secOptions]->SetOpen(start.AddOnlyTextFiles || start.AddOnlyBinaryFiles);
  // A current list equal to the general one has every box checked and restricts nothing. With
  // "jpg,png" as the general list, "jpg" opens the section and "jpg,png" leaves it closed.
  sections_[secFormat]->SetOpen(extensionList && start.FilterExtensionCurrent != start.FilterExtensionGeneral);
  sections_[secFileType]->SetOpen(start.ShowFilterFileType && start.FilterFileType != "all");
  sections_[secEncoding]->SetOpen(start.ShowFilterTextFiles && start.FilterTextFilesEncoding != "all");
  sections_[secBom]->SetOpen(start.ShowFilterTextFiles && start.FilterTextFilesBOM != "all");
  sections_[secLineBreak]->SetOpen(start.ShowFilterTextFiles && start.FilterTextFilesLineBreakType != "all");
}

// Fills a section with a grid of check boxes and ties it to one text of the filters through a
// member pointer, so that one handler serves every kind of list. The caller decides whether the
// section is visible.
TOptionsPanel* TFilterColumn::AddList(TSection section, int columns, const std::string& checked,
                                      const std::string& values, const std::string& captions,
                                      std::string TFolderDialogFilters::*field, int fixedControlWidth) {
  auto* list = Row(new TOptionsPanel(sections_[section]->GetContentTab()), true);
  Props(list).SetAutoSize(true);
  list->SetColumns(columns);
  list->FixedControlWidth = fixedControlWidth;
  list->UseValueStrAll = true;
  list->SetShowPopUpMenuSelectAll(true);
  list->SetPopUpMenuCaptions(texts_.StrActivateOnlyThisOption, texts_.StrActivateAll, texts_.StrDeactivateAll);
  list->AddOptions(checked, values, captions, "", '\0');
  // Set after the options are in, so filling the list writes nothing. The comma is the separator
  // ApplyTo names when it passes on the extensions.
  list->OnChange = [this, list, field](QObject*) { filters_.*field = list->GetValueStr(","); };
  // Sections without a list have a null entry, which NeededWidth and Reset test for.
  lists_[section] = list;
  return list;
}

QSize TFilterColumn::sizeHint() const {
  // The rows narrow with the column (edits, lists, wrapping labels): the width asked for is
  // only that of the check-box grids, so the folder tree beside the column keeps its room.
  return {NeededWidth(), CalculatePreferredSize(-1).height()};
}

QSize TFilterColumn::minimumSizeHint() const {
  // The width 0 lets the column be narrowed freely, while the height is the one its rows need at
  // the present width.
  return {0, heightForWidth(width())};
}

int TFilterColumn::heightForWidth(int width) const {
  return CalculatePreferredSize(width).height();
}

// Puts the resize off to a later turn of the event loop, so that it does not run inside a
// section's own resize event. However many sections report a change until then, fitPending_ makes
// one timer do for all. The timer is bound to this object and does not fire once the column is
// gone.
void TFilterColumn::FitLater() {
  if (fitPending_) return;
  fitPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared first, so that a section resized by the call below can ask for another fit.
    fitPending_ = false;
    // The height the sections need, at least the viewport's when in a scroll area; the
    // scroll area sees the resize and sets its scroll range from the new height.
    const QWidget* viewport = parentWidget();
    // Sections that need 300 in a viewport of 500 give 500, and the column fills the area;
    // sections that need 900 give 900, and the area scrolls.
    const int height = std::max(heightForWidth(width()), viewport != nullptr ? viewport->height() : 0);
    updateGeometry();
    // Resizing only on a difference lets the cycle of resize, section event and new fit come to an
    // end.
    if (height != this->height()) resize(width(), height);
  });
}

// Watches the sections, the rows directly inside them and the combo boxes. The filter is installed
// on widgets alone, which the static_cast below depends on.
bool TFilterColumn::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  auto* widget = static_cast<QWidget*>(watched);
  if (type == QEvent::Wheel) {
    // False lets the event go its normal way, also to a list that has the focus and may change its
    // value.
    if (dynamic_cast<QComboBox*>(widget) == nullptr || widget->hasFocus()) return false;
    QWidget* viewport = parentWidget();
    // The content of a scroll area sits in its viewport, so the area is two parents up. Without
    // one the wheel event over a list is swallowed and nothing moves.
    auto* area = viewport != nullptr ? dynamic_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    if (area != nullptr) QCoreApplication::sendEvent(area->verticalScrollBar(), event);
    return true;
  }
  // Sections and rows need different events. A row shown or hidden inside a closed section gets no
  // plain Show or Hide, so the branch for rows listens to the ToParent events, which come even
  // then.
  if (dynamic_cast<TCollapsiblePanel*>(widget) != nullptr) {
    // A section changed its size or showed: the column's height follows.
    if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide) FitLater();
  } else if (type == QEvent::Resize || type == QEvent::ShowToParent || type == QEvent::HideToParent) {
    // A row of a section: the content area asks its section for a new size.
    gui::InvalidatePreferredSize(widget->parentWidget());
  }
  return gui::TWinControl::eventFilter(watched, event);
}

// Null when the section has no check-box list, for example secFileType without ShowFilterFileType.
TOptionsPanel* TFilterColumn::List(TSection section) const {
  return lists_[section];
}

// Makes one menu for a section's content and its eight boxes. The boxes must exist already. Each
// action carries its item number as data, by which OptionMenuItem finds it again.
void TFilterColumn::BuildOptionMenu(bool path) {
  auto* menu = new QMenu(this);
  const auto add = [this, menu, path](const std::string& caption, TOptionMenuItem item) {
    QAction* action = menu->addAction(gui::ToQ(caption));
    action->setData(static_cast<int>(item));
    QObject::connect(action, &QAction::triggered, this, [this, path, item] { OptionMenuClick(path, item); });
  };
  add(texts_.StrActivateAll, omActivateAll);
  add(texts_.StrDeactivateAll, omDeactivateAll);
  add(texts_.StrActivateOnlyThisOption, omActivateOnlyThis);
  menu->addSeparator();
  add(Replace(texts_.StrAsX, "<X>", Lang(1251)), omInlineFlags);
  (path ? pathMenu_ : nameMenu_) = menu;
  // Opened on the section's content or on one of its boxes.
  std::vector<QWidget*> targets{sections_[path ? secPath : secName]->GetContentTab()};
  for (QCheckBox* box : path ? pathBoxes_ : nameBoxes_) targets.push_back(box);
  for (QWidget* target : targets) {
    // Qt emits customContextMenuRequested only under this policy.
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(target, &QWidget::customContextMenuRequested, this, [this, path, target, menu](const QPoint& at) {
      // Has to come before popup, because the entries shown depend on the widget the menu is
      // opened on. popup returns at once, so that widget is remembered in menuOpenedOn_ for the
      // later click.
      PrepareOptionMenu(path, target);
      menu->popup(target->mapToGlobal(at));
    });
  }
}

// Null when no action carries the item. PrepareOptionMenu uses the result without a test, since
// BuildOptionMenu adds each item it asks for.
QAction* TFilterColumn::OptionMenuItem(bool path, TOptionMenuItem item) const {
  for (QAction* action : OptionMenu(path)->actions())
    if (action->data().toInt() == item) return action;
  return nullptr;
}

// Hides the entries that would change nothing. With 3 of 8 boxes checked, both "all" entries show;
// with 8 the activating one goes, with 0 the deactivating one. The entry for a single option needs
// a box under the pointer, and the inline-flags entry is left alone.
void TFilterColumn::PrepareOptionMenu(bool path, QWidget* openedOn) {
  const auto& boxes = path ? pathBoxes_ : nameBoxes_;
  int checked = 0;
  bool onBox = false;
  for (QCheckBox* box : boxes) {
    checked += box->isChecked() ? 1 : 0;
    onBox = onBox || box == openedOn;
  }
  // Null for a click beside the boxes, which also clears the box remembered from an earlier
  // opening.
  menuOpenedOn_ = onBox ? openedOn : nullptr;
  OptionMenuItem(path, omActivateAll)->setVisible(checked < static_cast<int>(boxes.size()));
  OptionMenuItem(path, omDeactivateAll)->setVisible(checked > 0);
  OptionMenuItem(path, omActivateOnlyThis)->setVisible(onBox);
}

// Changes the controls only. Each box whose state really changes emits toggled, and ReadBoxes then
// stores the options.
void TFilterColumn::OptionMenuClick(bool path, TOptionMenuItem item) {
  const auto& boxes = path ? pathBoxes_ : nameBoxes_;
  switch (item) {
    case omActivateAll:
    case omDeactivateAll:
      for (QCheckBox* box : boxes) box->setChecked(item == omActivateAll);
      break;
    case omActivateOnlyThis:
      if (!menuOpenedOn_) break;
      // Compares with the remembered widget, so that box ends checked and the other seven
      // unchecked.
      for (QCheckBox* box : boxes) box->setChecked(box == menuOpenedOn_);
      break;
    case omInlineFlags: {
      QLineEdit* edit = path ? pathEdit_ : nameEdit_;
      const TFileNameFilterOptions& options = path ? filters_.FilterPathOptions : filters_.FilterNameOptions;
      const std::string levels = path ? gui::FromQ(pathLevel_->text()) : std::string();
      // setText emits textChanged, which stores the new text in filters_. Levels exist for the
      // path alone; the name side passes an empty text. The boxes stay as they are.
      edit->setText(gui::ToQ(ApplyFilterOptionsToTerms(gui::FromQ(edit->text()), options, levels)));
      break;
    }
  }
}

// The width at which the widest visible check-box grid fits without losing a column; 0 when there
// is no such grid. sizeHint asks for this width.
int TFilterColumn::NeededWidth() const {
  // The check-box grids keep their columns side by side; everything else wraps or narrows.
  int width = 0;
  for (int i = 0; i < kSectionCount; ++i) {
    TOptionsPanel* list = lists_[static_cast<std::size_t>(i)];
    TCollapsiblePanel* section = sections_[static_cast<std::size_t>(i)];
    // isHidden reports an explicit hide, not a parent that is still invisible, so the result is
    // right before the window is shown. Closed sections count as well, so opening one does not
    // call for more width.
    if (list == nullptr || section->isHidden()) continue;
    const gui::TBorderSpacing& outer = Props(section).BorderSpacing();
    const gui::TBorderSpacing& inner = Props(list).BorderSpacing();
    // From the captions alone: the grid's own box widths follow its width.
    int widest = 0;
    for (const TOptionItem& item : list->Items())
      if (item.Control != nullptr) widest = std::max(widest, item.Control->sizeHint().width());
    const int columns = std::max(1, list->Columns());
    // Three columns with a widest box of 90 and 20 of spacing around them need 20 + 270 + 20 =
    // 310.
    width = std::max(width, outer.LeftTotal() + outer.RightTotal() + inner.LeftTotal() + inner.RightTotal() +
                                columns * widest + (columns - 1) * 10);
  }
  return width;
}

bool TFilterColumn::AnyFilterSectionOpen() const {
  for (int i = 0; i < kSectionCount; ++i) {
    const TCollapsiblePanel* section = sections_[static_cast<std::size_t>(i)];
    // The name section is left out because the constructor opens it regardless of any filter. A
    // section that is open but hidden does not count either.
    if (i != secName && !section->isHidden() && section->Open()) return true;
  }
  return false;
}

void TFilterColumn::SetSearchSubDirs(bool value) {
  // Blocking the signals keeps OnSearchSubDirsChange from calling back a caller that is itself
  // passing on a change. It silences the handler that stores the flag too, hence the assignment at
  // the end.
  const QSignalBlocker quiet(subDirs_);
  subDirs_->setChecked(value);
  filters_.SearchSubDirs = value;
}

// One toggle reads all eight boxes, because the two whole-word boxes decide three options between
// them.
void TFilterColumn::ReadBoxes(bool path) {
  (path ? filters_.FilterPathOptions : filters_.FilterNameOptions) =
      FilterOptionsOfBoxes(path ? pathBoxes_ : nameBoxes_);
}

// The states in the order of the boxes. WholeWords has no box of its own and shows as both
// whole-word boxes checked.
std::array<bool, 8> FilterOptionBoxStates(const TFileNameFilterOptions& o) {
  return {o.MatchCase,
          o.IgnoreDiacritics,
          o.WholeWords || o.WholeWordsFront,
          o.WholeWords || o.WholeWordsBack,
          o.Start,
          o.End,
          o.MatchAll,
          o.IsRegex};
}

// The inverse of FilterOptionBoxStates. At most one whole-word option comes out: both boxes give
// WholeWords alone, the first only WholeWordsFront, the second only WholeWordsBack. Options that
// had front and back set separately therefore return as WholeWords.
TFileNameFilterOptions FilterOptionsOfBoxes(const std::array<QCheckBox*, 8>& b) {
  TFileNameFilterOptions o;
  o.MatchCase = b[0]->isChecked();
  o.IgnoreDiacritics = b[1]->isChecked();
  const bool front = b[2]->isChecked();
  const bool back = b[3]->isChecked();
  o.WholeWords = front && back;
  o.WholeWordsFront = front && !back;
  o.WholeWordsBack = back && !front;
  o.Start = b[4]->isChecked();
  o.End = b[5]->isChecked();
  o.MatchAll = b[6]->isChecked();
  o.IsRegex = b[7]->isChecked();
  return o;
}

// Sets the controls back and leaves the storing to their handlers. Which sections are open and the
// show switches in filters_ are not touched.
void TFilterColumn::Reset() {
  // The edits come before the lists: extension_ writes FilterExtensionCurrent even while its
  // section is hidden, and clearing it later would wipe out what the format list had written.
  for (QLineEdit* e : {nameEdit_, pathEdit_, pathLevel_, folderLevel_, extension_}) e->clear();
  for (auto* boxes : {&nameBoxes_, &pathBoxes_})
    for (QCheckBox* box : *boxes) box->setChecked(false);
  sizeMin_->SetSizeStr("");
  sizeMax_->SetSizeStr("");
  for (TDateRangeEdit* e : dates_) e->SetValue("");
  for (TOptionsPanel* list : lists_)
    if (list) list->SetAllChecked(true, true);
  // If the box was unchecked, this also reaches the owner through OnSearchSubDirsChange.
  subDirs_->setChecked(true);
  hidden_->setChecked(false);
  // The defaults come from the caller's filters, not from a fixed value. A hidden box is skipped,
  // so a flag the user cannot see keeps its value.
  if (filters_.ShowOptionOnlyTextFiles) onlyText_->setChecked(filters_.AddOnlyTextFilesDefault);
  if (filters_.ShowOptionOnlyBinaryFiles) onlyBinary_->setChecked(filters_.AddOnlyBinaryFilesDefault);
}

}  // namespace orv
