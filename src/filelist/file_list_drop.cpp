// Adding dropped paths, with the question after a drop that the filters cut short.
#include "core/primitives.h"
#include "filelist/file_list.h"
#include "platform/utf8.h"

namespace orv {

namespace {

// Ends a group of additions also when adding throws.
class GroupScope {
 public:
  explicit GroupScope(TFileListView& list) : list_(list) { list_.BeginAddingGroup(); }
  ~GroupScope() { list_.EndAddingGroup(); }
  GroupScope(const GroupScope&) = delete;
  GroupScope& operator=(const GroupScope&) = delete;

 private:
  TFileListView& list_;
};

}  // namespace

std::string TFileListView::RejectedFilesQuestion(std::int64_t rejected) const {
  std::string info = StrRes.TxtRejectedFilesInfo;
  if (rejected == 1) {
    // For one file the plural word gives way to the singular twice, as stored and in lower case,
    // since the text may hold it in either form.
    info = ReplaceAll(info, StrRes.TxtFiles, StrRes.TxtFile);
    info = ReplaceAll(info, utf8::LowerCase(StrRes.TxtFiles), utf8::LowerCase(StrRes.TxtFile));
  }
  info = ReplaceAll(info, "<X>", std::to_string(rejected));
  return info + "\r\n\r\n" + StrRes.TxtRejectedFilesQuestion;
}

void TFileListView::AddDroppedFiles(const TStrArray& paths, bool finish) {
  if (paths.empty()) return;
  // The total runs on across drops, so only the difference counts for this one: 5 before and 8
  // after means 3 rejected.
  const std::int64_t rejectedBefore = FilterRejectedTotal();
  {
    GroupScope group(*this);
    for (const std::string& path : paths) {
      // A cancel skips the remaining paths, but FinishAdding and the question below still follow.
      if (cancelAdding_) break;
      (void)AddFile(path, false);
    }
    if (finish) FinishAdding();
  }
  if (!ShowMessageRejectedFiles) return;
  const std::int64_t rejected = FilterRejectedTotal() - rejectedBefore;
  if (rejected <= 0) return;
  // Without an attached view, the default TFileListViewView gives the answer.
  TFileListViewView noView;
  TFileListViewView& asker = view_ != nullptr ? *view_ : noView;
  if (!asker.AskYesNo(StrRes.TxtNote, RejectedFilesQuestion(rejected))) return;
  ResetSettings(true, false, false);
  if (OnFilterChange) OnFilterChange(*this, 0);
  // Adds the whole drop again, not only the rejected paths; any rejection in this pass can raise
  // the question anew.
  AddDroppedFiles(paths, finish);
}

}  // namespace orv
