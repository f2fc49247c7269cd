#include "textproc/hashtables.h"

#include <algorithm>

#include "core/hash.h"

namespace orv {

TStrIntHashTable::TStrIntHashTable(std::uint32_t bucketCount) : buckets_(std::max<std::uint32_t>(bucketCount, 1)) {}

std::size_t TStrIntHashTable::BucketIndex(std::string_view key) const {
  return MurmurHash2(key) % static_cast<std::uint32_t>(buckets_.size());
}

void TStrIntHashTable::AddOrSet(std::string_view key, std::int32_t value) {
  Bucket& bucket = buckets_[BucketIndex(key)];
  for (auto& pair : bucket) {
    if (pair.first == key) {
      pair.second = value;
      return;
    }
  }
  bucket.emplace_back(std::string(key), value);
  ++count_;
}

std::int32_t TStrIntHashTable::GetValue(std::string_view key, std::int32_t def) const {
  std::int32_t value = def;
  return TryGetValue(key, value) ? value : def;
}

bool TStrIntHashTable::TryGetValue(std::string_view key, std::int32_t& value) const {
  for (const auto& pair : buckets_[BucketIndex(key)]) {
    if (pair.first == key) {
      value = pair.second;
      return true;
    }
  }
  return false;
}

bool TStrIntHashTable::Contains(std::string_view key) const {
  std::int32_t ignored = 0;
  return TryGetValue(key, ignored);
}

void TStrIntHashTable::Clear() {
  for (Bucket& bucket : buckets_) bucket.clear();
  count_ = 0;
}

TBloomFilter::TBloomFilter(std::uint32_t size)
    : filterSize_(std::max<std::uint32_t>(size, 1)), bits_((static_cast<std::uint64_t>(filterSize_) + 7) / 8, 0) {}

void TBloomFilter::Add(std::string_view text) {
  const std::uint32_t bit = MurmurHash2(text) % filterSize_;
  bits_[bit / 8] = static_cast<std::uint8_t>(bits_[bit / 8] | (1u << (bit % 8)));
  // Wraps instead of overflowing after 2^31 calls.
  countItemsAdded_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(countItemsAdded_) + 1u);
}

bool TBloomFilter::MayContain(std::string_view text) const {
  const std::uint32_t bit = MurmurHash2(text) % filterSize_;
  return (bits_[bit / 8] >> (bit % 8)) & 1u;
}

void TBloomFilter::Clear() {
  std::fill(bits_.begin(), bits_.end(), std::uint8_t{0});
  countItemsAdded_ = 0;
}

}  // namespace orv
