// TFileListViewListInfoCreator: the list information window. It sums the entries of a file
// list per category and per format (count, size, playing time, lines, characters, words)
// and shows both tables on two tabs, each with a total row, with buttons that copy the
// table of the tab shown as TSV, CSV or aligned text.
//
// Lifetime: one showing; the list outlives it. GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filelist/file_list.h"

class QDialog;
class QTabWidget;
class QWidget;

namespace orv {

class TVirtualListView;

struct TFileListViewListInfoDataRec {
  std::int32_t Count = 0;
  std::int64_t Size = 0;
  double Duration = 0;  // seconds
  std::int64_t Lines = 0;
  std::int64_t Chars = 0;
  std::int64_t Words = 0;
};

class TFileListViewListInfoCreator {
 public:
  static constexpr std::int32_t kGroupByCategory = 2;
  static constexpr std::int32_t kGroupByFormat = 3;

  struct TGroup {
    std::int32_t Key = 0;  // the category when grouping by category
    std::string Caption;   // the format text when grouping by format
    TFileListViewListInfoDataRec Data;
  };

  explicit TFileListViewListInfoCreator(TFileListView& list) : list_(list) {}

  // Make the groups in sorted order before counting.
  bool Sort = true;
  std::int32_t Grouping = kGroupByCategory;

  // Empties the groups and totals.
  void Reset();
  // Adds every entry to its group (made on demand) and forms the totals.
  void Collect();
  const std::vector<TGroup>& Groups() const noexcept { return groups_; }
  const TFileListViewListInfoDataRec& Totals() const noexcept { return totals_; }

  // Builds the window with both tabs filled; the caller shows it.
  QDialog* BuildWindow(QWidget* parent);
  // Builds the window, shows it modally and frees it.
  void ShowWindow(QWidget* parent);
  // The table of a tab (0 by category, 1 by format) of a built window.
  static TVirtualListView* TabTable(QDialog& window, int tab);

  // Runs once the window is up, before its modal loop (tests drive it from here).
  static inline std::function<void(QDialog& window)> OnShowing;

 private:
  TGroup& GroupOf(const TFileListViewItem& item);
  void FillTable(TVirtualListView& table, std::int32_t grouping, std::int32_t& extraWidth);

  TFileListView& list_;
  std::vector<TGroup> groups_;
  TFileListViewListInfoDataRec totals_;
};

}  // namespace orv
