// The duplicate sets behind IsInList: counts per key through additions and removals in any
// order, with colliding hashes, wrap-around at the table's end and the path arena rebuilt.
#include "filelist/detail/listed_paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace orv {
namespace listed_paths_test {

// Random additions and removals against a reference map. Few distinct hashes force long
// runs of occupied slots; half of the keys share a hash placed in the table's last slot, so
// their run wraps round and removal has to shift keys back across the end.
TEST(ListedPaths, CountTableMatchesAReferenceUnderCollisions) {
  constexpr std::size_t kKeys = 200;
  std::uint32_t last = 0;  // a hash whose home is the last slot of a table made for kKeys
  for (;; ++last) {
    detail::TCountTable<std::uint32_t> probe;
    probe.Reserve(kKeys);
    const auto& slot = probe.FindOrMake(
        last, [](std::uint32_t) { return false; }, [] { return 0u; });
    if (&slot == &probe.Slots().back()) break;
  }
  for (const std::uint32_t hashes : {1u, 3u, 1000u}) {
    detail::TCountTable<std::uint32_t> table;
    table.Reserve(kKeys);
    std::map<std::uint32_t, std::int32_t> reference;
    std::mt19937 random(hashes);
    const auto hashOf = [&](std::uint32_t key) { return key % 2 == 0 ? last : key % hashes; };
    for (int step = 0; step < 20000; ++step) {
      const std::uint32_t key = random() % kKeys;
      const auto same = [&](std::uint32_t stored) { return stored == key; };
      if (random() % 2 == 0) {
        ++table.FindOrMake(hashOf(key), same, [&] { return key; }).count;
        ++reference[key];
      } else if (auto* slot = table.Find(hashOf(key), same)) {
        ASSERT_EQ(reference.count(key), 1u) << "key " << key;
        if (--slot->count == 0) table.Erase(slot);
        if (--reference[key] == 0) reference.erase(key);
      } else {
        ASSERT_EQ(reference.count(key), 0u) << "key " << key << " lost, step " << step;
      }
      if (step % 1000 == 999) {
        ASSERT_EQ(table.Size(), reference.size()) << "hashes " << hashes << ", step " << step;
        for (std::uint32_t k = 0; k < kKeys; ++k) {
          const auto* slot = table.Find(hashOf(k), [&](std::uint32_t stored) { return stored == k; });
          const auto it = reference.find(k);
          ASSERT_EQ(slot == nullptr, it == reference.end()) << "key " << k << ", step " << step;
          if (slot != nullptr) {
            ASSERT_EQ(slot->count, it->second) << "key " << k;
          }
        }
      }
    }
  }
}

// Paths are compared byte for byte (case, a trailing NUL, a prefix are other paths), each
// path stays until its last holder is removed, and rebuilding the arena after many
// removals keeps every remaining path findable.
TEST(ListedPaths, PathCountsAreExactAndSurviveArenaRebuilds) {
  detail::TPathCounts paths;
  paths.Add("/data/a.txt");
  paths.Add("/data/a.txt");
  EXPECT_FALSE(paths.Contains("/data/A.txt"));
  EXPECT_FALSE(paths.Contains(std::string("/data/a.txt\0", 12)));
  EXPECT_FALSE(paths.Contains("/data/a.tx"));
  paths.Remove("/data/a.txt");
  EXPECT_TRUE(paths.Contains("/data/a.txt"));
  paths.Remove("/data/a.txt");
  EXPECT_FALSE(paths.Contains("/data/a.txt"));
  paths.Remove("/data/a.txt");  // no holder left: nothing happens
  EXPECT_EQ(paths.Size(), 0u);

  const auto name = [](int i) { return "/folder " + std::to_string(i % 97) + "/file-" + std::to_string(i) + ".txt"; };
  for (int i = 0; i < 20000; ++i) paths.Add(name(i));
  for (int i = 0; i < 20000; i += 3) paths.Add(name(i));  // a second holder for every third
  for (int i = 0; i < 20000; ++i) {
    if (i % 2 == 0) paths.Remove(name(i));
  }
  for (int i = 0; i < 20000; ++i) {
    const bool kept = i % 2 != 0 || i % 3 == 0;
    ASSERT_EQ(paths.Contains(name(i)), kept) << name(i);
  }
  paths.Clear();
  EXPECT_FALSE(paths.Contains(name(1)));
  paths.Add(name(1));
  EXPECT_TRUE(paths.Contains(name(1)));
}

TEST(ListedPaths, IdentityCountsFollowTheirHolders) {
  detail::TIdentityCounts ids;
  EXPECT_TRUE(ids.Empty());
  ids.Add({1, 7});
  ids.Add({1, 7});
  ids.Add({2, 7});
  EXPECT_TRUE(ids.Contains({1, 7}));
  EXPECT_FALSE(ids.Contains({7, 1}));
  ids.Remove({1, 7});
  EXPECT_TRUE(ids.Contains({1, 7}));
  ids.Remove({1, 7});
  EXPECT_FALSE(ids.Contains({1, 7}));
  EXPECT_TRUE(ids.Contains({2, 7}));
}

}  // namespace listed_paths_test
}  // namespace orv
