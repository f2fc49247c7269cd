/*
 * Builds the rows of a code page list and keeps the selected row and the current id in step.
 * Changes of order, filter or extra rows through the setters store the new state and call
 * FillItems, which rebuilds everything and looks up the current id again. That rebuild can itself
 * change codePage_, because a page that is no longer listed gives way to the first row. In name
 * order a page has one row per alias, so several rows can share an id and the selected index says
 * more than the id.
 */
#include "charmap/codepage_combo_model.h"

#include "textproc/natsort.h"

namespace orv {

namespace {

// Shortens each upper-case occurrence, so "WINDOWS-1252" becomes "WIN-1252". The position then
// moves past the three letters just written.
std::string ReplaceWindows(std::string text) {
  for (std::size_t p = 0; (p = text.find("WINDOWS", p)) != std::string::npos;) {
    text.replace(p, 7, "WIN");
    p += 3;
  }
  return text;
}

}  // namespace

CodePageComboModel::CodePageComboModel(bool languageAware)
    : caption_(languageAware ? &GetCodePageCaption : &GetCodePageDisplayName),
      suffix_(languageAware ? &GetCodePageDetails : nullptr) {
  // Needs caption_ and suffix_, which the initialiser list has set by now; the other fields start
  // from their defaults, so UTF-8 is the id looked for.
  FillItems();
}

bool CodePageComboModel::Passes(std::int32_t id) const {
  if (itemFilter_ != cpfAllCodePages && !CodePageMatchesFilter(id, itemFilter_)) return false;
  // The user filter narrows the item filter and is tested only when it differs, since an equal one
  // has just been passed.
  if (userFilter_ != itemFilter_ && userFilter_ != cpfAllCodePages && !CodePageMatchesFilter(id, userFilter_))
    return false;
  const std::int32_t base = GetCodePageBase(id);
  return baseFilter_ == kBaseFilterNone || (baseFilter_ == kBaseFilterAscii && base == kBaseAscii) ||
         (baseFilter_ == kBaseFilterEbcdic && base == kBaseEbcdic);
}

void CodePageComboModel::FillItems() {
  items_.clear();
  selected_ = -1;
  const bool languageFirst = ItemOrder == ioLanguage;
  TIntArray ids;
  GetCodePageIdList(languageFirst, ids);
  // These rows come first and skip Passes, so no filter hides them. The index is taken before the
  // push, when the item count equals the new row's position.
  auto addPseudo = [&](std::int32_t id) {
    if (codePage_ == id) selected_ = static_cast<std::int32_t>(items_.size());
    items_.push_back({caption_(id, true, languageFirst), id});
  };
  if (showAutoDetect_) addPseudo(kCodePageAuto);
  if (showKeep_) addPseudo(kCodePageKeep);
  if (ItemOrder != ioName) {
    for (const std::int32_t id : ids) {
      if (!Passes(id)) continue;
      // The first matching row wins, and a selected extra row above is not overridden.
      if (id == codePage_ && selected_ < 0) selected_ = static_cast<std::int32_t>(items_.size());
      items_.push_back({ReplaceWindows(caption_(id, true, languageFirst)), id});
    }
  } else {
    TIntStrArray pairs;
    std::string remembered;
    for (const std::int32_t id : ids) {
      if (!Passes(id)) continue;
      std::string suffix = suffix_ ? suffix_(id) : std::string();
      if (!suffix.empty()) suffix = " (" + suffix + ")";
      const TStrArray aliases = GetCodePageAliases(id);
      if (!aliases.empty()) {
        for (const std::string& alias : aliases) pairs.push_back({id, alias + suffix});
        // The row's position is unknown until the sort, so the text of the first alias is kept and
        // compared afterwards together with the id.
        if (id == codePage_) remembered = aliases[0] + suffix;
      } else {
        pairs.push_back({id, caption_(id, true, languageFirst) + suffix});
        if (id == codePage_) remembered = pairs.back().Str;
      }
    }
    SortIntStrArrayNatural(pairs, false, true);
    for (const TIntStrRec& pair : pairs) {
      if (pair.Int == codePage_ && pair.Str == remembered) selected_ = static_cast<std::int32_t>(items_.size());
      items_.push_back({pair.Str, pair.Int});
    }
  }
  // The current page was filtered out, so the first row becomes current and the earlier id is not
  // kept. With no rows at all, selected_ stays -1 and codePage_ is unchanged.
  if (selected_ < 0 && !items_.empty()) {
    selected_ = 0;
    codePage_ = items_[0].Id;
  }
}

bool CodePageComboModel::SetCodePage(std::int32_t codePage) {
  // Leaves selected_ alone, so a row picked under a later alias of the same page does not jump
  // back to the first one. The id can still be unlisted when the list is empty.
  if (codePage == codePage_) return ListsCodePage(codePage);
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Id == codePage) {
      selected_ = static_cast<std::int32_t>(i);
      codePage_ = codePage;
      return true;
    }
  return false;
}

bool CodePageComboModel::SetCodePageAsString(std::string_view name) {
  return SetCodePage(CodePageNameToId(name, kCodePageUtf8));
}

bool CodePageComboModel::SelectIndex(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return false;
  selected_ = index;
  codePage_ = items_[static_cast<std::size_t>(index)].Id;
  return true;
}

bool CodePageComboModel::ListsCodePage(std::int32_t codePage) const {
  for (const CodePageComboItem& item : items_)
    if (item.Id == codePage) return true;
  return false;
}

void CodePageComboModel::SetItemOrder(TCodePageComboBoxItemOrderType order) {
  ItemOrder = order;
  FillItems();
}

void CodePageComboModel::SetItemFilter(TCodePageFilter filter) {
  if (filter == itemFilter_) return;
  itemFilter_ = filter;
  // Cleared before the rebuild, so an old menu choice does not narrow the new fixed filter.
  userFilter_ = cpfAllCodePages;
  FillItems();
}

void CodePageComboModel::SetUserFilter(TCodePageFilter filter) {
  userFilter_ = filter;
  FillItems();
}

void CodePageComboModel::SetBaseFilter(std::int32_t filter) {
  baseFilter_ = filter;
  // EBCDIC is an 8-bit code, so a 7-bit user filter would contradict it. It is dropped first, so
  // one rebuild covers both changes.
  if (filter == kBaseFilterEbcdic && userFilter_ == cpfOnly7BitCodePages) userFilter_ = cpfAllCodePages;
  FillItems();
}

// If the current id loses its row here, FillItems moves on to the first remaining one.
void CodePageComboModel::SetShowItems(bool autoDetect, bool keep) {
  showAutoDetect_ = autoDetect;
  showKeep_ = keep;
  FillItems();
}

bool CodePageComboModel::ShowCodePageClearingFilters(std::int32_t codePage) {
  // The filters are given up only when the page is unlisted and at least one of them is set. They
  // stay cleared even if SetCodePage then fails because of itemFilter_.
  if (!ListsCodePage(codePage) && (userFilter_ != cpfAllCodePages || baseFilter_ != kBaseFilterNone)) {
    userFilter_ = cpfAllCodePages;
    baseFilter_ = kBaseFilterNone;
    FillItems();
  }
  return SetCodePage(codePage);
}

// The user filter and the base filter are handed over independently, so 8-bit with EBCDIC sets
// both "sb8" and "ebo". Values without a case leave the dialog's own setting as it is, and
// itemFilter_ is not passed on.
void CodePageComboModel::ConfigureDialog(CodePageDialogModel& dialog) const {
  dialog.CodePage = codePage_;
  switch (userFilter_) {
    case cpfOnly7BitCodePages:
      dialog.SetFilterByteLengths("sb7");
      break;
    case cpfOnly8BitCodePages:
      dialog.SetFilterByteLengths("sb8");
      break;
    case cpfOnlySingleByteCodePages:
      dialog.SetFilterByteLengths("sb7|sb8");
      break;
    case cpfOnlyMultiByteCodePages:
      dialog.SetFilterByteLengths("mb2|mb4|mbv");
      break;
    case cpfOnlyCodePagesSupportingAllChars:
      dialog.SetFilterSupportedRanges("all");
      break;
    default:
      break;
  }
  if (baseFilter_ == kBaseFilterAscii) dialog.SetFilterBase("aso");
  if (baseFilter_ == kBaseFilterEbcdic) dialog.SetFilterBase("ebo");
}

}  // namespace orv
