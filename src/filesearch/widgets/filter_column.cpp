#include "filesearch/widgets/filter_column.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/collapsible_panel.h"
#include "filesearch/date_filter.h"
#include "filesearch/extension_filter.h"
#include "filesearch/name_filter.h"
#include "filesearch/size_filter.h"
#include "filesearch/widgets/date_range_edit.h"
#include "filesearch/widgets/size_edit.h"
#include "i18n/lang.h"
#include "platform/gui/canvas.h"

namespace orv {
namespace {

using gui::Props;
using gui::TAlign;

std::string Replace(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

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

bool HasDigit(const std::string& text) {
  return text.find_first_of("0123456789") != std::string::npos;
}

}  // namespace

void TFolderDialogFilters::ApplyTo(TFileNameFilterObj& name, TFileNameFilterObj& path,
                                   TFileExtensionFilterObj& extension, TFileSizeFilterObj& size,
                                   TFileDateFilterObj& dates) const {
  if (!FilterNameStr.empty()) name.SetFilter(FilterNameStr, FilterNameOptions, "");
  if (!FilterPathStr.empty()) path.SetFilter(FilterPathStr, FilterPathOptions, FilterPathLevel);
  if (!FilterFolderLevelStr.empty()) path.SetFilterFolderLevelStr(FilterFolderLevelStr);
  if (!FilterExtensionCurrent.empty()) extension.AddCurrentExtensions(FilterExtensionCurrent, ',', true);
  if (!FilterFileSizeMinStr.empty() || !FilterFileSizeMaxStr.empty())
    (void)size.SetSizeStrs(FilterFileSizeMinStr, FilterFileSizeMaxStr);
  if (!FilterFileDateCreated.empty() || !FilterFileDateModified.empty() || !FilterFileDateAccessed.empty())
    dates.SetFilters(FilterFileDateCreated, FilterFileDateModified, FilterFileDateAccessed);
}

TFilterColumn::TFilterColumn(TFolderDialogFilters& filters, QWidget* parent)
    : gui::TWinControl(parent), filters_(filters) {
  const TFolderDialogFilters start = filters;  // the handlers below come after the values
  const std::array<std::string, kSectionCount> captions = {Lang(293),       Lang(363),       Lang(301),
                                                           Lang(369),       Lang(297),       "Date Created",
                                                           "Last Modified", "Last Accessed", Lang(27)};
  for (int i = 0; i < kSectionCount; ++i) {
    auto* panel = new TCollapsiblePanel(this);
    panel->SetCaption(captions[static_cast<std::size_t>(i)]);
    Props(panel).SetAlign(TAlign::alTop);
    Props(panel).SetAutoSize(true);
    Props(panel).SetSpacingLeft(10);
    Props(panel).SetSpacingRight(10);
    Props(panel).SetSpacingBottom(10);
    sections_[static_cast<std::size_t>(i)] = panel;
  }
  const auto content = [this](TSection s) { return sections_[s]->GetContentTab(); };

  // Name and path: an edit and eight option boxes.
  for (bool path : {false, true}) {
    QWidget* tab = content(path ? secPath : secName);
    QLineEdit* edit = Row(new QLineEdit(gui::ToQ(path ? start.FilterPathStr : start.FilterNameStr), tab), true);
    edit->setAccessibleName(gui::ToQ(Lang(path ? 301 : 293)));
    (path ? pathEdit_ : nameEdit_) = edit;
    const std::string x = path ? Lang(308) : Lang(293);
    const std::array<std::string, 8> texts = {Lang(136),
                                              Lang(149),
                                              Lang(141) + " (" + Lang(146) + ")",
                                              Lang(141) + " (" + Lang(148) + ")",
                                              Replace(Lang(158), "<X>", x),
                                              Replace(Lang(159), "<X>", x),
                                              Replace(Lang(160), "<X>", x),
                                              Lang(150)};
    const TFileNameFilterOptions& o = path ? start.FilterPathOptions : start.FilterNameOptions;
    const std::array<bool, 8> states = {o.MatchCase,
                                        o.IgnoreDiacritics,
                                        o.WholeWords || o.WholeWordsFront,
                                        o.WholeWords || o.WholeWordsBack,
                                        o.Start,
                                        o.End,
                                        o.MatchAll,
                                        o.IsRegex};
    for (std::size_t i = 0; i < 8; ++i) {
      auto* box = Row(new QCheckBox(gui::ToQ(texts[i]), tab), false);
      box->setChecked(states[i]);
      (path ? pathBoxes_ : nameBoxes_)[i] = box;
      QObject::connect(box, &QCheckBox::toggled, this, [this, path](bool) { ReadBoxes(path); });
    }
    QObject::connect(edit, &QLineEdit::textChanged, this, [this, path](const QString& text) {
      (path ? filters_.FilterPathStr : filters_.FilterNameStr) = text.toStdString();
    });
  }
  WrapLabel(content(secPath), "Check Folder Names only on the following Path Levels:");
  pathLevel_ = Row(new QLineEdit(gui::ToQ(start.FilterPathLevel), content(secPath)), false);
  pathLevel_->setPlaceholderText(gui::ToQ(Lang(764) + ": 1-3;7"));
  QObject::connect(pathLevel_, &QLineEdit::textChanged, this,
                   [this](const QString& text) { filters_.FilterPathLevel = text.toStdString(); });

  extension_ = Row(new QLineEdit(gui::ToQ(start.FilterExtensionCurrent), content(secExtension)), true);
  extension_->setAccessibleName(gui::ToQ(Lang(363)));
  QObject::connect(extension_, &QLineEdit::textChanged, this,
                   [this](const QString& text) { filters_.FilterExtensionCurrent = text.toStdString(); });

  WrapLabel(content(secFolderLevel), "Add only Files from the following Folder Levels:");
  folderLevel_ = Row(new QLineEdit(gui::ToQ(start.FilterFolderLevelStr), content(secFolderLevel)), false);
  folderLevel_->setAccessibleName(gui::ToQ(Lang(369)));
  folderLevel_->setPlaceholderText(gui::ToQ(Lang(764) + ": 2;4;6-9"));
  QObject::connect(folderLevel_, &QLineEdit::textChanged, this,
                   [this](const QString& text) { filters_.FilterFolderLevelStr = text.toStdString(); });

  sizeMin_ = Row(new TSizeEdit(content(secSize)), true);
  sizeMax_ = Row(new TSizeEdit(content(secSize)), false);
  sizeMin_->SetCaption("Min:");
  sizeMax_->SetCaption("Max:");
  for (TSizeEdit* e : {sizeMin_, sizeMax_}) e->SetCaptionMinWidth(30);
  sizeMin_->SetSizeStr(start.FilterFileSizeMinStr);
  sizeMax_->SetSizeStr(start.FilterFileSizeMaxStr);
  sizeMin_->OnChange = [this](QObject*) { filters_.FilterFileSizeMinStr = sizeMin_->SizeStr(); };
  sizeMax_->OnChange = [this](QObject*) { filters_.FilterFileSizeMaxStr = sizeMax_->SizeStr(); };

  const std::array<std::string TFolderDialogFilters::*, 3> dateTexts = {&TFolderDialogFilters::FilterFileDateCreated,
                                                                        &TFolderDialogFilters::FilterFileDateModified,
                                                                        &TFolderDialogFilters::FilterFileDateAccessed};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* edit = Row(new TDateRangeEdit(content(static_cast<TSection>(secCreated + i))), true);
    edit->SetValue(start.*dateTexts[i]);
    edit->OnChange = [this, edit, field = dateTexts[i]](QObject*) { filters_.*field = edit->Value(); };
    dates_[i] = edit;
  }

  QWidget* options = content(secOptions);
  subDirs_ = Row(new QCheckBox(gui::ToQ(Lang(335)), options), true);
  hidden_ = Row(new QCheckBox(gui::ToQ(Lang(451)), options), false);
  onlyText_ = Row(new QCheckBox(gui::ToQ(Lang(741)), options), false);
  onlyBinary_ = Row(new QCheckBox(gui::ToQ(Lang(742)), options), false);
  const std::array<std::pair<QCheckBox*, bool TFolderDialogFilters::*>, 4> flags = {
      {{subDirs_, &TFolderDialogFilters::SearchSubDirs},
       {hidden_, &TFolderDialogFilters::AddHiddenFiles},
       {onlyText_, &TFolderDialogFilters::AddOnlyTextFiles},
       {onlyBinary_, &TFolderDialogFilters::AddOnlyBinaryFiles}}};
  for (const auto& [box, field] : flags) {
    box->setChecked(start.*field);
    QObject::connect(box, &QCheckBox::toggled, this, [this, field](bool on) { filters_.*field = on; });
  }

  filters_ = start;
  sections_[secName]->SetOpen(true);
  sections_[secExtension]->SetOpen(!start.FilterExtensionCurrent.empty());
  sections_[secPath]->SetOpen(!start.FilterPathStr.empty());
  sections_[secFolderLevel]->SetOpen(!start.FilterFolderLevelStr.empty());
  sections_[secSize]->SetOpen(HasDigit(start.FilterFileSizeMinStr) || HasDigit(start.FilterFileSizeMaxStr));
  sections_[secCreated]->SetOpen(!start.FilterFileDateCreated.empty());
  sections_[secModified]->SetOpen(!start.FilterFileDateModified.empty());
  sections_[secAccessed]->SetOpen(!start.FilterFileDateAccessed.empty());
  sections_[secOptions]->SetOpen(start.AddOnlyTextFiles || start.AddOnlyBinaryFiles);
}

void TFilterColumn::ReadBoxes(bool path) {
  const auto& b = path ? pathBoxes_ : nameBoxes_;
  TFileNameFilterOptions& o = path ? filters_.FilterPathOptions : filters_.FilterNameOptions;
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
}

void TFilterColumn::Reset() {
  for (QLineEdit* e : {nameEdit_, pathEdit_, pathLevel_, folderLevel_, extension_}) e->clear();
  for (auto* boxes : {&nameBoxes_, &pathBoxes_})
    for (QCheckBox* box : *boxes) box->setChecked(false);
  sizeMin_->SetSizeStr("");
  sizeMax_->SetSizeStr("");
  for (TDateRangeEdit* e : dates_) e->SetValue("");
  subDirs_->setChecked(true);
  hidden_->setChecked(false);
}

}  // namespace orv
