/*
 * Answers questions about the interface languages from one constant row table that the language id
 * indexes directly. A second table, built from it during compilation, turns a list position into
 * an id, so a lookup by position goes through both. Compile-time checks hold the two orders
 * together, and the runtime lookups test the range before they index.
 */
#include "i18n/languages.h"

#include <array>
#include <iterator>

#include "i18n/detail/text_tables.h"
#include "i18n/generated/languages.inc"

namespace orv {

namespace {

using i18n::detail::kLanguageRows;

static_assert(std::size(kLanguageRows) == kLanguageIdCount);
static_assert(kLanguageListLength == kLanguageIdCount);

// The lookups use the id as the row index without comparing it with the row's own id. A row moved
// out of place would answer with another language's data, so the build stops instead.
consteval bool RowsInIdOrder() {
  for (TLanguageId i = 0; i < kLanguageIdCount; ++i) {
    if (kLanguageRows[i].id != i) return false;
  }
  return true;
}
static_assert(RowsInIdOrder());

// Language id of each list value; every value of TLanguages belongs to exactly one language.
consteval std::array<TLanguageId, kLanguageListLength> BuildListPositions() {
  std::array<TLanguageId, kLanguageListLength> ids{};
  // -1 marks a position not yet taken. With as many rows as positions and duplicates refused, no
  // -1 is left at the end.
  for (auto& id : ids) id = -1;
  for (const auto& row : kLanguageRows) {
    if (row.listValue < 0 || row.listValue >= kLanguageListLength || ids[row.listValue] != -1) {
      throw "list values must be unique";  // not a constant expression: stops the build
    }
    ids[row.listValue] = row.id;
  }
  return ids;
}
constexpr std::array<TLanguageId, kLanguageListLength> kListPositions = BuildListPositions();

bool Known(TLanguageId id) {
  return id >= 0 && id < kLanguageIdCount;
}
bool KnownPosition(TLanguages position) {
  return position >= 0 && position < kLanguageListLength;
}

}  // namespace

std::string LanguageIdToCode(TLanguageId ALanguageId) {
  return Known(ALanguageId) ? std::string(kLanguageRows[ALanguageId].code) : std::string();
}

std::string LanguageIdToIsoCode(TLanguageId ALanguageId, bool AUpperCase) {
  std::string code = Known(ALanguageId) ? std::string(kLanguageRows[ALanguageId].isoCode) : std::string("xx");
  if (AUpperCase) {
    for (char& c : code) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return code;
}

TLanguageId LanguageIdAtListPosition(TLanguages APosition) {
  // The range test comes first because an enum variable can hold a value that is no list entry.
  return KnownPosition(APosition) ? kListPositions[APosition] : -1;
}

std::string LanguageNameAtListPosition(TLanguages APosition) {
  return KnownPosition(APosition) ? std::string(kLanguageRows[kListPositions[APosition]].nativeName) : std::string();
}

bool IsRightToLeftLanguage(TLanguageId ALanguageId) {
  return Known(ALanguageId) && kLanguageRows[ALanguageId].rightToLeft;
}

std::string IsolateLeftToRight(std::string_view AName, bool ARightToLeft) {
  if (!ARightToLeft || AName.empty()) return std::string(AName);
  return "\u2066" + std::string(AName) + "\u2069";
}

}  // namespace orv
