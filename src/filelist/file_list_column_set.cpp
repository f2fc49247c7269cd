// The column set of the list: column infos, the shown and ordered column lists, layouts.
#include <algorithm>
#include <cmath>

#include "filelist/file_list.h"
#include "filelist/file_list_readers.h"

namespace orv {

// Each fixed kind gets one record with index 0, from which GetColumnInfo and AddColumn later take
// the caption and alignment. The custom kinds after flvColStatus are left out, as their rows in
// the kind table have an empty caption and width 0. Starting from an empty columnInfos_, kind 1
// lands at place 0, kind 2 at place 1 and so on.
void TFileListView::RegisterColumnDefaults() {
  for (std::int32_t kind = flvColName; kind <= flvColStatus; ++kind) {
    const TFileListViewColumnKindDesc* desc = ColumnKindDesc(kind);
    TFileListViewColumnAttributes attributes;
    attributes.Caption = std::string(desc->Caption);
    attributes.Width = desc->Width;
    attributes.Alignment = desc->Alignment;
    attributes.Visible = false;
    const std::int32_t info = DefineColumn(kind, 0, attributes);
    // DefineColumn has just set InUse through SetColumnInfo. Clearing it makes Layout skip a kind
    // that is merely known; AddColumnEx defines the column again and so sets it.
    columnInfos_[static_cast<std::size_t>(info)].InUse = false;
    ColumnTypeCaptions[static_cast<std::size_t>(kind)] = attributes.Caption;
  }
}

// A record's place in columnInfos_ is its id in ColumnOrder and DisplayColumns, so records must
// not be moved or erased while those lists hold them. With create set, a missing record is
// appended blank, and the caller has to fill in what identifies it or a later search may miss it.
std::int32_t TFileListView::FindColumn(std::int32_t kind, std::int32_t index, bool create) {
  for (std::size_t i = 0; i < columnInfos_.size(); ++i) {
    if (columnInfos_[i].ColType == kind && columnInfos_[i].Index == index) return static_cast<std::int32_t>(i);
  }
  if (!create) return -1;
  columnInfos_.emplace_back();
  return static_cast<std::int32_t>(columnInfos_.size() - 1);
}

// Defining the same kind and index twice overwrites the record in place, so ids already held in
// the column lists stay valid.
std::int32_t TFileListView::DefineColumn(std::int32_t kind, std::int32_t index,
                                         const TFileListViewColumnAttributes& attributes) {
  const std::int32_t info = FindColumn(kind, index, true);
  columnInfos_[static_cast<std::size_t>(info)].ColType = static_cast<TFileListViewColumnType>(kind);
  columnInfos_[static_cast<std::size_t>(info)].Index = index;
  (void)SetColumnInfo(info, attributes);
  return info;
}

bool TFileListView::SetColumnInfo(std::int32_t infoIndex, const TFileListViewColumnAttributes& attributes) {
  if (infoIndex < 0 || infoIndex >= static_cast<std::int32_t>(columnInfos_.size())) return false;
  TFileListViewColumnInfo& info = columnInfos_[static_cast<std::size_t>(infoIndex)];
  info.Caption = attributes.Caption;
  info.Id = attributes.Id;
  // Default and current values start out equal. SetColumns later changes only the current Visible
  // and Position, which keeps the defaults intact for Layout(true).
  info.DefaultWidth = info.Width = attributes.Width;
  info.DefaultVisible = info.Visible = attributes.Visible;
  info.InUse = true;
  info.Alignment = attributes.Alignment;
  info.FormatType = attributes.FormatType;
  info.EditType = attributes.EditType;
  info.Options = attributes.Options;
  return true;
}

// The width handed back is DefaultWidth, not the current one, and Visible, Options and
// InColumnOrder are not filled from the record. An unknown pair gives blank attributes with width
// 100.
TFileListViewColumnAttributes TFileListView::GetColumnInfo(std::int32_t kind, std::int32_t index) const {
  TFileListViewColumnAttributes attributes;
  for (const TFileListViewColumnInfo& info : columnInfos_) {
    if (info.ColType != kind || info.Index != index) continue;
    attributes.Caption = info.Caption;
    attributes.Width = info.DefaultWidth;
    attributes.Id = info.Id;
    attributes.Alignment = info.Alignment;
    attributes.EditType = info.EditType;
    attributes.FormatType = info.FormatType;
    return attributes;
  }
  attributes.Width = 100;
  return attributes;
}

std::int32_t TFileListView::AddColumn(std::int32_t kind, bool visible, std::int32_t width) {
  TFileListViewColumnAttributes attributes = GetColumnInfo(kind, 0);
  attributes.Visible = visible;
  attributes.Width = width;
  attributes.InColumnOrder = true;
  attributes.Options.clear();
  return AddColumnEx(kind, 0, attributes);
}

// Returns the place in DisplayColumns. The result is -1 for a rejected kind but also for a column
// added hidden, so -1 alone does not mean that nothing was added.
std::int32_t TFileListView::AddColumnEx(std::int32_t kind, std::int32_t index,
                                        const TFileListViewColumnAttributes& attributes) {
  if (kind == flvColNone || ColumnKindDesc(kind) == nullptr) return -1;
  const std::int32_t info = DefineColumn(kind, index, attributes);
  // Cells are counted from 0, so index 2 needs 3 of them. A negative index asks for one more than
  // there are now: with 2 present the count becomes 3.
  if (kind == flvColCustomStr) SetCustomStrColumnCount((index < 0 ? CustomStrColumnCount : index) + 1);
  if (kind == flvColCustomInt) SetCustomIntColumnCount((index < 0 ? CustomIntColumnCount : index) + 1);
  // The reference is taken only after DefineColumn, which may append to columnInfos_.
  TFileListViewColumnInfo& record = columnInfos_[static_cast<std::size_t>(info)];
  std::int32_t place = -1;
  if (attributes.Visible) {
    place = static_cast<std::int32_t>(DisplayColumns.size());
    DisplayColumns.push_back(info);
    record.DefaultPosition = record.Position = place;
    if (view_ != nullptr) view_->ColumnsChanged(true, true, true);
  }
  if (attributes.InColumnOrder) {
    ColumnOrder.push_back(info);
    // The place in ColumnOrder replaces the display place stored above, because hidden columns
    // count here too. With 2 columns shown and 4 ordered, a new visible one returns 2 but gets
    // position 4.
    record.DefaultPosition = record.Position = static_cast<std::int32_t>(ColumnOrder.size() - 1);
  }
  return place;
}

namespace {

// 0 empties every entry's cells of the kind; a larger count grows them; a smaller one
// changes nothing.
template <typename Cells>
void SetCustomCount(TFileListViewItems& items, Cells TFileListViewItem::*cells, std::int32_t& current,
                    std::int32_t count) {
  if (count == 0) {
    current = 0;
    for (TFileListViewItem& item : items) (item.*cells).clear();
  } else if (count > current) {
    current = count;
    // Growing keeps the cells that are already filled and adds blank ones behind them.
    for (TFileListViewItem& item : items) (item.*cells).resize(static_cast<std::size_t>(count));
  }
}

}  // namespace

void TFileListView::SetCustomStrColumnCount(std::int32_t count) {
  SetCustomCount(items_, &TFileListViewItem::CustomStrColumns, CustomStrColumnCount, count);
}

void TFileListView::SetCustomIntColumnCount(std::int32_t count) {
  SetCustomCount(items_, &TFileListViewItem::CustomIntColumns, CustomIntColumnCount, count);
}

// Rebuilds both lists from the layout: ColumnOrder takes hidden columns as well, DisplayColumns
// only the visible ones. The lists must be complete before the view is told and before the read
// switches are worked out from DisplayColumns.
void TFileListView::SetColumns(bool apply, bool updateReading, const TFileListViewColumnVisInfoArray& layout) {
  ColumnOrder.clear();
  DisplayColumns.clear();
  for (std::size_t place = 0; place < layout.size(); ++place) {
    const std::int32_t info = layout[place].InfoIndex;
    if (info < 0 || info >= static_cast<std::int32_t>(columnInfos_.size())) continue;  // names no column
    ColumnOrder.push_back(info);
    TFileListViewColumnInfo& record = columnInfos_[static_cast<std::size_t>(info)];
    record.Visible = layout[place].Visible;
    // The position is the place in the given layout, counting skipped entries. If the second of
    // three entries is invalid, the others get 0 and 2; Layout closes such gaps.
    record.Position = static_cast<std::int32_t>(place);
    if (record.Visible) DisplayColumns.push_back(info);
  }
  if (apply) ApplyColumns(true, true, true);
  if (updateReading) UpdateReadOutFromColumns(loadedReads_);
}

// Sorts by dropping each record into the slot of its position and then reading the slots in order.
// If record 0 has position 2 and record 1 has position 0, the result is 1, then 0. When two
// records claim one slot, the later record takes it.
TFileListViewColumnVisInfoArray TFileListView::Layout(bool defaults) const {
  std::vector<std::int32_t> table(columnInfos_.size(), -1);
  for (std::size_t i = 0; i < columnInfos_.size(); ++i) {
    const TFileListViewColumnInfo& info = columnInfos_[i];
    if (!info.InUse) continue;
    const std::int32_t position = defaults ? info.DefaultPosition : info.Position;
    // The table has one slot per record, so a negative position or one beyond the record count
    // would index outside it. Such a record is left out of the layout.
    if (position < 0 || position >= static_cast<std::int32_t>(table.size())) continue;
    table[static_cast<std::size_t>(position)] = static_cast<std::int32_t>(i);
  }
  TFileListViewColumnVisInfoArray layout;
  for (const std::int32_t info : table) {
    if (info < 0) continue;
    const TFileListViewColumnInfo& record = columnInfos_[static_cast<std::size_t>(info)];
    layout.push_back({info, defaults ? record.DefaultVisible : record.Visible});
  }
  return layout;
}

// Hidden columns are written too, so order and visibility both survive in the text, as in
// "name=1|size=0". KeyToColumnType reads the key part back.
std::string TFileListView::GetColumnLayoutText(bool defaultLayout) const {
  std::string text;
  for (const TFileListViewColumnVisInfoRec& rec : Layout(defaultLayout)) {
    const TFileListViewColumnInfo& info = columnInfos_[static_cast<std::size_t>(rec.InfoIndex)];
    if (!text.empty()) text += '|';
    text += ColumnTypeToKey(info.ColType, info.Index);
    text += rec.Visible ? "=1" : "=0";
  }
  return text;
}

// While holdHeader_ is set, neither the view update nor the check sum start happens, so whoever
// holds the header has to call this after releasing it.
void TFileListView::ApplyColumns(bool captions, bool widths, bool structure) {
  if (holdHeader_) return;
  if (view_ != nullptr) view_->ColumnsChanged(captions, widths, structure);
  if (ReadOutCheckSums && readers_ != nullptr) readers_->StartCheckSums(true);
}

void TFileListView::SetColumnAutoSize(bool value) {
  if (value == ColumnAutoSize) return;
  ColumnAutoSize = value;
  if (!holdHeader_ && view_ != nullptr) view_->ColumnsChanged(false, true, false);
}

// With ColumnAutoSize, widths are shares of the list width less 25. Widths 150, 100 and 250 sum to
// 500; in a list of 1025 the first becomes 150 * 1000 / 500 = 300. The stored Width is not
// changed.
std::int32_t TFileListView::ColumnDisplayWidth(std::int32_t place, std::int32_t listWidth) const noexcept {
  if (place < 0 || place >= static_cast<std::int32_t>(DisplayColumns.size())) return 0;
  const auto widthOf = [this](std::int32_t info) { return columnInfos_[static_cast<std::size_t>(info)].Width; };
  const std::int32_t width = widthOf(DisplayColumns[static_cast<std::size_t>(place)]);
  if (!ColumnAutoSize) return width;
  std::int64_t sum = 0;
  for (const std::int32_t info : DisplayColumns) sum += widthOf(info);
  // Without a positive sum there is nothing to divide by, so the stored width is used.
  if (sum <= 0) return width;
  return static_cast<std::int32_t>(
      std::lround(static_cast<double>(width) * (listWidth - 25) / static_cast<double>(sum)));
}

// Replaces only the shown list and leaves ColumnOrder alone. A kind with no record yet gets a
// blank one.
void TFileListView::SetDisplayColumnKinds(const std::vector<TFileListViewColumnType>& kinds) {
  DisplayColumns.clear();
  for (const TFileListViewColumnType kind : kinds) {
    std::int32_t info = FindColumn(kind, 0, false);
    if (info < 0) {
      info = FindColumn(kind, 0, true);
      columnInfos_[static_cast<std::size_t>(info)].ColType = kind;
    }
    DisplayColumns.push_back(info);
  }
  ApplyColumns(true, true, true);
}

// flvColNone marks an unused argument. It is skipped wherever it stands, so later kinds move up.
void TFileListView::SetDisplayColumnKindList(TFileListViewColumnType kind1, TFileListViewColumnType kind2,
                                             TFileListViewColumnType kind3, TFileListViewColumnType kind4,
                                             TFileListViewColumnType kind5, TFileListViewColumnType kind6,
                                             TFileListViewColumnType kind7, TFileListViewColumnType kind8,
                                             TFileListViewColumnType kind9) {
  std::vector<TFileListViewColumnType> kinds;
  for (const TFileListViewColumnType kind : {kind1, kind2, kind3, kind4, kind5, kind6, kind7, kind8, kind9})
    if (kind != flvColNone) kinds.push_back(kind);
  SetDisplayColumnKinds(kinds);
}

// The index is ignored: one shown flvColCustomStr column of whatever index is enough.
bool TFileListView::IsColumnKindShown(std::int32_t kind) const noexcept {
  return std::any_of(DisplayColumns.begin(), DisplayColumns.end(),
                     [&](std::int32_t info) { return columnInfos_[static_cast<std::size_t>(info)].ColType == kind; });
}

// Both outputs are set to 0 first, so they are defined even when the place is out of range and the
// result is false.
bool TFileListView::GetDisplayColumnKind(std::int32_t place, std::int32_t& kind, std::int32_t& index) const noexcept {
  kind = 0;
  index = 0;
  if (place < 0 || place >= static_cast<std::int32_t>(DisplayColumns.size())) return false;
  const TFileListViewColumnInfo& info =
      columnInfos_[static_cast<std::size_t>(DisplayColumns[static_cast<std::size_t>(place)])];
  kind = info.ColType;
  index = info.Index;
  return true;
}

std::string TFileListView::GetDisplayCellText(std::int64_t entry, std::int32_t place) const {
  if (place < 0 || place >= static_cast<std::int32_t>(DisplayColumns.size())) return {};
  return GetItemColumnText(entry, DisplayColumns[static_cast<std::size_t>(place)]);
}

void TFileListView::SetColumnCaption(std::int32_t kind, std::int32_t index, const std::string& caption) {
  const std::int32_t info = FindColumn(kind, index, false);
  if (info < 0) return;
  columnInfos_[static_cast<std::size_t>(info)].Caption = caption;
  ApplyColumns(true, false, false);
}

// The records stay in columnInfos_, so a caption set earlier is found again when AddColumn brings
// the column back.
void TFileListView::ClearColumns() {
  DisplayColumns.clear();
  ColumnOrder.clear();
  ApplyColumns(true, true, true);
}

// Takes the present switches as the baseline that SetColumns passes to UpdateReadOutFromColumns.
// Reads noted here stay on whatever columns are shown later.
void TFileListView::KeepReadOutAsLoaded() noexcept {
  std::uint32_t reads = 0;
  if (ReadOutAttributes) reads |= flvReadAttributes;
  if (ReadOutTextInfo) reads |= flvReadText;
  if (ReadOutImageInfo) reads |= flvReadImage;
  if (ReadOutAudioInfo) reads |= flvReadAudio;
  if (ReadOutVideoInfo) reads |= flvReadVideo;
  if (ReadOutDocumentInfo) reads |= flvReadDocument;
  if (ReadOutFolderInfo) reads |= flvReadFolder;
  if (ReadOutCheckSums) reads |= flvReadCheckSums;
  if (ReadOutVolumeInfo) reads |= flvReadVolume;
  loadedReads_ = reads;
}

// Sets each switch to the baseline joined with what the shown columns need, so reads that neither
// asks for are turned off. With flvReadFolder as baseline and only the image width shown, the
// folder and image switches end on and the others off.
void TFileListView::UpdateReadOutFromColumns(std::uint32_t loadedReads) {
  std::uint32_t needed = loadedReads;
  for (const std::int32_t info : DisplayColumns) {
    const TFileListViewColumnKindDesc* desc = ColumnKindDesc(columnInfos_[static_cast<std::size_t>(info)].ColType);
    if (desc != nullptr) needed |= desc->Reads;
  }
  const auto want = [needed](TFileListViewReadKind kind) { return (needed & kind) != 0; };
  std::uint32_t turnedOn = 0;
  const auto assign = [&turnedOn](bool& setting, bool value, TFileListViewReadKind kind) {
    if (value && !setting) turnedOn |= kind;
    setting = value;
  };
  assign(ReadOutAttributes, want(flvReadAttributes), flvReadAttributes);
  assign(ReadOutTextInfo, want(flvReadText), flvReadText);
  assign(ReadOutImageInfo, want(flvReadImage), flvReadImage);
  assign(ReadOutAudioInfo, want(flvReadAudio), flvReadAudio);
  assign(ReadOutVideoInfo, want(flvReadVideo), flvReadVideo);
  assign(ReadOutDocumentInfo, want(flvReadDocument), flvReadDocument);
  assign(ReadOutFolderInfo, want(flvReadFolder), flvReadFolder);
  assign(ReadOutCheckSums, want(flvReadCheckSums), flvReadCheckSums);
  assign(ReadOutVolumeInfo, want(flvReadVolume), flvReadVolume);
  // Called last, when the switches all have their new values, and only with those that went from
  // off to on.
  if (turnedOn != 0) ReadOutSwitchedOn(turnedOn);
}

}  // namespace orv
