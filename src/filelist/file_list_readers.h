// The property readers of a file list: one background thread per property kind reads the
// facts of the listed files (text facts, exact dates and sizes, checksums, and the kinds
// of TFileListPropertyReaders) and queues its results; the owner's thread drains the queue
// in batches and only then are the list's records written.
//
// Every queued result carries the generation of the list's data it was read for. Removing
// entries, emptying the list and refreshing entries start a new generation: the running
// readers stop, their queued results are dropped when drained, and the kinds start again
// from the first entry. A checksum that cannot be computed settles its slot (empty digest,
// marked failed) until the entry is refreshed.
//
// Lifetime: made for one list (and attached to it) after the list; destroying either
// stops every reader and waits for it. Threads: every call on the list's thread except
// OnResultsQueued, which a reader thread calls. No exception leaves a reader thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>

#include "filelist/file_list.h"

namespace orv {

enum TFileListReaderKind : std::int32_t {
  frkAudio,
  frkVideo,
  frkText,
  frkCheckSums,
  frkImage,
  frkDocument,
  frkAttributes,
  frkVolume,
  frkDates,
};
inline constexpr std::int32_t kFileListReaderKindCount = 9;

struct TFileListViewReadingOutStatusInfoRec {
  std::string Caption;
  std::int32_t FileCurrent = 0;
  std::int32_t FileCount = 0;
};
using TFileListViewReadingOutStatusInfoArray = std::vector<TFileListViewReadingOutStatusInfoRec>;

class TFileListReaders {
 public:
  explicit TFileListReaders(TFileListView& list);
  ~TFileListReaders();
  TFileListReaders(const TFileListReaders&) = delete;
  TFileListReaders& operator=(const TFileListReaders&) = delete;

  // Starts every switched-on kind (restart: from the first entry, else after the last
  // entry whose facts are read).
  void Start(bool restart);
  void StartKind(TFileListReaderKind kind, bool restart);
  void StartCheckSums(bool restart) { StartKind(frkCheckSums, restart); }
  // Starts the switched-on kinds among these reading bits (TFileListViewReadKind).
  void StartKinds(std::uint32_t reads, bool restart);
  // Reads every missing or unread record of the switched-on kinds among these bits now, on
  // this thread (UseThreads off), then ends as a finished reading does (ReadingOutDone).
  void ReadAtOnce(std::uint32_t reads);

  // Writes up to maxResults queued results into the list; the number taken from the queue.
  std::size_t Drain(std::size_t maxResults = SIZE_MAX);
  // Results wait in the queue.
  bool HasQueued() const;
  bool IsReadingIdle() const noexcept;
  bool IsReading(TFileListReaderKind kind) const noexcept { return kinds_[kind].reading; }
  std::uint64_t Generation() const noexcept { return generation_; }

  // Entries were removed (some remain): a new generation; running kinds start again.
  void AfterItemsRemoved();
  // The entries changed places (a sort, rows dragged): the next start of every kind
  // considers all entries, and a running kind starts again from the first one when done.
  void EntriesMoved();
  // The list was emptied: a new generation; nothing starts again.
  void ListEmptied();
  // Reads the facts of the entries at these positions anew: only their records are reset
  // (others keep theirs); a new generation, and the kinds start again.
  void RefreshFileProperties(const TIntArray& positions);
  // Stops every reader, waits for them and forgets the list (the list is going).
  void Detach();

  // Called on a reader thread when the queue was empty and holds a result now (a view
  // posts a drain to its own thread).
  std::function<void()> OnResultsQueued;
  // Every kind has finished. The list was sorted again just before when its automatic sort
  // column shows facts the readers deliver (any kind but name to numbering and path length
  // to the volume's drive type).
  std::function<void()> OnReadingOutDone;
  std::function<void(std::int32_t fileCurrent, std::int32_t fileCount, const TFileListViewReadingOutStatusInfoArray&)>
      OnReadingOutStatus;
  // The caption of a kind in status reports: the list's text of it (StrRes, in the list's
  // language): TxtAudioFiles, TxtVideos, TxtTextFiles, TxtCheckSums, TxtImages,
  // TxtDocuments, TxtAttributes, TxtDataMedium, TxtFileDate.
  std::string Caption(TFileListReaderKind kind) const;

 private:
  struct Job {
    std::string path;
    std::int32_t dataIndex = 0;
    std::int64_t size = 0;
    std::array<bool, 8> slots{};  // checksums to compute
  };
  struct CheckSumResult {
    std::array<std::string, 8> digests;
    std::array<bool, 8> slots{};
  };
  struct DatesResult {
    TDateTime created = 0, accessed = 0, modified = 0;
    std::int64_t size = -1;
    bool read = false;
  };
  struct Finished {};
  using Payload = std::variant<Finished, TFileListViewTextInfo, TFileListViewAudioInfo, TFileListViewVideoInfo,
                               TFileListViewImageInfo, TFileListViewDocumentInfo, TFileListViewAttributeInfo,
                               TFileListViewVolumeInfo, CheckSumResult, DatesResult>;
  struct Result {
    TFileListReaderKind kind;
    std::uint64_t generation;
    std::int32_t dataIndex;
    std::string path;
    Payload payload;
  };
  struct KindState {
    bool reading = false;
    bool startPending = false;
    bool restartPending = false;
    bool entriesMoved = false;  // the next start considers every entry
    std::jthread thread;
    std::atomic<std::int32_t> position{0};
    std::int32_t count = 0;
  };

  std::vector<Job> CollectJobs(TFileListReaderKind kind, bool restart);
  std::vector<Job> CollectCheckSumJobs(bool restart, std::array<std::int32_t, 8>& ids);
  using ReadFn = std::function<Payload(const Job& job)>;
  ReadFn MakeReader(TFileListReaderKind kind);
  void Run(TFileListReaderKind kind, std::uint64_t generation, std::vector<Job> jobs, ReadFn read,
           std::stop_token stop);
  static Payload Failed(TFileListReaderKind kind, const Job& job);
  void Push(Result result);
  void Apply(Result& result);
  void Finish(TFileListReaderKind kind);
  void NewGeneration();
  void ReadingOutDone();
  void ReportStatus();
  bool KindSwitchedOn(TFileListReaderKind kind) const noexcept;
  // The reading bit of a kind (TFileListViewReadKind).
  static std::uint32_t ReadBitOf(TFileListReaderKind kind) noexcept;
  // The kind's record at the index exists and is read.
  bool RecordRead(TFileListReaderKind kind, std::int32_t index) const noexcept;

  TFileListView* list_;
  std::uint64_t generation_ = 1;
  std::array<KindState, kFileListReaderKindCount> kinds_;
  mutable std::mutex mutex_;
  std::deque<Result> queue_;
};

}  // namespace orv
