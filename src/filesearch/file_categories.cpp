#include "filesearch/file_categories.h"

#include <algorithm>
#include <array>

#include "core/basic.h"
#include "core/textshape.h"

namespace orv {
namespace {

struct FileCategoryRow {
  std::string_view id;
  std::string_view singular;
  std::string_view plural;
};

struct ExtensionNumberRow {
  std::string_view extension;
  std::int32_t number;
};

#include "filesearch/generated/file_categories.inc"

template <std::size_t N>
constexpr bool IsSorted(const ExtensionNumberRow (&rows)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (!(rows[i - 1].extension < rows[i].extension)) return false;
  return true;
}
static_assert(IsSorted(kExtensionCategories), "category table must be sorted for binary search");
static_assert(IsSorted(kOpenDialogClasses), "class table must be sorted for binary search");
static_assert(kFileCategoryCount == fcOther + 1);

// The longest listed extension has 5 characters; longer ones are never found.
constexpr std::size_t kMaxTableExtension = 8;

template <std::size_t N>
std::int32_t LookUp(const ExtensionNumberRow (&rows)[N], std::string_view extension, std::int32_t notFound) noexcept {
  if (extension.empty() || extension.size() > kMaxTableExtension) return notFound;
  std::array<char, kMaxTableExtension> buffer{};
  for (std::size_t i = 0; i < extension.size(); ++i) {
    const char c = extension[i];
    buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  const std::string_view key(buffer.data(), extension.size());
  const auto* end = rows + N;
  const auto* it = std::lower_bound(
      rows, end, key, [](const ExtensionNumberRow& row, std::string_view k) { return row.extension < k; });
  return it != end && it->extension == key ? it->number : notFound;
}

}  // namespace

std::int32_t GetFileCategoryByExtension(std::string_view extension) noexcept {
  return LookUp(kExtensionCategories, extension, fcOther);
}

std::string GetFileCategoryCaption(std::int32_t category, bool plural) {
  if (category < 0 || category >= kFileCategoryCount) return {};
  const FileCategoryRow& row = kFileCategoryRows[category];
  return std::string(plural ? row.plural : row.singular);
}

std::string GetFileCategoryId(std::int32_t category) {
  if (category < 0 || category >= kFileCategoryCount) return {};
  return std::string(kFileCategoryRows[category].id);
}

std::int32_t FileCategoryIdToNumber(std::string_view id) noexcept {
  for (std::int32_t i = 0; i < kFileCategoryCount; ++i)
    if (kFileCategoryRows[i].id == id) return i;
  return -1;
}

TIntArray ParseFileCategoryList(std::string_view text, char separator) {
  TIntArray result;
  if (text.empty()) return result;
  TStrArray pieces;
  SplitStringByChar(pieces, separator, text);
  for (const std::string& piece : pieces) {
    const std::int32_t number = FileCategoryIdToNumber(TrimSides(piece, true, true));
    if (number >= 0) result.push_back(number);
  }
  return result;
}

std::int32_t GetOpenDialogClass(std::string_view extension) noexcept {
  return LookUp(kOpenDialogClasses, extension, kOpenDialogClassCount - 1);
}

}  // namespace orv
