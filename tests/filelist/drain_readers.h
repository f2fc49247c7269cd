// The end of a reading in tests without an event loop: this thread drains the readers'
// results as the list's thread does, until every reader has finished.
#pragma once

#include <chrono>
#include <cstddef>
#include <thread>

#include "filelist/file_list_readers.h"

namespace orv::test {

// Drains until every reader has finished and the queue is empty; false when that takes two
// minutes (a hang, not a speed goal).
[[nodiscard]] inline bool DrainReaders(TFileListReaders& readers, std::size_t batch = 64) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!readers.IsReadingIdle() || readers.HasQueued()) {
    if (readers.Drain(batch) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (std::chrono::steady_clock::now() > giveUp) return false;
  }
  return true;
}

}  // namespace orv::test
