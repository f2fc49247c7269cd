/*
 * Sums the entries of a file list into groups and shows the result in a modal window as two
 * tables, one by category and one by format. ShowWindow calls BuildWindow, which runs FillTable
 * once per tab; FillTable empties groups_ and totals_, lets Collect count the list again under
 * that tab's grouping, and writes one row per group plus a total row. Both fills use the same two
 * members in turn, so these describe the tab filled last. The copy buttons export from the table
 * of the tab in front, not from the groups.
 */
#include "filelist/widgets/list_info_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "controls/virtual_list_view.h"
#include "platform/gui/canvas.h"
#include "platform/gui/reading_order.h"

namespace orv {

namespace {

// Fills the first placeholder and leaves a text without one unchanged; the 3 is the placeholder's
// length.
std::string ReplaceX(std::string text, const std::string& value) {
  const std::size_t at = text.find("<X>");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

}  // namespace

// Leaves Sort and Grouping alone. Collect adds to whatever groups_ already holds, so counting the
// same list twice without this call in between would double the figures.
void TFileListViewListInfoCreator::Reset() {
  groups_.clear();
  totals_ = {};
}

// Searches groups_ from the front, by number for categories and by exact text for formats, so two
// spellings of a format that differ in case form two groups. The reference points into the vector
// and dies when a later call appends a group; finish with it before asking for the next one.
TFileListViewListInfoCreator::TGroup& TFileListViewListInfoCreator::GroupOf(const TFileListViewItem& item) {
  for (TGroup& group : groups_)
    if (Grouping == kGroupByCategory ? group.Key == item.Category : group.Caption == item.Ext) return group;
  TGroup group;
  if (Grouping == kGroupByCategory) {
    group.Key = item.Category;
    group.Caption = list_.GetCategoryName(item.Category, true);
  } else {
    group.Caption = item.Ext;
  }
  groups_.push_back(std::move(group));
  return groups_.back();
}

void TFileListViewListInfoCreator::Collect() {
  // Row order is decided here: groups made before the count keep the order of the list's own
  // category or extension list, and GroupOf later finds them instead of appending. With Sort off,
  // groups stand in the order in which their first entry occurs.
  if (Sort && Grouping == kGroupByCategory) {
    TIntStrArray categories;
    list_.GetCategoryList(true, categories);
    for (const TIntStrRec& c : categories) {
      // The check keeps a value from getting a second row when it is repeated or was grouped
      // earlier; GroupOf would fill the first one and leave the other at zero.
      bool known = false;
      for (const TGroup& g : groups_) known = known || g.Key == c.Int;
      if (!known) groups_.push_back({c.Int, list_.GetCategoryName(c.Int, true), {}});
    }
  } else if (Sort && Grouping == kGroupByFormat) {
    TStrArray formats;
    list_.GetExtensionList(true, formats);
    for (const std::string& f : formats) {
      bool known = false;
      for (const TGroup& g : groups_) known = known || g.Caption == f;
      if (!known) groups_.push_back({0, f, {}});
    }
  }
  const auto& audio = list_.AudioInfos();
  const auto& video = list_.VideoInfos();
  const auto& texts = list_.TextInfos();
  for (const TFileListViewItem& item : list_.Items()) {
    TFileListViewListInfoDataRec& d = GroupOf(item).Data;
    ++d.Count;
    d.Size += item.Size;
    // An index that is negative or past the end means no such details: the entry still counts in
    // Count and Size but adds nothing here. An entry with both audio and video details adds both
    // durations.
    if (item.AudioIndex >= 0 && item.AudioIndex < static_cast<std::int32_t>(audio.size()))
      d.Duration += audio[static_cast<std::size_t>(item.AudioIndex)].DurationExact;
    if (item.VideoIndex >= 0 && item.VideoIndex < static_cast<std::int32_t>(video.size()))
      d.Duration += video[static_cast<std::size_t>(item.VideoIndex)].DurationExact;
    if (item.TextIndex >= 0 && item.TextIndex < static_cast<std::int32_t>(texts.size())) {
      const TFileListViewTextInfo& t = texts[static_cast<std::size_t>(item.TextIndex)];
      d.Lines += t.Lines;
      d.Chars += t.Chars;
      d.Words += t.Words;
    }
  }
  // Formed from zero out of the groups, so the total row agrees with the rows above it.
  totals_ = {};
  for (const TGroup& g : groups_) {
    totals_.Count += g.Data.Count;
    totals_.Size += g.Data.Size;
    totals_.Duration += g.Data.Duration;
    totals_.Lines += g.Data.Lines;
    totals_.Chars += g.Data.Chars;
    totals_.Words += g.Data.Words;
  }
}

void TFileListViewListInfoCreator::FillTable(TVirtualListView& table, std::int32_t grouping, std::int32_t& extraWidth) {
  const TFileListViewStrRes& t = list_.StrRes;
  const auto& captions = list_.ColumnTypeCaptions;
  Reset();
  Grouping = grouping;
  Collect();
  table.FileSizeType = list_.FileSizeType;
  table.FileSizeDecimalPlaces = list_.FileSizeDecimalPlaces;
  table.FileSizeIncludeUnit = list_.FileSizeIncludeUnit;
  // Sizes and percentages as the list's own size cells write them.
  table.DecimalSeparator = list_.DecimalSeparator;
  table.ThousandSeparator = list_.ThousandSeparator;
  table.TimeFormat = "H:Mm:ss";
  table.AllowSortingColumnHeaders = false;
  table.SetAllowItemRearranging(false);
  table.AllowDelKey = false;
  table.FixedRowsBottom = 1;
  table.AddColumn(vlvColCustomStr, 0, captions[grouping == kGroupByCategory ? flvColType : flvColExt], 150, 0,
                  taLeftJustify, vlvEditNone, vlvFormatDefault, {});
  // Read from the totals, so this has to follow Collect. Columns that would hold nothing but zeros
  // are left out.
  const bool duration = totals_.Duration > 0;
  const bool textCounts = totals_.Chars > 0;
  std::int32_t id = 1;
  // The index picks the value's place in the array that row passes, while the id counts the
  // columns really added. Without duration and text counts, the percentage column has id 3 but
  // still reads index 6.
  auto number = [&](std::int32_t index, const std::string& caption, std::int32_t width, TVirtualListViewFormatType format) {
    table.AddColumn(vlvColCustomInt, index, caption, width, id++, taRightJustify, vlvEditNone, format, {});
  };
  number(0, t.TxtNumber, 75, vlvFormatDefault);
  number(1, captions[flvColSize], 100, vlvFormatFileSize);
  if (duration) number(2, captions[flvColAudioDuration], 100, vlvFormatMsToTime);
  if (textCounts) {
    number(3, captions[flvColTextLineCount], 80, vlvFormatDefault);
    number(4, captions[flvColTextCharCount], 80, vlvFormatDefault);
    number(5, captions[flvColTextWordCount], 80, vlvFormatDefault);
  }
  number(6, t.TxtPercentage, 80, vlvFormat100To1Percent);
  // Matches the widths of the optional columns: 100 for the duration and three times 80 for the
  // text counts, at most 340.
  extraWidth = (duration ? 100 : 0) + (textCounts ? 240 : 0);

  // The seven values must keep the order of the column indexes 0 to 6. Durations go from seconds
  // to whole milliseconds, so 2.5 becomes 2500.
  auto row = [&](std::int32_t rowId, const std::string& name, const TFileListViewListInfoDataRec& d, std::int64_t share) {
    table.AddItemWithInt64s(rowId, false,
                            {d.Count, d.Size, static_cast<std::int64_t>(std::llround(d.Duration * 1000.0)), d.Lines,
                             d.Chars, d.Words, share},
                            {name});
  };
  std::int32_t rowId = 0;
  for (const TGroup& g : groups_) {
    // Share of the entry count, not of the size, in hundredths of a percent: 1 of 3 entries gives
    // 3333. Three such rows add up to 9999, which is why the total row gets a fixed 10000. An
    // empty list would divide by zero, hence the test.
    const std::int64_t share =
        totals_.Count > 0 ? std::llround(static_cast<double>(g.Data.Count) * 10000.0 / totals_.Count) : 0;
    row(rowId++, g.Caption, g.Data, share);
  }
  row(rowId, t.TxtTotal, totals_, 10000);
  table.RefreshItemCount();
}

// Finds the table through the widget tree, so it works on a built window without the creator. Null
// when the window has no tab widget or the tab is past the last one.
TVirtualListView* TFileListViewListInfoCreator::TabTable(QDialog& window, int tab) {
  auto* pages = window.findChild<QTabWidget*>();
  return pages == nullptr || tab >= pages->count() ? nullptr : pages->widget(tab)->findChild<TVirtualListView*>();
}

QDialog* TFileListViewListInfoCreator::BuildWindow(QWidget* parent) {
  const TFileListViewStrRes& t = list_.StrRes;
  auto* window = new gui::TDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
  window->setWindowTitle(gui::ToQ(t.TxtListProperties));
  window->setMinimumSize(400, 200);
  // Right to left with the list it describes: tabs, tables and buttons mirrored by Qt.
  if (parent != nullptr) window->setLayoutDirection(parent->layoutDirection());
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(8, 8, 8, 8);
  auto* pages = new QTabWidget(window);
  layout->addWidget(pages, 1);
  std::int32_t width = 0;
  const std::pair<std::int32_t, std::string> tabs[2] = {{kGroupByCategory, t.TxtFileTypes},
                                                         {kGroupByFormat, t.TxtFileFormats}};
  for (const auto& [grouping, caption] : tabs) {
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(8, 8, 8, 8);
    auto* table = new TVirtualListView(page);
    table->setAccessibleName(gui::ToQ(caption));
    std::int32_t extra = 0;
    FillTable(*table, grouping, extra);
    // Both tabs count the same entries and so show the same optional columns; the width of the
    // first serves for the whole window. With all columns it is 480 + 340 = 820.
    if (grouping == kGroupByCategory) width = 480 + extra;
    box->addWidget(table);
    pages->addTab(page, gui::ToQ(caption));
  }
  pages->setCurrentIndex(0);
  // The loop leaves Grouping at the format value, while the first tab shows categories. From here
  // on the handler below keeps it in step with the tab; it captures this, so the creator must
  // outlive the window.
  Grouping = kGroupByCategory;
  QObject::connect(pages, &QTabWidget::currentChanged, window,
                   [this](int index) { Grouping = index == 0 ? kGroupByCategory : kGroupByFormat; });

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 4, 0, 0);
  auto* tsv = new QPushButton(gui::ToQ(ReplaceX(t.TxtCopyAs, "TSV")), window);
  auto* csv = new QPushButton(gui::ToQ(ReplaceX(t.TxtCopyAs, "CSV")), window);
  auto* txt = new QPushButton(gui::ToQ(ReplaceX(t.TxtCopyAs, t.TxtText)), window);
  auto* close = new QPushButton(gui::ToQ(t.TxtClose), window);
  buttons->addWidget(tsv);
  buttons->addWidget(csv);
  buttons->addWidget(txt);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  QWidget::setTabOrder(txt, csv);
  QWidget::setTabOrder(csv, tsv);
  // The tab is looked up at the click, not when the button is connected, so the copy follows the
  // table in front.
  auto copy = [window, pages](int kind) {
    TVirtualListView* table = TabTable(*window, pages->currentIndex());
    if (table == nullptr) return;
    std::string text;
    if (kind == 0) table->ExportTSV(true, true, text);
    if (kind == 1) table->ExportCSV(true, true, text);
    if (kind == 2) table->ExportTXT(true, true, text);
    QApplication::clipboard()->setText(gui::ToQ(text));
  };
  QObject::connect(tsv, &QPushButton::clicked, window, [copy] { copy(0); });
  QObject::connect(csv, &QPushButton::clicked, window, [copy] { copy(1); });
  QObject::connect(txt, &QPushButton::clicked, window, [copy] { copy(2); });
  QObject::connect(close, &QPushButton::clicked, window, &QDialog::reject);
  window->resize(width, 400);
  return window;
}

void TFileListViewListInfoCreator::ShowWindow(QWidget* parent) {
  // Frees the window on return even when it has a parent, which would otherwise keep it until its
  // own end. This works because exec blocks until the window is closed.
  std::unique_ptr<QDialog> window(BuildWindow(parent));
  window->setWindowModality(Qt::ApplicationModal);
  if (OnShowing) {
    QDialog* w = window.get();
    // A zero timer fires once exec runs its event loop, so the callback finds the window already
    // shown. OnShowing is static and may have been cleared by then, hence the second test.
    QTimer::singleShot(0, w, [w] {
      if (OnShowing) OnShowing(*w);
    });
  }
  window->exec();
}

}  // namespace orv
