#include "core/listobjects.h"

#include "core/hash.h"
#include "platform/utf8.h"

namespace orv {

void TIntArrayObj::RaiseAt(std::int32_t position, std::int32_t value) {
  if (position < 0) return;
  const auto pos = static_cast<std::size_t>(position);
  if (Items.size() < pos + 1) Items.resize(pos + 1, 0);
  std::int32_t& item = Items[pos];
  if (item == 0 || value > item) item = value;
}

std::int32_t TIntArrayObj::GetSum() const noexcept {
  std::uint32_t sum = 0;
  for (std::int32_t v : Items) sum += static_cast<std::uint32_t>(v);
  return static_cast<std::int32_t>(sum);
}

std::int32_t TStrArrayObj::IndexOf(std::string_view text, bool ignoreCase) const {
  if (!ignoreCase) {
    for (std::size_t i = 0; i < Items.size(); ++i)
      if (Items[i] == text) return static_cast<std::int32_t>(i);
    return -1;
  }
  const std::string lower = utf8::LowerCase(text);
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (utf8::LowerCase(Items[i]) == lower) return static_cast<std::int32_t>(i);
  return -1;
}

TTextIndex MakeTextIndex(std::uint32_t bucketCount) {
  TTextIndex index;
  index.BucketCount = bucketCount == 0 ? 1 : bucketCount;
  index.Buckets.resize(index.BucketCount);
  return index;
}

namespace {

std::size_t BucketOf(const TTextIndex& index, std::string_view text) {
  const std::uint32_t count = index.BucketCount == 0 ? 1 : index.BucketCount;
  return MurmurHash2(text) % count;
}

}  // namespace

void TextIndexPut(TTextIndex& index, std::string_view text, std::int32_t value) {
  if (index.Buckets.size() != (index.BucketCount == 0 ? 1u : index.BucketCount))
    index.Buckets.resize(index.BucketCount == 0 ? 1 : index.BucketCount);
  auto& bucket = index.Buckets[BucketOf(index, text)];
  for (auto& entry : bucket) {
    if (entry.Str == text) {
      entry.Int = value;
      return;
    }
  }
  bucket.push_back({std::string(text), value});
}

std::int32_t TextIndexGet(const TTextIndex& index, std::string_view text, std::int32_t defaultValue) {
  const std::size_t b = BucketOf(index, text);
  if (b >= index.Buckets.size()) return defaultValue;
  for (const auto& entry : index.Buckets[b])
    if (entry.Str == text) return entry.Int;
  return defaultValue;
}

std::int32_t TIntStrArrayObj::Add(std::int32_t value, std::string_view text) {
  Items.push_back({value, std::string(text)});
  const auto position = static_cast<std::int32_t>(Items.size() - 1);
  if (UseTextIndex && TextIndex) TextIndexPut(*TextIndex, text, position);
  return position;
}

void TIntStrArrayObj::Insert(std::int32_t position, std::int32_t value, std::string_view text) {
  if (position < 0) return;
  const auto pos = static_cast<std::size_t>(position);
  if (pos < Items.size()) {
    Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(pos), TIntStrRec{value, std::string(text)});
  } else {
    Items.resize(pos + 1);
    Items[pos] = {value, std::string(text)};
  }
}

void TIntStrArrayObj::IncrementAt(std::int32_t position, std::int32_t amount) {
  if (position < 0) return;
  const auto pos = static_cast<std::size_t>(position);
  if (pos < Items.size()) {
    Items[pos].Int =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(Items[pos].Int) + static_cast<std::uint32_t>(amount));
  } else {
    Insert(position, amount, "");
  }
}

std::int32_t TIntStrArrayObj::GetIntAt(std::int32_t position) const noexcept {
  if (position < 0 || static_cast<std::size_t>(position) >= Items.size()) return 0;
  return Items[static_cast<std::size_t>(position)].Int;
}

std::int32_t TIntStrArrayObj::IndexOfStr(std::string_view text) const {
  if (UseTextIndex && TextIndex) {
    const std::int32_t pos = TextIndexGet(*TextIndex, text, -1);
    // Insert, IncrementAt and direct writes to Items do not update the index: a stored
    // position that no longer holds the text falls back to the scan.
    if (pos < 0 || static_cast<std::size_t>(pos) >= Items.size()) return -1;
    if (Items[static_cast<std::size_t>(pos)].Str == text) return pos;
  }
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Str == text) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t TIntStrArrayObj::GetIntOf(std::string_view text, std::int32_t defaultValue) const {
  if (Items.empty()) return defaultValue;
  const std::int32_t pos = IndexOfStr(text);
  return pos < 0 ? defaultValue : Items[static_cast<std::size_t>(pos)].Int;
}

void TIntStrArrayObj::AddOrIncrement(std::string_view text, std::int32_t amount) {
  const std::int32_t pos = IndexOfStr(text);
  if (pos >= 0)
    IncrementAt(pos, amount);
  else
    Add(amount, text);
}

void TIntStrArrayObj::EnableTextIndex(std::uint32_t bucketCount) {
  TextIndex = std::make_unique<TTextIndex>(MakeTextIndex(bucketCount));
  UseTextIndex = true;
  for (std::size_t i = 0; i < Items.size(); ++i) TextIndexPut(*TextIndex, Items[i].Str, static_cast<std::int32_t>(i));
}

void TIntStrArrayObj::DisableTextIndex() noexcept {
  UseTextIndex = false;
  TextIndex.reset();
}

void TStrArray2DObj::EnsureCell(std::int32_t line, std::int32_t column) {
  if (line < 0 || column < 0) return;
  const auto l = static_cast<std::size_t>(line);
  const auto width = static_cast<std::size_t>(column) + 1;
  if (Lines.size() < l + 1) Lines.resize(l + 1);
  if (ExpandLinesToSameLength) {
    for (auto& row : Lines)
      if (row.size() < width) row.resize(width);
  } else if (Lines[l].size() < width) {
    Lines[l].resize(width);
  }
}

std::int32_t TStrArray2DObj::CountNonEmptyCells() const noexcept {
  std::int32_t count = 0;
  for (const auto& row : Lines)
    for (const auto& cell : row)
      if (!cell.empty()) ++count;
  return count;
}

void TStrArray2DObj::Clear() noexcept {
  for (auto& row : Lines) row.clear();
  Lines.clear();
}

}  // namespace orv
