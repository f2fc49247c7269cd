// Containers keyed by texts through MurmurHash2 (core/hash.h): a text-to-integer hash table
// with a fixed number of buckets, and a one-hash Bloom filter.
//
// Keys are compared byte for byte (case-sensitive). Hashes are never stored or exchanged.
// An object belongs to one thread at a time; const members may be called from several
// threads when no thread changes the object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv {

// Text keys to 32-bit values; bucket = MurmurHash2(key) mod bucket count, each bucket a list
// in the order its keys were added, searched linearly.
class TStrIntHashTable {
 public:
  // bucketCount buckets (0 is taken as 1); the count never changes.
  explicit TStrIntHashTable(std::uint32_t bucketCount);

  // Stores value under key: an existing key gets the new value in place, a new key is
  // appended to its bucket.
  void AddOrSet(std::string_view key, std::int32_t value);
  // The value under key, or def when the key is absent.
  std::int32_t GetValue(std::string_view key, std::int32_t def) const;
  // True and the value when the key is present; false and value untouched otherwise.
  [[nodiscard]] bool TryGetValue(std::string_view key, std::int32_t& value) const;
  bool Contains(std::string_view key) const;
  // Empties every bucket; the bucket count stays.
  void Clear();

  // Number of pairs in all buckets.
  std::int32_t Count() const noexcept { return count_; }
  bool ContainsItems() const noexcept { return count_ > 0; }
  std::uint32_t BucketCount() const noexcept { return static_cast<std::uint32_t>(buckets_.size()); }

 private:
  using Bucket = std::vector<std::pair<std::string, std::int32_t>>;
  std::size_t BucketIndex(std::string_view key) const;
  std::vector<Bucket> buckets_;
  std::int32_t count_ = 0;
};

// A bit filter with one hash: bit = MurmurHash2(text) mod FilterSize, bit n being bit n mod 8
// (from the least significant) of byte n div 8. MayContain false means the text was not added
// since creation or the last Clear; true means it may have been.
class TBloomFilter {
 public:
  // size bits (0 is taken as 1), all clear.
  explicit TBloomFilter(std::uint32_t size);

  // Sets the text's bit and counts the call.
  void Add(std::string_view text);
  bool MayContain(std::string_view text) const;
  // Clears every bit and the count of added items.
  void Clear();

  std::uint32_t FilterSize() const noexcept { return filterSize_; }
  // Bytes of the bit array: FilterSize / 8 rounded up.
  std::int32_t ByteCount() const noexcept { return static_cast<std::int32_t>(bits_.size()); }
  // Add calls since creation or the last Clear (a text added twice counts twice).
  std::int32_t CountItemsAdded() const noexcept { return countItemsAdded_; }

 private:
  std::uint32_t filterSize_;
  std::vector<std::uint8_t> bits_;
  std::int32_t countItemsAdded_ = 0;
};

}  // namespace orv
