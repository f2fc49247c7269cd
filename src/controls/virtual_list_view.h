// TVirtualListView: the program's table control. Rows are records in one vector the control
// owns (VirtualItems); the Qt view only knows how many lines there are and asks for the texts
// of the lines it paints, so painting a screen costs the same at 100 and at 100,000 rows.
// Instead of its own rows the control can show a row source that the owner implements (the
// owner's records are then read in place, never copied).
//
// Columns are typed (text, 64-bit integer, text supplied on demand) and formatted when
// painted; sorting is the control's own quick sort on keys computed once per row; check boxes
// are two images; selected rows can be dragged to a new place; cells can be edited in place.
//
// Lifetime: a QWidget owned by its parent. GUI thread only; handlers run synchronously with
// the control as Sender.
#pragma once

#include <QPixmap>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/alignment.h"
#include "core/keyvalue.h"
#include "core/types.h"

class QComboBox;
class QLineEdit;

namespace orv {

class TVirtualListView;
class TVirtualListModel;

using TGraphicsColor = std::uint32_t;  // 0xBBGGRR, or a system colour (gui::ColorToQColor)
inline constexpr TGraphicsColor clBlack = 0x000000;
inline constexpr TGraphicsColor clWhite = 0xFFFFFF;
// The system's highlight colour (resolved from the palette when drawn).
inline constexpr TGraphicsColor clHighlight = 0x8000000D;

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;  // a set of TFontStyle bits

enum TVirtualListViewColumnType : std::int32_t {
  vlvColNone,
  vlvColCustomStr,
  vlvColCustomInt,
  vlvColCustomStrDynamic,
};
enum TVirtualListViewFormatType : std::int32_t {
  vlvFormatDefault,
  vlvFormatShowOption,
  vlvFormatSecToHMS,
  vlvFormatSecToMSorHMS,
  vlvFormatMsToTime,
  vlvFormatBytesToBestUnit,
  vlvFormatFileSize,
  vlvFormatFileDate,
  vlvFormat100To1Percent,
  vlvFormatLeadingZeros2,
  vlvFormatLeadingZeros3,
  vlvFormatLeadingZeros4,
};
enum TVirtualListViewEditType : std::int32_t { vlvEditNone, vlvEditText, vlvEditDropDown, vlvEditDropDownList };
enum TVirtualListViewColumnAutoSizeType : std::int32_t {
  vlvColAutoSizeNone,
  vlvColAutoSizeEqualWidth,
  vlvColAutoSizeProportional,
  vlvColAutoSizeResizeLastCol,
};
enum TVirtualListViewSortType : std::int32_t {
  vlvSortTypeAlphabetical,
  vlvSortTypeNatural,
  vlvSortTypeSystem,
  vlvSortTypeRandom,
};

struct TVirtualListViewItem {
  std::int32_t ImageIndex = -1;
  std::int32_t ID = 0;
  std::int32_t Tag = 0;
  TStrArray StrCells;
  TInt64Array IntCells;
  std::string SortKeyText;
  std::int64_t SortKeyInt = 0;
  TFontStyles FontStyle = 0;
  TGraphicsColor FontColor = clBlack;
  TGraphicsColor BackColor = clWhite;
  std::vector<TGraphicsColor> CellFontColors;
  std::int32_t SortPos = 0;
  bool Enabled = true;
  bool Checked = false;
  // Identity of the row for the life of the control (never reused): an open cell edit finds
  // its row again by it after rows were deleted, moved or sorted.
  std::uint64_t Key = 0;
};
using TVirtualListViewItems = std::vector<TVirtualListViewItem>;

struct TVirtualListViewColumnInfo {
  std::int32_t ColumnID = 0;
  TVirtualListViewColumnType ColumnType = vlvColNone;
  std::string Caption;
  std::int32_t IndexInType = 0;
  std::int32_t DefaultWidth = 0;
  TAlignment Alignment = taLeftJustify;
  TVirtualListViewFormatType FormatType = vlvFormatDefault;
  TVirtualListViewEditType EditType = vlvEditNone;
  TStrArray Options;
  TKeyValueArrayObj OptionMap;  // text columns: option key to option text
};
using TVirtualListViewColumnInfos = std::vector<TVirtualListViewColumnInfo>;

struct TVirtualListViewFilterRec {
  std::int32_t ColumnType = 0;  // 1 text, 2 integer
  std::int32_t Index = 0;
  std::string Text;
  std::int32_t Value = 0;
  std::int32_t Operator = 0;  // 0 equal, 1 not equal, 2 contains, 3 starts with
  std::int32_t Reserved = 0;
  std::int32_t Mode = 0;  // 0 compare text, 1 compare integer
};
using TVirtualListViewFilterArray = std::vector<TVirtualListViewFilterRec>;

struct TVirtualListViewCellInfo {
  std::int32_t ID = -1;
  std::int32_t ColumnID = -1;
  std::int32_t Tag = 0;
  std::int32_t RowIndex = -1;
  std::int32_t ListColumn = -1;
  std::int32_t ColumnInfoIndex = -1;
  std::int32_t ListItem = -1;  // the line of the view, -1 none
  TVirtualListViewColumnType ColumnType = vlvColNone;
  TVirtualListViewEditType EditType = vlvEditNone;
  TVirtualListViewFormatType FormatType = vlvFormatDefault;
  std::string Content;
  std::uint64_t RowKey = 0;  // TVirtualListViewItem::Key of the row
};

// Rows the owner keeps itself. Lines are rows; texts are formatted by the source when asked.
// After its rows change the owner calls RefreshItemCount (count) or viewport()->update()
// (texts). Cell editing, dragging and the control's own sorting work on the control's rows
// only; a header click asks the source to sort.
class TVirtualListRowSource {
 public:
  virtual ~TVirtualListRowSource() = default;
  virtual std::int32_t RowCount() const = 0;
  virtual std::string CellText(std::int32_t row, std::int32_t listColumn) const = 0;
  virtual bool RowChecked(std::int32_t) const { return false; }
  // A click on the check box; the source stores the new state.
  virtual void SetRowChecked(std::int32_t, bool) {}
  // A header click on a list column; false when the source does not sort by it.
  virtual bool SortByListColumn(std::int32_t, bool) { return false; }
  // The picture in front of a row's first cell; a null one leaves it to the control (the
  // check box while Checkboxes is on).
  virtual QPixmap RowImage(std::int32_t) const { return {}; }
};

// Fills images with the unchecked (0) and the checked (1) check box of the style, each drawn
// on white at the style's indicator size.
void CreateCheckBoxStateImages(std::vector<QPixmap>& images);

class TVirtualListView : public QTableView {
 public:
  using TNotify = std::function<void(TVirtualListView* sender)>;
  // The line (AItem) is the view's line number.
  std::function<void(TVirtualListView*, std::int32_t AItem, bool ASelected, std::int32_t AIndex, std::int32_t AID)>
      OnSelectVirtualListItem;
  std::function<void(TVirtualListView*, const TVirtualListViewCellInfo&, std::int32_t AIndex, std::int32_t AID,
                     const std::string& AOldContent, const std::string& ANewContent, bool& ACanChange)>
      OnCellChange;
  std::function<void(TVirtualListView*, std::int32_t AItem, std::int32_t AIndex, std::int32_t AID, bool& ACanDelete,
                     bool& AApplyToAll)>
      OnDeleteItem;
  std::function<void(TVirtualListView*, const TIntArray& ARecentlyAddedItems)> OnAddingDone;
  TNotify OnDeletionDone;
  TNotify OnRearrangingDone;
  std::function<void(TVirtualListView*, std::int32_t AItemIndexReplaced)> OnReplacingDone;
  TNotify OnCellChangeDone;
  std::function<void(TVirtualListView*, const TVirtualListViewCellInfo&, std::int32_t AIndex, std::int32_t AID,
                     std::string& AValue, bool& ACanChange, bool& AShowEditInput)>
      OnCellChangeInit;
  std::function<void(TVirtualListView*, std::int32_t AItem, bool AChecked, std::int32_t AIndex, std::int32_t AID)>
      OnCheckItem;
  std::function<void(TVirtualListView*, TVirtualListViewColumnType AColumn, std::int32_t AIndex, bool ADown,
                     bool& ACanSort)>
      OnSortColumn;
  TNotify OnSortingDone;
  std::function<void(TVirtualListView*, std::int32_t AItemIndex, std::int32_t AStrColumnIndex, std::int32_t& AID,
                     std::string& AContent)>
      OnFetchDynamicStrColumnContent;
  TNotify OnCopy;
  TNotify OnPaste;
  TNotify OnChange;

  explicit TVirtualListView(QWidget* parent = nullptr);
  ~TVirtualListView() override;

  // --- rows -------------------------------------------------------------------------------
  // The rows in display order. Owners read them and write their fields in place; an owner
  // that inserts or erases rows itself calls RefreshItemCount afterwards.
  TVirtualListViewItems VirtualItems;
  std::int32_t StrColumnCount = 0;
  std::int32_t IntColumnCount = 0;
  TIntArray ColumnOrder;
  TIntArray FilteredIndexes;
  TVirtualListViewFilterArray FilterRecs;
  bool Updating = false;
  bool NextSortAscending = true;
  TVirtualListViewCellInfo CurrentCellInfo;
  // The control's image list: the check-box images while Checkboxes is on.
  std::vector<QPixmap> Images;

  std::int32_t AddItem(std::int32_t id, bool insertFirst, const TStrArray& texts, const TIntArray& ints);
  std::int32_t AddItemWithTag(std::int32_t id, std::int32_t tag, bool insertFirst, const TStrArray& texts,
                              const TIntArray& ints);
  std::int32_t AddItemWithInt64s(std::int32_t id, bool insertFirst, const TInt64Array& values, const TStrArray& texts);
  // A text holding only the character 0 is "not given" (kNone).
  static inline const std::string kNone{'\0'};
  std::int32_t AddItemSixStrings(std::int32_t id, const std::string& s1, const std::string& s2 = kNone,
                                 const std::string& s3 = kNone, const std::string& s4 = kNone,
                                 const std::string& s5 = kNone, const std::string& s6 = kNone);
  std::int32_t AddItemSixStringsChecked(bool checked, std::int32_t id, const std::string& s1,
                                        const std::string& s2 = kNone, const std::string& s3 = kNone,
                                        const std::string& s4 = kNone, const std::string& s5 = kNone,
                                        const std::string& s6 = kNone);
  bool ReplaceItem(std::int32_t index, const TStrArray& texts, const TIntArray& ints);
  std::int32_t UpdateOrAddItem(std::int32_t id, bool addIfMissing, const TStrArray& texts, const TIntArray& ints);
  void DeleteSelected();
  void DeleteUnselected();
  void DeleteItemsByID(std::int32_t id);
  void Clear();
  void ClearSilently();
  void Reset();
  std::int32_t GetItemCount() const { return static_cast<std::int32_t>(VirtualItems.size()); }
  std::int32_t GetFreeID(std::int32_t minimum) const;
  std::int32_t IndexOfID(std::int32_t id) const;
  bool HasSelection() const;
  void BeginUpdate();
  void EndUpdate();
  void RefreshItemCount();
  // The row a line shows (the filter maps lines to rows); -1 when the line has none.
  std::int32_t LineToRow(std::int32_t line) const;
  std::int32_t LineCount() const { return lineCount_; }
  // Moves the rows of the selected lines before (upwards) or after (downwards) the line
  // targetLine; a line at or beyond the end appends them. As a drop of a drag on the list.
  void RearrangeSelectedTo(std::int32_t targetLine);
  void ApplyFilter();

  void SetRowSource(TVirtualListRowSource* source);  // nullptr: the control's own rows
  TVirtualListRowSource* RowSource() const { return source_; }

  // --- properties -------------------------------------------------------------------------
  bool AllowDublicates = false;
  bool AllowDelKey = true;
  bool AllowSortingColumnHeaders = true;
  bool CheckboxViaRow = false;
  bool DefaultDraw = false;
  TSizeType FileSizeType = sizeTypeBestUnit;
  std::int32_t FileSizeDecimalPlaces = 3;
  bool FileSizeIncludeUnit = true;
  std::string TimeFormat = "H:Mm:ss";
  // The separators of the sizes and percentages the list writes (and of its CSV copy, which
  // separates fields by ";" where the decimal separator is ","); empty: the user's (QLocale).
  std::string DecimalSeparator;
  std::string ThousandSeparator;
  TGraphicsColor ColorHighlight = clHighlight;
  bool SortStable = true;
  TVirtualListViewSortType SortType = vlvSortTypeNatural;
  bool SortIgnoreCase = true;
  bool SortIntOptionsByName = true;
  std::int32_t FixedRowsBottom = 0;

  bool GetAllowItemRearranging() const { return allowRearranging_; }
  void SetAllowItemRearranging(bool value);
  bool GetShowIcons() const { return showIcons_; }
  void SetShowIcons(bool value);
  bool GetCheckboxes() const { return checkboxes_; }
  void SetCheckboxes(bool value);
  std::int32_t GetItemLimit() const { return itemLimit_; }
  void SetItemLimit(std::int32_t value);
  bool GetFilterOn() const { return filterOn_; }
  void SetFilterOn(bool value);
  TVirtualListViewColumnAutoSizeType GetColumnAutoSize() const { return autoSize_; }
  void SetColumnAutoSize(TVirtualListViewColumnAutoSizeType value);
  void SetMultiSelect(bool value);
  const TVirtualListViewColumnInfos& ColumnInfos() const { return columnInfos_; }

  // --- columns, sorting, display, export --------------------------------------------------
  std::int32_t AddColumn(TVirtualListViewColumnType columnType, std::int32_t indexInType, const std::string& caption,
                         std::int32_t width, std::int32_t columnID, TAlignment alignment,
                         TVirtualListViewEditType editType, TVirtualListViewFormatType formatType,
                         const TStrArray& options);
  void SetColumnCaption(TVirtualListViewColumnType columnType, std::int32_t indexInType, const std::string& caption);
  void GetColumnWidths(TIntArray& widths) const;
  void SetColumnWidths(const TIntArray& widths);
  void ResetColumnWidths();
  bool ColumnWidthsAreDefault() const;
  void ApplyColumnLayout(bool setCaptions, bool applyWidths);
  void SortByColumn(TVirtualListViewColumnType columnType, std::int32_t indexInType);
  void SortByColumnDescending(TVirtualListViewColumnType columnType, std::int32_t indexInType);
  void SortItems(TVirtualListViewColumnType columnType, std::int32_t indexInType, bool descending);
  // A header click on the list column (sorts by it, alternating the direction).
  void HeaderClick(std::int32_t listColumn);
  std::string GetCellText(std::int32_t row, std::int32_t listColumn) const;
  [[nodiscard]] bool SetCellText(std::int32_t row, std::int32_t listColumn, const std::string& text);
  // The text a cell shows.
  std::string GetDisplayText(std::int32_t row, std::int32_t listColumn);
  void GetItemsAsStrArray2D(bool withIDAndTag, bool withChecked, bool withHeader, TStrArray2D& table) const;
  void SetItemsFromStrArray2D(bool withIDAndTag, bool withChecked, const TStrArray2D& table, bool clearFirst);
  void ExportTSV(bool withHeader, bool formatted, std::string& text);
  void ExportCSV(bool withHeader, bool formatted, std::string& text);
  void ExportTXT(bool withHeader, bool formatted, std::string& text);
  void GetCellRect(std::int32_t row, std::int32_t listColumn, bool scrollIntoView, QRect& rect);
  void EnsureColumnVisible(std::int32_t listColumn);

  // --- in-place editing -------------------------------------------------------------------
  TVirtualListViewCellInfo GetCellInfoAt(int x, int y);
  // The cell info of a line's list column (empty without a row; no column fields without a
  // definition).
  TVirtualListViewCellInfo CellInfoFor(std::int32_t line, std::int32_t listColumn);
  void BeginCellEdit(const TVirtualListViewCellInfo& info);
  void CommitCellEdit();
  void CancelCellEdit();
  bool IsEditing() const { return editor_ != nullptr; }
  QWidget* CellEditor() const { return editor_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  friend class TVirtualListModel;
  TVirtualListViewItem& NewRow(std::int32_t id, bool insertFirst, std::int32_t& index);
  void FireAdded(std::int32_t index);
  void DeleteBySelection(bool selectedGo);
  void Fire(const TNotify& event) {
    if (event) event(this);
  }
  void DeleteWhere(const std::function<bool(std::int32_t line, std::int32_t row)>& goes, bool clearSel);
  // The definition of a cell's list column; nullptr for a row or list column that does not exist.
  const TVirtualListViewColumnInfo* CellColumn(std::int32_t row, std::int32_t listColumn) const;
  std::int32_t FindColumnInfo(TVirtualListViewColumnType columnType, std::int32_t indexInType) const;
  void SetCellCount(std::int32_t& count, std::int32_t needed, bool text);
  std::string FormatInt(const TVirtualListViewColumnInfo& info, std::int64_t value) const;
  std::string Decimal() const;
  // A number the core wrote with its fixed separators ("1,023.5"), with the list's.
  std::string WithSeparators(std::string_view number) const;
  std::string FetchDynamic(std::int32_t row, const TVirtualListViewColumnInfo& info);
  void BuildExportTable(bool withHeader, bool formatted, TStrArray2D& table);
  void QuickSort(std::int32_t lo, std::int32_t hi, bool descending, int keyKind);
  void MoveEdit(int key, bool backward);
  std::int32_t RowOfKey(std::uint64_t key) const;
  std::int32_t RowToLine(std::int32_t row) const;
  bool IsEditorPart(QObject* object) const;
  void Refresh();

  TVirtualListModel* model_;
  TVirtualListRowSource* source_ = nullptr;
  TVirtualListViewColumnInfos columnInfos_;
  std::int32_t lineCount_ = 0;
  std::uint64_t nextKey_ = 1;
  bool allowRearranging_ = true;
  bool showIcons_ = false;
  bool checkboxes_ = false;
  std::int32_t itemLimit_ = 0;
  bool filterOn_ = false;
  TVirtualListViewColumnAutoSizeType autoSize_ = vlvColAutoSizeNone;
  bool randomSeeded_ = false;
  std::uint64_t randomState_ = 0;
  QWidget* editor_ = nullptr;
  bool committing_ = false;
  QLineEdit* textEditor_ = nullptr;
  QComboBox* comboEditor_ = nullptr;
};

}  // namespace orv
