// The duplicate sets of the file list: how many entries hold each path (compared byte for
// byte) and each file identity (device and inode).
//
// Both are flat tables with open addressing (linear probing, removal by shifting the
// following slots back, so no tombstones): a look-up touches one or two cache lines and an
// addition allocates nothing but the table's occasional growth. The path bytes live in one
// arena; removed paths leave garbage there until it outweighs the live bytes, then the
// arena is rebuilt. Adding and removing n keys costs O(n) in total.
//
// Used by one thread at a time, like the list that owns them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::detail {

// Keys with a count each. Key is stored in the slot; hash and equal test come from the
// caller, so that keys may refer to bytes held elsewhere.
template <typename Key>
class TCountTable {
 public:
  // 24 bytes for a 16-byte key: the hash is kept in 32 bits, enough to place the key and
  // to skip most unequal keys without comparing them.
  struct Slot {
    Key key{};
    std::uint32_t hash = 0;
    std::int32_t count = 0;  // 0: the slot is free
  };

  std::size_t Size() const noexcept { return used_; }
  bool Empty() const noexcept { return used_ == 0; }
  // Frees the table.
  void Clear() noexcept {
    std::vector<Slot>().swap(slots_);
    used_ = 0;
    shift_ = 64;
  }
  // Room for n keys without growing.
  void Reserve(std::size_t n) {
    std::size_t capacity = 16;
    while (capacity * 3 / 4 < n) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }
  // The slot of the key, or null.
  template <typename Equal>
  Slot* Find(std::uint32_t hash, Equal equal) noexcept {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = Home(hash);; i = Next(i)) {
      Slot& slot = slots_[i];
      if (slot.count == 0) return nullptr;
      if (slot.hash == hash && equal(slot.key)) return &slot;
    }
  }
  template <typename Equal>
  const Slot* Find(std::uint32_t hash, Equal equal) const noexcept {
    return const_cast<TCountTable*>(this)->Find(hash, equal);
  }
  // The slot of the key, made (count 0, key from make()) when absent; the caller raises
  // the count. Growing moves slots, so a pointer from before is stale.
  template <typename Equal, typename Make>
  Slot& FindOrMake(std::uint32_t hash, Equal equal, Make make) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    std::size_t i = Home(hash);
    for (;; i = Next(i)) {
      Slot& slot = slots_[i];
      if (slot.count == 0) break;
      if (slot.hash == hash && equal(slot.key)) return slot;
    }
    ++used_;
    slots_[i].key = make();
    slots_[i].hash = hash;
    return slots_[i];
  }
  // Empties a found slot and closes the gap behind it.
  void Erase(Slot* slot) noexcept {
    std::size_t hole = static_cast<std::size_t>(slot - slots_.data());
    for (std::size_t i = Next(hole); slots_[i].count != 0; i = Next(i)) {
      const std::size_t home = Home(slots_[i].hash);
      // The slot at i may fill the hole when its home does not lie in (hole, i].
      const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
      if (!between) {
        slots_[hole] = slots_[i];
        hole = i;
      }
    }
    slots_[hole] = Slot{};
    --used_;
  }
  std::vector<Slot>& Slots() noexcept { return slots_; }

 private:
  std::size_t Home(std::uint32_t hash) const noexcept {
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> shift_);
  }
  std::size_t Next(std::size_t i) const noexcept { return (i + 1) & (slots_.size() - 1); }
  void Rehash(std::size_t capacity) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
    for (const Slot& slot : old) {
      if (slot.count == 0) continue;
      std::size_t i = Home(slot.hash);
      while (slots_[i].count != 0) i = Next(i);
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;  // a power of two long, at most three quarters used
  std::size_t used_ = 0;
  int shift_ = 64;
};

// Paths with the number of entries that hold each.
class TPathCounts {
 public:
  void Add(std::string_view path) {
    Slot& slot = table_.FindOrMake(
        Hash(path), [&](const Ref& ref) { return View(ref) == path; },
        [&] {
          const Ref ref{arena_.size(), static_cast<std::uint32_t>(path.size())};
          arena_.append(path);
          return ref;
        });
    ++slot.count;
  }
  bool Contains(std::string_view path) const noexcept {
    return table_.Find(Hash(path), [&](const Ref& ref) { return View(ref) == path; }) != nullptr;
  }
  // One entry less holds the path (nothing when none did).
  void Remove(std::string_view path) noexcept {
    Slot* slot = table_.Find(Hash(path), [&](const Ref& ref) { return View(ref) == path; });
    if (slot == nullptr || --slot->count > 0) return;
    garbage_ += slot->key.length;
    table_.Erase(slot);
    if (garbage_ > 4096 && garbage_ * 2 > arena_.size()) Compact();
  }
  void Clear() noexcept {
    table_.Clear();
    std::string().swap(arena_);
    garbage_ = 0;
  }
  void Reserve(std::size_t paths) { table_.Reserve(paths); }
  std::size_t Size() const noexcept { return table_.Size(); }

 private:
  struct Ref {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;  // a path fits (the system limits paths to a few KiB)
  };
  using Slot = TCountTable<Ref>::Slot;
  static std::uint32_t Hash(std::string_view path) noexcept {
    const std::uint64_t h = std::hash<std::string_view>()(path);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  std::string_view View(const Ref& ref) const noexcept {
    return std::string_view(arena_).substr(ref.offset, ref.length);
  }
  void Compact() {
    std::string arena;
    arena.reserve(arena_.size() - garbage_);
    for (Slot& slot : table_.Slots()) {
      if (slot.count == 0) continue;
      const std::size_t offset = arena.size();
      arena.append(View(slot.key));
      slot.key.offset = offset;
    }
    arena_.swap(arena);
    garbage_ = 0;
  }

  TCountTable<Ref> table_;
  std::string arena_;
  std::size_t garbage_ = 0;  // bytes of removed paths in the arena
};

// File identities (device, inode) with the number of entries of each.
class TIdentityCounts {
 public:
  using Identity = std::pair<std::uint64_t, std::uint64_t>;
  void Add(const Identity& id) {
    auto& slot = table_.FindOrMake(
        Hash(id), [&](const Identity& key) { return key == id; }, [&] { return id; });
    ++slot.count;
  }
  bool Contains(const Identity& id) const noexcept {
    return table_.Find(Hash(id), [&](const Identity& key) { return key == id; }) != nullptr;
  }
  void Remove(const Identity& id) noexcept {
    auto* slot = table_.Find(Hash(id), [&](const Identity& key) { return key == id; });
    if (slot != nullptr && --slot->count <= 0) table_.Erase(slot);
  }
  void Clear() noexcept { table_.Clear(); }
  void Reserve(std::size_t ids) { table_.Reserve(ids); }
  bool Empty() const noexcept { return table_.Empty(); }

 private:
  static std::uint32_t Hash(const Identity& id) noexcept {
    std::uint64_t h = id.second * 0xFF51AFD7ED558CCDULL ^ (id.first + 0x9E3779B97F4A7C15ULL);
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
  }
  TCountTable<Identity> table_;
};

}  // namespace orv::detail
