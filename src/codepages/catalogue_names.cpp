// Names and aliases of the catalogued code pages.
#include <algorithm>
#include <array>

#include "codepages/catalogue.h"
#include "codepages/detail/catalogue_rows.h"
#include "codepages/generated/catalogue_pages.inc"
#include "core/primitives.h"

namespace orv {
namespace catalogue_detail {
namespace {

constexpr bool IdsAscending() {
  for (std::size_t i = 1; i < std::size(kPages); ++i) {
    if (kPages[i - 1].id >= kPages[i].id) return false;
  }
  return true;
}
static_assert(IdsAscending(), "kPages must be sorted by id for the binary search");

constexpr auto MakeIdList() {
  std::array<std::int32_t, std::size(kPages)> ids{};
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = kPages[i].id;
  return ids;
}
constexpr auto kIds = MakeIdList();

}  // namespace

const PageRow* FindPage(std::int32_t id) noexcept {
  const PageRow* end = std::end(kPages);
  const PageRow* row =
      std::lower_bound(std::begin(kPages), end, id, [](const PageRow& r, std::int32_t value) { return r.id < value; });
  return row != end && row->id == id ? row : nullptr;
}

}  // namespace catalogue_detail

using catalogue_detail::FindPage;

std::span<const std::int32_t> CataloguedCodePageIds() noexcept {
  return catalogue_detail::kIds;
}

bool IsCataloguedCodePage(std::int32_t codePage) noexcept {
  return FindPage(codePage) != nullptr;
}

std::string GetCodePageDisplayName(std::int32_t codePage, bool detailed, bool /*languageFirst*/) {
  const auto* row = FindPage(codePage);
  if (row == nullptr) return detailed ? "Unknown" : "UNKOWN";
  return std::string(detailed ? row->longName : row->shortName);
}

std::string GetCodePageKey(std::int32_t codePage) {
  const auto* row = FindPage(codePage);
  return row == nullptr ? "unknown" : std::string(row->key);
}

std::string GetCodePageIsoName(std::int32_t codePage, bool inUpperCase, bool withHyphens) {
  const auto* row = FindPage(codePage);
  std::string name(row == nullptr ? std::string_view("UNKOWN") : row->isoName);
  if (!inUpperCase) {
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  if (!withHyphens) name = ReplaceAll(name, "-", "");
  return name;
}

std::string GetCodePageIsoNameWithBom(std::int32_t codePage, bool withBom, bool inUpperCase, bool withHyphens) {
  std::string name = GetCodePageIsoName(codePage, inUpperCase, withHyphens);
  if (withBom) name += inUpperCase ? " BOM" : " bom";
  return name;
}

TStrArray GetCodePageAliases(std::int32_t codePage) {
  TStrArray names;
  if (const auto* row = FindPage(codePage)) {
    const auto first = std::begin(catalogue_detail::kAliases) + row->aliasBegin;
    names.assign(first, first + row->aliasCount);
  }
  return names;
}

}  // namespace orv
