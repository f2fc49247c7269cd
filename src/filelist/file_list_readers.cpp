/*
 * Reads file properties for a list in the background, with at most one thread for each kind of
 * property. The list's own thread collects jobs that carry copies of the paths, and a worker turns
 * each job into a result on a queue guarded by a mutex. Drain takes results off the queue and
 * writes them into the list's records, so it must run on the thread that also changes the list,
 * since the records have no lock. A Finished result closes each run and lets the kind be joined
 * and, if asked for meanwhile, started again. A generation number tells results for outdated data
 * from current ones.
 */
#include "filelist/file_list_readers.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/filetimes.h"
#include "filesearch/file_categories.h"
#include "filesearch/file_times.h"
#include "hashes/hash_file.h"
#include "textfiles/textinfo.h"

namespace orv {

// Called on a reader thread, there with local objects alone.
void CopyTextFacts(const TTextInfo& info, TFileListViewTextInfo& record);  // file_list.cpp

namespace {

// Algorithm of each checksum slot (MD5, CRC32, CRC32B, SHA1, SHA2-224 ... SHA2-512).
constexpr std::array<std::int32_t, 8> kSlotAlgorithms = {
    kHashIdMd5,   kHashIdCrc32Bzip2Reversed, kHashIdCrc32, kHashIdSha1, kHashIdSha224, kHashIdSha256, kHashIdSha384,
    kHashIdSha512};

// Size ranges in which checksums are computed, small files first.
std::int32_t SizeRange(std::int64_t size) noexcept {
  // A size equal to a bound belongs to the range above it: 99'999 gives 0, 100'000 gives 1,
  // 5'000'000 gives 2 and 500'000'000 gives 5. The size -1 of a vanished file gives 0.
  constexpr std::array<std::int64_t, 5> kBounds = {100'000, 1'000'000, 10'000'000, 100'000'000, 500'000'000};
  std::int32_t range = 0;
  while (range < 5 && size >= kBounds[static_cast<std::size_t>(range)]) ++range;
  return range;
}

}  // namespace

// Registers itself with the list but does not own it. Detach undoes both links.
TFileListReaders::TFileListReaders(TFileListView& list) : list_(&list) {
  list.readers_ = this;
}

// The threads use this object, so they have to be joined before its members go.
TFileListReaders::~TFileListReaders() {
  Detach();
}

// Ends reading and cuts the link to the list. All threads are asked to stop before the first join,
// so they wind down side by side. A reader looks at the request between files, so the wait can
// last as long as the file in hand. A second call finds nothing left to join.
void TFileListReaders::Detach() {
  for (KindState& state : kinds_) {
    state.thread.request_stop();
  }
  for (KindState& state : kinds_) {
    if (state.thread.joinable()) state.thread.join();
    state.reading = false;
  }
  // Cleared only if the list still points here; another readers object may have registered since.
  if (list_ != nullptr && list_->readers_ == this) list_->readers_ = nullptr;
  list_ = nullptr;
  // Locked after the joins, because an ending reader still needs the mutex to queue its finish.
  // Those last results are dropped as well.
  std::lock_guard lock(mutex_);
  queue_.clear();
}

// Uses list_ without a test, so callers check it first, as StartKinds, ReadAtOnce and Start do.
bool TFileListReaders::KindSwitchedOn(TFileListReaderKind kind) const noexcept {
  const TFileListView& l = *list_;
  switch (kind) {
    case frkAudio:
      return l.ReadOutAudioInfo;
    case frkVideo:
      return l.ReadOutVideoInfo;
    case frkText:
      return l.ReadOutTextInfo;
    case frkCheckSums:
      return l.ReadOutCheckSums;
    case frkImage:
      return l.ReadOutImageInfo;
    case frkDocument:
      return l.ReadOutDocumentInfo;
    case frkAttributes:
      return l.ReadOutAttributes;
    case frkVolume:
      return l.ReadOutVolumeInfo;
    case frkDates:
      return l.ReadOutDates;
  }
  return false;
}

// One bit for each kind in the masks given to StartKinds and ReadAtOnce. An unknown kind gets 0
// and so is never picked.
std::uint32_t TFileListReaders::ReadBitOf(TFileListReaderKind kind) noexcept {
  switch (kind) {
    case frkAudio: return flvReadAudio;
    case frkVideo: return flvReadVideo;
    case frkText: return flvReadText;
    case frkCheckSums: return flvReadCheckSums;
    case frkImage: return flvReadImage;
    case frkDocument: return flvReadDocument;
    case frkAttributes: return flvReadAttributes;
    case frkVolume: return flvReadVolume;
    case frkDates: return flvReadDates;
  }
  return 0;
}

// Checksums and dates fall to the default and count as unread, since they keep no such Read flag;
// their collectors have already sorted out what is needed.
bool TFileListReaders::RecordRead(TFileListReaderKind kind, std::int32_t index) const noexcept {
  const TFileListView& l = *list_;
  const auto readIn = [index](const auto& records) {
    return index >= 0 && index < static_cast<std::int32_t>(records.size()) &&
           records[static_cast<std::size_t>(index)].Read;
  };
  switch (kind) {
    case frkAudio: return readIn(l.audioInfos_);
    case frkVideo: return readIn(l.videoInfos_);
    case frkImage: return readIn(l.imageInfos_);
    case frkDocument: return readIn(l.documentInfos_);
    case frkAttributes: return readIn(l.attributeInfos_);
    case frkVolume: return readIn(l.volumeInfos_);
    case frkText: return readIn(l.textInfos_);
    default: return false;
  }
}

void TFileListReaders::StartKinds(std::uint32_t reads, bool restart) {
  if (list_ == nullptr) return;
  for (std::int32_t kind = 0; kind < kFileListReaderKindCount; ++kind) {
    const auto k = static_cast<TFileListReaderKind>(kind);
    if ((reads & ReadBitOf(k)) != 0 && KindSwitchedOn(k)) StartKind(k, restart);
  }
}

// Reads the wanted kinds on the calling thread, past the queue and the threads, and applies each
// result straight away. It returns when the files are read, so its duration depends on them.
void TFileListReaders::ReadAtOnce(std::uint32_t reads) {
  if (list_ == nullptr) return;
  for (std::int32_t kind = 0; kind < kFileListReaderKindCount; ++kind) {
    const auto k = static_cast<TFileListReaderKind>(kind);
    if ((reads & ReadBitOf(k)) == 0 || !KindSwitchedOn(k)) continue;
    ReadFn read = MakeReader(k);
    // Left before collecting, so a kind without a reader does not get records made for it.
    if (!read) continue;
    std::array<std::int32_t, 8> ids{};
    // Records made for the jobs were read as they were made (UseThreads off).
    for (const Job& job : k == frkCheckSums ? CollectCheckSumJobs(true, ids) : CollectJobs(k, true)) {
      if (RecordRead(k, job.dataIndex)) continue;
      // Finished merely fills the payload until the read or its failure replaces it.
      Result result{k, generation_, job.dataIndex, job.path, Finished{}};
      try {
        result.payload = read(job);
      } catch (...) {
        result.payload = Failed(k, job);
      }
      Apply(result);
    }
  }
  // Once after all kinds. It does nothing while a background reader is still running.
  ReadingOutDone();
}

void TFileListReaders::Start(bool restart) {
  if (list_ == nullptr) return;
  for (std::int32_t kind = 0; kind < kFileListReaderKindCount; ++kind) {
    const auto k = static_cast<TFileListReaderKind>(kind);
    if (KindSwitchedOn(k)) StartKind(k, restart);
  }
}

// Lists what is unread for a kind and makes the missing records on the way, hence it belongs to
// the list's thread. With restart it goes through the whole list, otherwise through the tail
// behind the last read entry.
std::vector<TFileListReaders::Job> TFileListReaders::CollectJobs(TFileListReaderKind kind, bool restart) {
  TFileListView& l = *list_;
  std::vector<Job> jobs;
  const std::int32_t count = l.GetFileCount();
  // The entry's record index of the kind, its records and how to make one.
  const auto indexOf = [kind](TFileListViewItem& item) -> std::int32_t& {
    // Returned by reference, so that the number of a new record can be written back into the
    // entry.
    switch (kind) {
      case frkAudio:
        return item.AudioIndex;
      case frkVideo:
        return item.VideoIndex;
      case frkImage:
        return item.ImageIndex;
      case frkDocument:
        return item.DocumentIndex;
      case frkAttributes:
        return item.AttributeIndex;
      case frkVolume:
        return item.VolumeIndex;
      default:
        return item.TextIndex;
    }
  };
  const auto isRead = [&l, kind](std::int32_t index) -> bool {
    const auto readIn = [index](const auto& records) {
      return index >= 0 && index < static_cast<std::int32_t>(records.size()) &&
             records[static_cast<std::size_t>(index)].Read;
    };
    switch (kind) {
      case frkAudio:
        return readIn(l.audioInfos_);
      case frkVideo:
        return readIn(l.videoInfos_);
      case frkImage:
        return readIn(l.imageInfos_);
      case frkDocument:
        return readIn(l.documentInfos_);
      case frkAttributes:
        return readIn(l.attributeInfos_);
      case frkVolume:
        return readIn(l.volumeInfos_);
      default:
        return readIn(l.textInfos_);
    }
  };
  const bool categoryKind = kind == frkAudio || kind == frkVideo || kind == frkImage || kind == frkDocument;
  // The index value that asks for a record. For the four category kinds this is kDataIndexNotRead,
  // so an entry holding another negative value gets neither record nor job. The other kinds make a
  // record from kDataIndexNone.
  const std::int32_t missing = categoryKind ? kDataIndexNotRead : kDataIndexNone;

  // Dates have no records of their own: the entry takes them, and the job's index is the entry's
  // position. ModifiedExact 0 means unread, so a file whose times could not be had is tried again
  // at the next collection. Restart makes no difference here.
  if (kind == frkDates) {
    for (std::int32_t i = 0; i < count; ++i) {
      const TFileListViewItem& item = l.items_[static_cast<std::size_t>(i)];
      if (item.ModifiedExact != 0) continue;  // read when added, or already here
      jobs.push_back({item.Path, i, item.Size, {}});
    }
    return jobs;
  }

  std::int32_t first = 0;
  if (!restart) {
    first = count;
    // Walks back from the end to the last read entry. With entries 0 to 2 read and 3 to 5 missing,
    // first goes 5, 4, 3 and the walk stops at 2. A gap further up is not seen, which is why
    // EntriesMoved forces a full pass.
    for (std::int32_t i = count - 1; i >= 0; --i) {
      const std::int32_t index = indexOf(l.items_[static_cast<std::size_t>(i)]);
      if (index == missing || (index >= 0 && !isRead(index))) first = i;
      // Entries with other negative indexes neither move first nor end the walk.
      if (index >= 0 && isRead(index)) break;
    }
  }
  // Entries of one mount share a volume record: it is read once, for the file it was made for.
  std::vector<bool> volumeQueued;
  const auto queue = [&](const TFileListViewItem& item, std::int32_t index) {
    if (kind != frkVolume || index < 0 || index >= static_cast<std::int32_t>(l.volumeInfos_.size())) {
      jobs.push_back({item.Path, index, item.Size, {}});
      return;
    }
    // Done at each call because PrepareVolumeInfo may have added records during the loop; marks
    // already set are kept.
    volumeQueued.resize(l.volumeInfos_.size());
    if (volumeQueued[static_cast<std::size_t>(index)]) return;
    volumeQueued[static_cast<std::size_t>(index)] = true;
    // The record's own file name and not the entry's, because Apply compares the two and would
    // otherwise drop the result.
    jobs.push_back({l.volumeInfos_[static_cast<std::size_t>(index)].FileName, index, item.Size, {}});
  };
  for (std::int32_t i = first; i < count; ++i) {
    TFileListViewItem& item = l.items_[static_cast<std::size_t>(i)];
    std::int32_t& index = indexOf(item);
    if (index == missing) {
      switch (kind) {
        case frkAudio:
          index = l.PrepareAudioInfo(item.Path, kDataIndexNone);
          break;
        case frkVideo:
          index = l.PrepareVideoInfo(item.Path, kDataIndexNone);
          break;
        case frkImage:
          index = l.PrepareImageInfo(item.Path, kDataIndexNone);
          break;
        case frkDocument:
          index = l.PrepareDocumentInfo(item.Path, kDataIndexNone);
          break;
        case frkAttributes:
          index = l.PrepareAttributeInfo(item.Path, kDataIndexNone);
          break;
        case frkVolume:
          index = l.PrepareVolumeInfo(item.Path, kDataIndexNone);
          break;
        default:
          index = l.PrepareTextInfo(item.Path, kDataIndexNone);
          break;
      }
      // Queued even if the record was read while it was made; ReadAtOnce skips such jobs through
      // RecordRead.
      queue(item, index);
    } else if (index >= 0 && !isRead(index)) {
      queue(item, index);
    }
  }
  return jobs;
}

// Collects files that lack a digest for a displayed checksum column. Columns not on display cost
// nothing, and without one of them there are no jobs and no records.
std::vector<TFileListReaders::Job> TFileListReaders::CollectCheckSumJobs(bool restart,
                                                                         std::array<std::int32_t, 8>& ids) {
  TFileListView& l = *list_;
  std::vector<Job> jobs;
  ids.fill(0);
  bool any = false;
  for (const std::int32_t info : l.DisplayColumns) {
    const std::int32_t kind = l.columnInfos_[static_cast<std::size_t>(info)].ColType;
    if (kind >= flvColCheckSumMD5 && kind <= flvColCheckSumSHA2_512) {
      // The slot is the column's distance from the MD5 column, so the column kinds must keep the
      // order of kSlotAlgorithms.
      ids[static_cast<std::size_t>(kind - flvColCheckSumMD5)] = 1;
      any = true;
    }
  }
  if (!any) return jobs;
  const std::int32_t count = l.GetFileCount();
  std::int32_t first = 0;
  if (!restart) {
    // Takes the run of entries without a record at the end: with ten entries and the last three
    // lacking one, first becomes 7.
    first = count;
    while (first > 0 && l.items_[static_cast<std::size_t>(first - 1)].CheckSumIndex < 0) --first;
  }
  for (std::int32_t i = first; i < count; ++i) {
    TFileListViewItem& item = l.items_[static_cast<std::size_t>(i)];
    if (item.IsFolder) continue;
    // A new record goes to the end, so numbers held by other entries stay valid.
    if (item.CheckSumIndex < 0 || item.CheckSumIndex >= static_cast<std::int32_t>(l.checkSumInfos_.size())) {
      l.checkSumInfos_.emplace_back();
      item.CheckSumIndex = static_cast<std::int32_t>(l.checkSumInfos_.size() - 1);
    }
    // Taken after the append, since growth of the vector would leave an earlier reference
    // dangling.
    const TFileListViewCheckSumInfo& record = l.checkSumInfos_[static_cast<std::size_t>(item.CheckSumIndex)];
    Job job{item.Path, item.CheckSumIndex, item.Size, {}};
    bool needed = false;
    for (std::size_t slot = 0; slot < 8; ++slot) {
      // Skips slots not on display, already computed or failed before. Failed holds one bit per
      // slot: the value 8 blocks slot 3, SHA1.
      if (ids[slot] == 0 || !record.Digests[slot].empty() || (record.Failed & (1u << slot)) != 0) continue;
      job.slots[slot] = true;
      needed = true;
    }
    if (needed) jobs.push_back(std::move(job));
  }
  // Stable, so files within one range keep the list's order: sizes 5'000'000, 200 and 2'000'000
  // are read as 200, 5'000'000, 2'000'000.
  std::stable_sort(jobs.begin(), jobs.end(),
                   [](const Job& a, const Job& b) { return SizeRange(a.size) < SizeRange(b.size); });
  return jobs;
}

// Builds the function a worker calls for each job. It holds copies and never touches the list,
// which may change meanwhile. The result is null where the owner has set no function for the kind.
TFileListReaders::ReadFn TFileListReaders::MakeReader(TFileListReaderKind kind) {
  const TFileListPropertyReaders& property = list_->PropertyReaders;
  // Each reader works on its own copy of the function it calls.
  const auto through = [](auto function, auto record) -> ReadFn {
    if (!function) return nullptr;  // no reader: the records keep their placeholders
    return [function, record](const Job& job) -> Payload {
      auto result = record;
      result.FileName = job.path;
      if (function) {
        function(job.path, result);
        // Set again in case the function changed it, because later results are matched to the
        // record by this name.
        result.FileName = job.path;
        result.Read = true;
      }
      return result;
    };
  };
  switch (kind) {
    case frkText:
      return [](const Job& job) -> Payload {
        TFileListViewTextInfo record;
        record.FileName = job.path;
        TTextInfo info({}, true);
        (void)info.ReadFile(job.path);  // a file that cannot be read leaves empty facts
        CopyTextFacts(info, record);
        record.Read = true;
        return record;
      };
    case frkAudio:
      return through(property.Audio, TFileListViewAudioInfo{});
    case frkVideo:
      return through(property.Video, TFileListViewVideoInfo{});
    case frkImage:
      return through(property.Image, TFileListViewImageInfo{});
    case frkDocument:
      return through(property.Document, TFileListViewDocumentInfo{});
    case frkAttributes:
      return through(property.Attributes, TFileListViewAttributeInfo{});
    case frkVolume:
      return through(property.Volume, TFileListViewVolumeInfo{});
    case frkCheckSums:
      return [](const Job& job) -> Payload {
        CheckSumResult result;
        result.slots = job.slots;
        std::vector<std::int32_t> ids;
        for (std::size_t slot = 0; slot < 8; ++slot) {
          if (job.slots[slot]) ids.push_back(kSlotAlgorithms[slot]);
        }
        // One call for all wanted slots of the file. Digests come back in the order of ids: with
        // slots 0 and 5 wanted, the first goes to slot 0 and the second to slot 5. A digest that
        // is not delivered stays empty, which Apply records as failed.
        const std::vector<std::string> digests = HashFileMulti(job.path, ids, 16);
        std::size_t next = 0;
        for (std::size_t slot = 0; slot < 8; ++slot) {
          if (job.slots[slot] && next < digests.size()) result.digests[slot] = digests[next++];
        }
        return result;
      };
    case frkDates:
      return [](const Job& job) -> Payload {
        DatesResult result;
        TFileTimes times;
        // On failure read is left unset and Apply leaves the entry's dates alone. The size below
        // is found separately and taken from regular files only.
        if (GetFileTimes(job.path, times)) {
          result.created = FileTimeToLocalDateTime(times.Created);
          result.accessed = FileTimeToLocalDateTime(times.Accessed);
          result.modified = FileTimeToLocalDateTime(times.Modified);
          result.read = true;
        }
        struct stat st {};
        if (::stat(job.path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
          result.size = static_cast<std::int64_t>(st.st_size);
        return result;
      };
  }
  return [](const Job&) -> Payload { return Finished{}; };
}

// Starts a thread for the kind if there is something to read. While one is running it only leaves
// a note, and Finish starts the next run, so a kind never has two threads at once.
void TFileListReaders::StartKind(TFileListReaderKind kind, bool restart) {
  if (list_ == nullptr) return;
  KindState& state = kinds_[kind];
  if (list_->GetFileCount() == 0) {
    state.startPending = false;
    ReadingOutDone();
    return;
  }
  if (state.reading) {
    state.startPending = true;
    return;
  }
  // Moved entries may have left unread ones in front of read ones, so the tail alone will not do.
  // The flag is cleared here, past the early returns, and so survives until a collection really
  // takes place.
  restart = restart || state.entriesMoved;
  state.entriesMoved = false;
  ReadFn read = MakeReader(kind);
  std::array<std::int32_t, 8> ids{};
  std::vector<Job> jobs;
  if (read) jobs = kind == frkCheckSums ? CollectCheckSumJobs(restart, ids) : CollectJobs(kind, restart);
  if (jobs.empty()) {
    state.startPending = false;
    // Called though nothing was read, so that the owner still hears that reading is done.
    ReadingOutDone();
    return;
  }
  if (state.thread.joinable()) state.thread.join();  // a finished run of the kind
  // Set before the thread exists and cleared by Finish or Detach, not by the thread itself.
  state.reading = true;
  state.count = static_cast<std::int32_t>(jobs.size());
  state.position = 0;
  // The generation is copied at the start; if it is raised during the run, Drain recognizes the
  // results as outdated. The lambda is mutable so that jobs and reader can be moved on into Run.
  state.thread = std::jthread([this, kind, generation = generation_, jobs = std::move(jobs),
                               read = std::move(read)](std::stop_token stop) mutable {
    Run(kind, generation, std::move(jobs), std::move(read), stop);
  });
}

// The worker's loop. Beyond its own arguments it touches the kind's position and the queue, and it
// ends with a Finished result even after a stop.
void TFileListReaders::Run(TFileListReaderKind kind, std::uint64_t generation, std::vector<Job> jobs, ReadFn read,
                           std::stop_token stop) {
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (stop.stop_requested()) break;
    // Relaxed is enough, as the number merely feeds the progress display and orders no other data.
    kinds_[kind].position.store(static_cast<std::int32_t>(i), std::memory_order_relaxed);
    Payload payload;
    try {
      payload = read(jobs[i]);
    } catch (...) {
      payload = Failed(kind, jobs[i]);
    }
    try {
      Push({kind, generation, jobs[i].dataIndex, jobs[i].path, std::move(payload)});
    } catch (...) {
      break;  // out of memory: the kind starts again at its finish
    }
  }
  kinds_[kind].position.store(static_cast<std::int32_t>(jobs.size()), std::memory_order_relaxed);
  try {
    Push({kind, generation, -1, {}, Finished{}});
  } catch (...) {
    // Without its finish the kind would stay reading; nothing else can be done here.
  }
}

// Gives a job whose read threw the same type of payload that a successful one would have, so Apply
// needs no separate path.
TFileListReaders::Payload TFileListReaders::Failed(TFileListReaderKind kind, const Job& job) {
  // The record's placeholders, settled as read, so the file is not read again and again;
  // a checksum settles as failed.
  const auto settled = [&job](auto record) -> Payload {
    record.FileName = job.path;
    record.Read = true;
    return record;
  };
  switch (kind) {
    case frkText:
      return settled(TFileListViewTextInfo{});
    case frkAudio:
      return settled(TFileListViewAudioInfo{});
    case frkVideo:
      return settled(TFileListViewVideoInfo{});
    case frkImage:
      return settled(TFileListViewImageInfo{});
    case frkDocument:
      return settled(TFileListViewDocumentInfo{});
    case frkAttributes:
      return settled(TFileListViewAttributeInfo{});
    case frkVolume:
      return settled(TFileListViewVolumeInfo{});
    case frkCheckSums: {
      CheckSumResult failed;
      // The same slots with empty digests, which makes Apply set their failed bits, and
      // CollectCheckSumJobs then leaves them out.
      failed.slots = job.slots;
      return failed;
    }
    case frkDates:
      return DatesResult{};
  }
  return DatesResult{};
}

// Runs on the worker and calls OnResultsQueued there, so the callback has to be fit for that
// thread.
void TFileListReaders::Push(Result result) {
  bool wasEmpty = false;
  {
    std::lock_guard lock(mutex_);
    wasEmpty = queue_.empty();
    queue_.push_back(std::move(result));
  }
  // One notice when the queue turns from empty to filled, not one per result. It is given outside
  // the lock, so the callback may itself call HasQueued without blocking on the mutex.
  if (wasEmpty && OnResultsQueued) OnResultsQueued();
}

bool TFileListReaders::HasQueued() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

// Idle means that each finish has been drained, not just that the threads have ended.
bool TFileListReaders::IsReadingIdle() const noexcept {
  return std::none_of(kinds_.begin(), kinds_.end(), [](const KindState& s) { return s.reading; });
}

// Takes up to maxResults from the queue and returns how many it took, outdated ones and finishes
// included. With ten queued and a limit of four, six remain and the next Push gives no notice, so
// the caller should go on until HasQueued is false.
std::size_t TFileListReaders::Drain(std::size_t maxResults) {
  if (list_ == nullptr) return 0;
  std::deque<Result> batch;
  {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(maxResults, queue_.size());
    // Moved out under the lock and applied without it, so readers can keep queuing meanwhile.
    batch.insert(batch.end(), std::make_move_iterator(queue_.begin()),
                 std::make_move_iterator(queue_.begin() + static_cast<std::ptrdiff_t>(n)));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  bool applied = false;
  for (Result& result : batch) {
    // Handled before the generation test: an outdated run must be finished too, or its kind would
    // stay reading.
    if (std::holds_alternative<Finished>(result.payload)) {
      Finish(result.kind);
      continue;
    }
    if (result.generation != generation_) continue;  // read for data that is gone
    Apply(result);
    applied = true;
  }
  if (applied) {
    ReportStatus();
    if (list_->View() != nullptr) list_->View()->Repaint();
  }
  return batch.size();
}

// Writes one result into the list. Index and path both have to fit, since a record or position may
// have passed to another file since the job was made.
void TFileListReaders::Apply(Result& result) {
  TFileListView& l = *list_;
  const auto store = [&result](auto& records, auto&& record) {
    if (result.dataIndex < 0 || result.dataIndex >= static_cast<std::int32_t>(records.size())) return;
    auto& target = records[static_cast<std::size_t>(result.dataIndex)];
    if (target.FileName != result.path) return;  // the record was given to another file
    target = std::move(record);
    target.Read = true;
  };
  std::visit(
      [&](auto& payload) {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, TFileListViewTextInfo>) {
          store(l.textInfos_, std::move(payload));
        } else if constexpr (std::is_same_v<T, TFileListViewAudioInfo>) {
          store(l.audioInfos_, std::move(payload));
        } else if constexpr (std::is_same_v<T, TFileListViewVideoInfo>) {
          store(l.videoInfos_, std::move(payload));
        } else if constexpr (std::is_same_v<T, TFileListViewImageInfo>) {
          store(l.imageInfos_, std::move(payload));
        } else if constexpr (std::is_same_v<T, TFileListViewDocumentInfo>) {
          store(l.documentInfos_, std::move(payload));
        } else if constexpr (std::is_same_v<T, TFileListViewAttributeInfo>) {
          store(l.attributeInfos_, std::move(payload));
        } else if constexpr (std::is_same_v<T, TFileListViewVolumeInfo>) {
          store(l.volumeInfos_, std::move(payload));
        } else if constexpr (std::is_same_v<T, CheckSumResult>) {
          if (result.dataIndex < 0 || result.dataIndex >= static_cast<std::int32_t>(l.checkSumInfos_.size())) return;
          TFileListViewCheckSumInfo& record = l.checkSumInfos_[static_cast<std::size_t>(result.dataIndex)];
          for (std::size_t slot = 0; slot < 8; ++slot) {
            // Slots that were not asked for keep the digest they have.
            if (!payload.slots[slot]) continue;
            record.Digests[slot] = payload.digests[slot];
            if (payload.digests[slot].empty()) record.Failed = static_cast<std::uint8_t>(record.Failed | (1u << slot));
          }
        } else if constexpr (std::is_same_v<T, DatesResult>) {
          if (!l.IsValidIndex(result.dataIndex)) return;
          TFileListViewItem& item = l.items_[static_cast<std::size_t>(result.dataIndex)];
          // The index is a position here, and entries may have been moved since. A result dropped
          // for this leaves ModifiedExact as it was, so an unread entry is collected again.
          if (item.Path != result.path) return;
          if (payload.read) {
            item.Created = payload.created;
            item.Accessed = payload.accessed;
            item.ModifiedExact = payload.modified;
          }
          // A negative size means that none was found, and a folder keeps its own value.
          if (payload.size >= 0 && !item.IsFolder) item.Size = payload.size;
        }
      },
      result.payload);
}

// Closes a run on the list's thread. The flags are read and cleared, and reading is switched off,
// before StartKind, which would otherwise only note the request again.
void TFileListReaders::Finish(TFileListReaderKind kind) {
  KindState& state = kinds_[kind];
  if (state.thread.joinable()) state.thread.join();  // it has queued its last result
  state.reading = false;
  const bool again = state.startPending || state.restartPending;
  state.startPending = false;
  state.restartPending = false;
  if (again) {
    StartKind(kind, true);
  } else {
    ReadingOutDone();
  }
}

// Makes results under way worthless: queued ones are passed over by Drain, and running kinds are
// stopped and marked to start again. It does not wait for them; the restart comes when their
// finish is drained.
void TFileListReaders::NewGeneration() {
  ++generation_;
  for (KindState& state : kinds_) {
    if (!state.reading) continue;
    state.restartPending = true;
    state.thread.request_stop();
  }
}

// Positions have shifted and records may be gone, so the remaining entries are collected afresh,
// unless none are left.
void TFileListReaders::AfterItemsRemoved() {
  if (list_ == nullptr) return;
  if (list_->GetFileCount() == 0) {
    ListEmptied();
    return;
  }
  NewGeneration();
}

// The generation stays the same, because results find their record by its number wherever the
// entry now stands. Idle kinds are marked too and go through the whole list at their next start.
void TFileListReaders::EntriesMoved() {
  for (KindState& state : kinds_) {
    state.entriesMoved = true;
    // A running reader keeps its jobs (records stay where they are); entries behind which
    // unread ones now lie are taken up when it is done.
    if (state.reading) state.startPending = true;
  }
}

// Like NewGeneration, but the pending marks are taken away, so stopped readers finish without a
// new run.
void TFileListReaders::ListEmptied() {
  ++generation_;
  for (KindState& state : kinds_) {
    state.startPending = false;
    state.restartPending = false;
    if (state.reading) state.thread.request_stop();
  }
}

// Forgets what was read for the given entries and reads it again. The indexes are reset first,
// then the generation is raised, so that results of running readers cannot settle in between, and
// the start comes last.
void TFileListReaders::RefreshFileProperties(const TIntArray& positions) {
  if (list_ == nullptr) return;
  TFileListView& l = *list_;
  for (const std::int32_t position : positions) {
    if (!l.IsValidIndex(position)) continue;
    TFileListViewItem& item = l.items_[static_cast<std::size_t>(position)];
    const auto reset = [](std::int32_t& index, std::int32_t unread) {
      // Negative values stay, so an entry outside a category remains outside. The value written
      // must be the one CollectJobs treats as missing for that kind.
      if (index >= 0) index = unread;
    };
    reset(item.AudioIndex, kDataIndexNotRead);
    reset(item.VideoIndex, kDataIndexNotRead);
    reset(item.ImageIndex, kDataIndexNotRead);
    reset(item.DocumentIndex, kDataIndexNotRead);
    reset(item.TextIndex, kDataIndexNone);
    reset(item.AttributeIndex, kDataIndexNone);
    reset(item.VolumeIndex, kDataIndexNone);
    reset(item.CheckSumIndex, kDataIndexNone);
    // Size, dates, hidden and read-only from the file system now; a vanished file keeps
    // its facts but for the size.
    if (!l.RefreshItemFacts(position, false)) {
      item.Size = -1;
      // ModifiedExact 0 also makes CollectJobs queue the entry for its dates again.
      item.Created = item.Accessed = item.ModifiedExact = 0;
    }
  }
  NewGeneration();
  Start(true);
}

// Each kind calls this when it ends or finds nothing to read, and it acts once none is reading. A
// single Start may therefore bring several OnReadingOutDone calls, for instance when no kind has
// jobs.
void TFileListReaders::ReadingOutDone() {
  if (!IsReadingIdle()) return;
  // Sorted by a column whose values the readers may have changed: sorted again. The file
  // facts known at adding (name to numbering, path length to the volume's texts) stay put.
  if (list_ != nullptr) {
    const TFileListViewColumnType column = list_->AutoSortColumn;
    const bool factsOfAdding = (column >= flvColName && column <= flvColNumbering) ||
                               (column >= flvColPathLength && column <= flvColVolumeDriveType);
    if (column != flvColNone && !factsOfAdding) list_->AutoSort();
  }
  if (OnReadingOutDone) OnReadingOutDone();
  // The list is tested anew because the callback may have called Detach.
  if (list_ != nullptr && list_->View() != nullptr) list_->View()->Repaint();
}

std::string TFileListReaders::Caption(TFileListReaderKind kind) const {
  if (list_ == nullptr) return {};
  const TFileListViewStrRes& t = list_->StrRes;
  switch (kind) {
    case frkAudio: return t.TxtAudioFiles;
    case frkVideo: return t.TxtVideos;
    case frkText: return t.TxtTextFiles;
    case frkCheckSums: return t.TxtCheckSums;
    case frkImage: return t.TxtImages;
    case frkDocument: return t.TxtDocuments;
    case frkAttributes: return t.TxtAttributes;
    case frkVolume: return t.TxtDataMedium;
    case frkDates: return t.TxtFileDate;
  }
  return {};
}

// Reports progress summed over the kinds still reading, with one record for each of them.
void TFileListReaders::ReportStatus() {
  if (!OnReadingOutStatus) return;
  TFileListViewReadingOutStatusInfoArray records;
  std::int32_t current = 0;
  std::int32_t count = 0;
  for (std::int32_t kind = 0; kind < kFileListReaderKindCount; ++kind) {
    const KindState& state = kinds_[static_cast<std::size_t>(kind)];
    if (!state.reading) continue;
    // The stored position counts from 0, so 3 of 10 is shown as 4. At the end Run stores 10, and
    // the minimum keeps the display from reaching 11.
    const std::int32_t position = std::min(state.position.load(std::memory_order_relaxed) + 1, state.count);
    records.push_back({Caption(static_cast<TFileListReaderKind>(kind)), position, state.count});
    current += position;
    count += state.count;
  }
  if (!records.empty() && count > 0) OnReadingOutStatus(current, count, records);
}

}  // namespace orv
