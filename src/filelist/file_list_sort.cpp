// Sorting the entries by one column kind, the automatic sort, header clicks and moving the
// selected rows by dragging.
//
// Every entry's key is made and adjusted once; a quicksort (middle pivot) orders a
// permutation of the positions, so the entries themselves are moved once at the end.
// Natural comparison is no strict weak ordering, so std::sort is never given it.
#include <algorithm>
#include <chrono>
#include <utility>

#include "core/paths.h"
#include "core/primitives.h"
#include "core/split.h"
#include "filelist/file_list.h"
#include "filelist/file_list_readers.h"
#include "platform/utf8.h"
#include "textproc/folding.h"
#include "textproc/natsort.h"
#include "textproc/search.h"

namespace orv {
namespace {

// Says which of an entry's three key fields counts for the chosen column: SortText, SortInteger or
// SortReal. ComputeSortKeys picks the kind once per sort, and SortColumn then copies and compares
// just that field.
enum KeyKind : std::int32_t { kKeyText, kKeyInteger, kKeyReal };

// The record of an entry, or none. A record that still holds placeholders (not read yet)
// counts as none: the entry sorts with the key of missing data.
template <typename Record>
const Record* SortRecordAt(const std::vector<Record>& records, std::int32_t index) {
  // The negative test has to come before the cast, because -1 as a size_t would be a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= records.size()) return nullptr;
  const Record& record = records[static_cast<std::size_t>(index)];
  // Decided at compile time: record types without a Read member skip the placeholder test, so one
  // template serves both sorts of record.
  if constexpr (requires { record.Read; }) {
    if (!record.Read) return nullptr;
  }
  // The pointer leads into the vector itself and is good only until that vector is resized.
  return &record;
}

// Sorts order[lo..hi] with before(a, b) (positions of entries); recursion takes the smaller
// part, so the depth stays logarithmic.
template <typename Before>
void QuickSort(std::vector<std::int32_t>& order, std::int64_t lo, std::int64_t hi, const Before& before) {
  // Each round partitions the range, recurses into the smaller part and loops on the other. An
  // empty range, such as lo 0 and hi -1, ends at once. For keys 3, 1, 2 the order 0, 1, 2 is split
  // around position 1 (key 1) and becomes 1, 0, 2; the next round works on the last two places and
  // gives 1, 2, 0.
  while (lo < hi) {
    std::int64_t i = lo;
    std::int64_t j = hi;
    // The pivot is a copied entry position, not a place in order, so the swaps below cannot change
    // it. Halving hi - lo instead of adding lo and hi keeps the sum from overflowing.
    const std::int32_t pivot = order[static_cast<std::size_t>(lo + (hi - lo) / 2)];
    // Both scans test their bound before calling before(), so even a comparison that contradicts
    // itself cannot run past lo or hi. They also stop on keys equal to the pivot, which are
    // therefore swapped: equal entries do not keep their order here.
    while (i <= j) {
      while (i < hi && before(order[static_cast<std::size_t>(i)], pivot)) ++i;
      while (j > lo && before(pivot, order[static_cast<std::size_t>(j)])) --j;
      if (i <= j) {
        if (i != j) std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
        // Both ends step inwards after a swap, also when i equals j. Without this, two keys equal
        // to the pivot would be swapped forever.
        ++i;
        --j;
      }
    }
    // The parts left are lo..j and i..hi; whatever lies between them already equals the pivot in
    // rank and needs no more work.
    if (j - lo < hi - i) {
      if (lo < j) QuickSort(order, lo, j, before);
      lo = i;
    } else {
      if (i < hi) QuickSort(order, i, hi, before);
      hi = j;
    }
  }
}

// One step of the SplitMix64 generator: the state advances by a fixed amount and a scrambled copy
// of it is returned. The arithmetic is meant to wrap, which is well defined for unsigned 64-bit
// values. The caller keeps the state between calls, and the same state gives the same sequence.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

// Works in three passes: it picks the key kind for the column, fills that key in each entry, then
// adjusts the keys if they are text. The first switch and the second must agree: a column that
// writes t but is not listed as text would be compared by its integer, which stays 0. Index
// matters just for the custom columns.
void TFileListView::ComputeSortKeys(TFileListViewColumnType column, std::int32_t index, std::int32_t& keyKind) {
  keyKind = kKeyInteger;
  switch (column) {
    case flvColName:
    case flvColExt:
    case flvColType:
    case flvColPath:
    case flvColFolder:
    case flvColVolumeName:
    case flvColVolumeModel:
    case flvColVolumeFileSystem:
    case flvColVolumeInterfaceType:
    case flvColTextFirstChars:
    case flvColImageColorSpace:
    case flvColAudioArtist:
    case flvColAudioTitle:
    case flvColAudioAlbum:
    case flvColAudioTrack:
    case flvColAudioDiscNumber:
    case flvColAudioYear:
    case flvColAudioGenre:
    case flvColAudioComment:
    case flvColDocumentAuthor:
    case flvColDocumentTitle:
    case flvColAttributeLink:
    case flvColCheckSumMD5:
    case flvColCheckSumCRC32:
    case flvColCheckSumCRC32B:
    case flvColCheckSumSHA1:
    case flvColCheckSumSHA2_224:
    case flvColCheckSumSHA2_256:
    case flvColCheckSumSHA2_384:
    case flvColCheckSumSHA2_512:
    case flvColCustomStr:
    case flvColCustomDynamicContent:
      keyKind = kKeyText;
      break;
    case flvColDate:
    case flvColDateModified:
    case flvColDateAccessed:
    case flvColDateCreated:
    case flvColImageAspectRatio:
    case flvColAudioDuration:
    case flvColVideoAspectRatio:
    case flvColVideoDuration:
    case flvColVideoFPS:
    case flvColCombinedAspectRatio:
    case flvColCombinedDuration:
      keyKind = kKeyReal;
      break;
    // Columns not named above keep the integer kind set at the start, so a new text or real column
    // has to be added to the lists above as well.
    default:
      break;
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    TFileListViewItem& item = items_[i];
    // Each lookup gives null when the entry has no such record or it has not been read, and the
    // cases below then choose a substitute key.
    const auto* folder = SortRecordAt(folderInfos_, item.FolderIndex);
    const auto* volume = SortRecordAt(volumeInfos_, item.VolumeIndex);
    const auto* text = SortRecordAt(textInfos_, item.TextIndex);
    const auto* image = SortRecordAt(imageInfos_, item.ImageIndex);
    const auto* audio = SortRecordAt(audioInfos_, item.AudioIndex);
    const auto* video = SortRecordAt(videoInfos_, item.VideoIndex);
    const auto* document = SortRecordAt(documentInfos_, item.DocumentIndex);
    const auto* attributes = SortRecordAt(attributeInfos_, item.AttributeIndex);
    const auto* checkSums = SortRecordAt(checkSumInfos_, item.CheckSumIndex);
    std::string& t = item.SortText;
    std::int64_t& n = item.SortInteger;
    double& r = item.SortReal;
    // The keys are reset for each entry because they persist from the previous sort. SortColumn
    // also moves SortText away, so the string's content is unspecified until it is cleared here.
    t.clear();
    n = 0;
    r = 0;
    switch (column) {
      case flvColName:
        t = item.Name;
        break;
      case flvColExt:
        t = item.Ext;
        break;
      case flvColType:
        // The leading digit puts category 13 behind all other categories in an ascending sort: its
        // key is just "1", while the others start with "0" followed by their name.
        t = item.Category == 13 ? std::string("1") : "0" + GetCategoryName(item.Category, false);
        break;
      case flvColSize:
        n = item.Size;
        break;
      case flvColDate:
        r = item.Modified;
        break;
      case flvColPath:
        t = item.Path;
        break;
      case flvColFolder:
        t = ExtractFolderNameByIndex(item.Path, -1);
        break;
      case flvColNumbering:
        // All entries get the same key, so this column by itself expresses no order; with
        // SortStable on, the present order stays as it is.
        n = 0;
        break;
      case flvColFileCountDirect:
        n = folder ? folder->FileCountDirect : 0;
        break;
      case flvColFolderCountDirect:
        n = folder ? folder->FolderCountDirect : 0;
        break;
      case flvColFileCountAll:
        n = folder ? folder->FileCountAll : 0;
        break;
      case flvColFolderCountAll:
        n = folder ? folder->FolderCountAll : 0;
        break;
      case flvColFolderDeepness:
        n = folder ? folder->FolderDeepness : 0;
        break;
      case flvColFolderSizeDirect:
        n = folder ? folder->FolderSizeDirect : 0;
        break;
      case flvColPathLength:
        n = item.PathLength;
        break;
      case flvColFolderLevel:
        n = item.PathLevel;
        break;
      case flvColVolumeName:
        t = volume ? volume->VolumeName : std::string();
        break;
      case flvColVolumeModel:
        t = volume ? volume->Model : std::string();
        break;
      case flvColVolumeFileSystem:
        t = volume ? volume->FileSystem : std::string();
        break;
      case flvColVolumeInterfaceType:
        t = volume ? volume->InterfaceType : std::string();
        break;
      case flvColVolumeDriveType:
        n = volume ? volume->DriveType : 0;
        break;
      case flvColVolumeCapacity:
        n = volume ? static_cast<std::int64_t>(volume->StorageCapacity) : 0;
        break;
      case flvColVolumeFreeSpace:
        n = volume ? static_cast<std::int64_t>(volume->SpaceAvailable) : 0;
        break;
      case flvColVolumeUsedSpace:
        n = volume ? static_cast<std::int64_t>(volume->SpaceConsumed) : 0;
        break;
      case flvColDateModified:
        r = item.ModifiedExact;
        break;
      case flvColDateAccessed:
        r = item.Accessed;
        break;
      case flvColDateCreated:
        r = item.Created;
        break;
      case flvColTextEncoding:
        // Missing data gets -1 here, not 0, so entries without a text record stay apart from those
        // whose value really is 0 and come first when ascending.
        n = text ? text->Encoding : -1;
        break;
      case flvColTextBOM:
        // Three ranks: -1 for no record, 0 for no BOM, 1 for a BOM.
        n = text ? (text->BOM ? 1 : 0) : -1;
        break;
      case flvColTextEncodingWithBOM:
        // The encoding leads and the BOM breaks the tie: encoding 3 gives 30 without and 31 with a
        // BOM, and encoding 4 starts at 40. The widening to 64 bits comes before the
        // multiplication, so that cannot overflow.
        n = text ? std::int64_t{text->Encoding} * 10 + (text->BOM ? 1 : 0) : -1;
        break;
      case flvColTextLineBreakType:
        n = text ? text->LineBreak : -1;
        break;
      case flvColTextLineCount:
        n = text ? text->Lines : -1;
        break;
      case flvColTextCharCount:
        n = text ? text->Chars : -1;
        break;
      case flvColTextWordCount:
        n = text ? text->Words : -1;
        break;
      case flvColTextFirstChars:
        if (text != nullptr) t = FileListFirstCharsText(text->FirstChars);
        break;
      case flvColImageWidth:
        n = image ? image->Width : -1;
        break;
      case flvColImageHeight:
        n = image ? image->Height : -1;
        break;
      case flvColImageColorDepth:
        n = image ? image->ColorDepth : -1;
        break;
      case flvColImageResHoriz:
        n = image ? image->ResolutionX : -1;
        break;
      case flvColImageResVert:
        n = image ? image->ResolutionY : -1;
        break;
      case flvColImageImgCount:
        n = image ? image->ImageCount : -1;
        break;
      case flvColImageAspectRatio:
        r = image ? image->AspectRatio : 0;
        break;
      case flvColImageColorSpace:
        t = image ? image->ColorSpace : std::string();
        break;
      case flvColAudioArtist:
        t = audio ? audio->Artist : std::string();
        break;
      case flvColAudioTitle:
        t = audio ? audio->Title : std::string();
        break;
      case flvColAudioAlbum:
        t = audio ? audio->Album : std::string();
        break;
      case flvColAudioTrack:
        t = audio ? audio->Track : std::string();
        break;
      case flvColAudioDiscNumber:
        t = audio ? audio->DiscNumber : std::string();
        break;
      case flvColAudioYear:
        t = audio ? audio->Year : std::string();
        break;
      case flvColAudioGenre:
        t = audio ? audio->Genre : std::string();
        break;
      case flvColAudioComment:
        t = audio ? audio->Comment : std::string();
        break;
      case flvColAudioDuration:
        r = audio ? audio->DurationExact : 0;
        break;
      case flvColAudioSampleRate:
        n = audio ? audio->SampleRate : 0;
        break;
      case flvColAudioBitRate:
        n = audio ? audio->BitRate : 0;
        break;
      case flvColAudioBitDepth:
        n = audio ? audio->BitDepth : 0;
        break;
      case flvColAudioChannels:
        n = audio ? audio->ChannelCount : -1;
        break;
      case flvColVideoWidth:
        n = video ? video->Width : -1;
        break;
      case flvColVideoHeight:
        n = video ? video->Height : -1;
        break;
      case flvColVideoAspectRatio:
        r = video ? video->AspectRatioFactor : 0;
        break;
      case flvColVideoDuration:
        r = video ? video->DurationExact : 0;
        break;
      case flvColVideoFPS:
        r = video ? video->FramesPerSecond : 0;
        break;
      case flvColVideoBitrate:
        n = video ? video->Bitrate : 0;
        break;
      case flvColDocumentAuthor:
        t = document ? document->MetaAuthor : std::string();
        break;
      case flvColDocumentTitle:
        t = document ? document->MetaTitle : std::string();
        break;
      case flvColDocumentPageCount:
        n = document ? document->PageCount : -1;
        break;
      case flvColAttributeHidden:
        n = item.Hidden ? 1 : 0;
        break;
      case flvColAttributeReadOnly:
        n = item.ReadOnly ? 1 : 0;
        break;
      case flvColAttributeRating:
        n = attributes ? attributes->Rating : -1;
        break;
      case flvColAttributeLink:
        t = attributes ? attributes->Link : std::string();
        break;
      case flvColCheckSumMD5:
      case flvColCheckSumCRC32:
      case flvColCheckSumCRC32B:
      case flvColCheckSumSHA1:
      case flvColCheckSumSHA2_224:
      case flvColCheckSumSHA2_256:
      case flvColCheckSumSHA2_384:
      case flvColCheckSumSHA2_512:
        // The distance from the MD5 column is the index into Digests, so the eight checksum
        // columns must stay consecutive in the enum and in the same order as the digests.
        if (checkSums != nullptr) t = checkSums->Digests[column - flvColCheckSumMD5];
        break;
      case flvColCombinedWidth:
        // An image record wins over a video record. An image record that has not been read counts
        // as null, so the video's width is used in that case.
        n = image ? image->Width : video ? video->Width : -1;
        break;
      case flvColCombinedHeight:
        n = image ? image->Height : video ? video->Height : -1;
        break;
      case flvColCombinedAspectRatio:
        r = image ? image->AspectRatio : video ? video->AspectRatioFactor : 0;
        break;
      case flvColCombinedDuration:
        r = audio ? audio->DurationExact : video ? video->DurationExact : 0;
        break;
      case flvColStatus:
        n = item.Status;
        break;
      case flvColCustomStr:
        // Entries may carry fewer custom values than there are columns; those without one keep the
        // empty key.
        if (index >= 0 && static_cast<std::size_t>(index) < item.CustomStrColumns.size()) {
          t = item.CustomStrColumns[static_cast<std::size_t>(index)];
        }
        break;
      case flvColCustomInt:
        if (index >= 0 && static_cast<std::size_t>(index) < item.CustomIntColumns.size()) {
          n = item.CustomIntColumns[static_cast<std::size_t>(index)];
        }
        break;
      case flvColCustomDynamicContent:
        // Called once per entry while items_ is being walked, with the entry's position from
        // before the sort. Both item and t refer into items_, so a handler must not add or remove
        // entries here.
        if (OnFetchDynamicColumnContent) {
          std::int32_t id = item.ID;
          OnFetchDynamicColumnContent(*this, static_cast<std::int32_t>(i), index, item.Path, id, t);
        } else {
          t = "?";
        }
        break;
      default:
        break;
    }
  }
  // Integer and real keys are complete at this point; everything below concerns text alone.
  if (keyKind != kKeyText) return;
  // The text adjustments, in their fixed order.
  const bool upper = (SortTextAdjustments & flvSortTextAdjustmentIgnoreCase) != 0 && SortType != flvSortTypeSystem;
  TStrArray spaceChars;
  if ((SortTextAdjustments & flvSortTextAdjustmentUseSpaceChars) != 0 && !SortSpaceChars.empty()) {
    (void)SplitCharacters(spaceChars, SortSpaceChars, true);
  }
  TStrArray words;
  // The words become search patterns once, before the loop over the entries, as they are the same
  // for all keys.
  if ((SortTextAdjustments & flvSortTextAdjustmentUseIgnorableWords) != 0 && !SortIgnorableWords.empty()) {
    TStrArray split;
    (void)SplitString(split, " ", SortIgnorableWords);
    for (const std::string& word : split) {
      // The added space makes a pattern match a whole word's end: "the " is found in "the wall"
      // but not in "theory". Empty pieces, as from two spaces in a row, are skipped because they
      // would turn into a pattern of one space and match every gap.
      if (!word.empty()) words.push_back(word + " ");
    }
  }
  // The order of the steps matters. Umlauts get their alternative spelling before RemoveDiacritics
  // can reduce them to bare letters. Space characters are replaced before the words are looked
  // for, so with "_" as a space character "the_wall" becomes "the wall" and the pattern "the " can
  // match.
  for (TFileListViewItem& item : items_) {
    std::string& t = item.SortText;
    // Case is folded into the key except for the system sort type, which passes the ignore-case
    // setting to NaturalCompare in SortColumn instead.
    if (upper) t = utf8::UpperCase(t);
    if ((SortTextAdjustments & flvSortTextAdjustmentUmlautsToAlternative) != 0) t = ReplaceUmlauts(t, true);
    if ((SortTextAdjustments & flvSortTextAdjustmentIgnoreDiacritics) != 0) t = RemoveDiacritics(t);
    for (const std::string& c : spaceChars) {
      if (!c.empty() && t.find(c) != std::string::npos) t = ReplaceAll(t, c, " ");
    }
    for (const std::string& word : words) {
      // A key shorter than the pattern cannot contain it, so the search is spared; a key that is
      // just "the" therefore stays whole.
      if (t.size() >= word.size()) t = ReplaceTextCore(t, word, "", false, false, true, false, true);
    }
  }
}

// Builds a permutation in order, where order[new place] is the old position, and moves the entries
// by it only at the end. That same permutation then corrects recentlyAdded_ and is handed to the
// view. With fewer than two entries, no column or a veto from OnSortColumn, it returns with the
// order untouched and without calling OnSortingDone.
void TFileListView::SortColumn(TFileListViewColumnType column, std::int32_t index, bool down) {
  if (items_.size() < 2 || column == flvColNone) return;
  if (OnSortColumn) {
    bool canSort = true;
    OnSortColumn(*this, column, index, down, canSort);
    if (!canSort) return;
  }
  // The count is read after the handler has run, so the permutation fits the entries as they are
  // now.
  const std::size_t count = items_.size();
  std::vector<std::int32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::int32_t>(i);
  // A random sort ignores the column's values and the direction, though the column must still not
  // be flvColNone. SortStable has no effect on it either.
  if (SortType == flvSortTypeRandom) {
    if (!randomSeeded_) {
      // The object's address is mixed in so that two lists seeded at the same clock tick still
      // shuffle differently. Seeding happens once; later shuffles continue the sequence.
      randomState_ = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     reinterpret_cast<std::uintptr_t>(this);
      randomSeeded_ = true;
    }
    // The random keys are drawn before sorting, so comparing the same two entries again gives the
    // same answer. They range from 0 to 999999 and can repeat.
    for (TFileListViewItem& item : items_) item.RandomKey = static_cast<std::int32_t>(SplitMix(randomState_) % 1000000);
    // The cast to a signed type comes before the subtraction, so a count of 0 gives -1, an empty
    // range, and not a huge number.
    QuickSort(order, 0, static_cast<std::int64_t>(count) - 1, [this](std::int32_t a, std::int32_t b) {
      return items_[static_cast<std::size_t>(a)].RandomKey < items_[static_cast<std::size_t>(b)].RandomKey;
    });
  } else {
    std::int32_t keyKind = kKeyText;
    ComputeSortKeys(column, index, keyKind);
    const TFileListViewSortType type = SortType;
    const bool systemIgnoreCase = (SortTextAdjustments & flvSortTextAdjustmentIgnoreCase) != 0;
    // The keys in compact arrays, so that comparing does not walk the large entry records.
    std::vector<std::int64_t> integers;
    std::vector<double> reals;
    std::vector<std::string> texts;
    if (keyKind == kKeyInteger) integers.reserve(count);
    if (keyKind == kKeyReal) reals.reserve(count);
    if (keyKind == kKeyText) texts.reserve(count);
    for (TFileListViewItem& item : items_) {
      if (keyKind == kKeyInteger) integers.push_back(item.SortInteger);
      if (keyKind == kKeyReal) reals.push_back(item.SortReal);
      // The text is moved out, not copied, which leaves SortText unusable until ComputeSortKeys
      // fills it again.
      if (keyKind == kKeyText) texts.push_back(std::move(item.SortText));
    }
    auto compare = [&](std::size_t a, std::size_t b) -> int {
      if (keyKind == kKeyInteger) return integers[a] < integers[b] ? -1 : integers[a] > integers[b] ? 1 : 0;
      if (keyKind == kKeyReal) return reals[a] < reals[b] ? -1 : reals[a] > reals[b] ? 1 : 0;
      switch (type) {
        case flvSortTypeAlphabetical:
          // Plain byte order, in which "file10" comes before "file9" because '1' is less than '9'.
          return texts[a] < texts[b] ? -1 : texts[a] == texts[b] ? 0 : 1;
        case flvSortTypeSystem:
          return NaturalCompare(texts[a], texts[b], true, systemIgnoreCase);
        default:
          return NaturalCompare(texts[a], texts[b], false, false);
      }
    };
    auto before = [&](std::int32_t a, std::int32_t b) {
      const int c = compare(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
      // Descending tests c > 0 and does not negate the ascending answer. Negating would make equal
      // keys come before each other, and an entry before itself, which QuickSort's scans cannot
      // work with.
      return down ? c > 0 : c < 0;
    };
    QuickSort(order, 0, static_cast<std::int64_t>(count) - 1, before);
    // QuickSort swaps equal keys: two entries with the same key go from 0, 1 to 1, 0. This pass
    // undoes that within each run, for descending sorts too.
    if (SortStable) {
      // Runs of equal keys take back their previous order (the position is the old index).
      auto same = [&](std::int32_t a, std::int32_t b) {
        const auto x = static_cast<std::size_t>(a);
        const auto y = static_cast<std::size_t>(b);
        if (keyKind == kKeyInteger) return integers[x] == integers[y];
        if (keyKind == kKeyReal) return reals[x] == reals[y];
        return texts[x] == texts[y];
      };
      std::size_t start = 0;
      // The loop goes one past the last entry so that the final run is closed as well. With keys
      // 5, 5, 7 and order 1, 0, 2, the run ends at i = 2 and its two positions are sorted to 0, 1;
      // i = 3 closes the single 7.
      for (std::size_t i = 1; i <= count; ++i) {
        if (i < count && same(order[start], order[i])) continue;
        if (i - start > 1)
          std::sort(order.begin() + static_cast<std::ptrdiff_t>(start), order.begin() + static_cast<std::ptrdiff_t>(i));
        start = i;
      }
    }
  }
  // The entries move along the cycles of the permutation, in place: a second array of
  // records would cost more in fresh memory than the sort itself.
  std::vector<bool> placed(count, false);
  // With entries A, B, C and order 2, 0, 1, A is held, C goes to place 0, B to place 2, and the
  // cycle closes by putting A in place 1, giving C, A, B. Each cycle needs one spare record.
  for (std::size_t start = 0; start < count; ++start) {
    // Entries already in their place are skipped, as are those moved as part of an earlier cycle;
    // following a cycle twice would shuffle it again.
    if (placed[start] || static_cast<std::size_t>(order[start]) == start) continue;
    TFileListViewItem held = std::move(items_[start]);
    std::size_t at = start;
    for (;;) {
      const auto from = static_cast<std::size_t>(order[at]);
      placed[at] = true;
      // The source would be the start of the cycle, whose place has already been overwritten, so
      // the held record is used.
      if (from == start) {
        items_[at] = std::move(held);
        break;
      }
      items_[at] = std::move(items_[from]);
      at = from;
    }
  }
  if (!recentlyAdded_.empty()) {
    // The entries added since the last FinishAdding keep being named, at their new places.
    std::vector<std::int32_t> newPosition(count);
    // This is the inverse of order: it maps an old position to the new one. Order 2, 0, 1 gives 1,
    // 2, 0.
    for (std::size_t i = 0; i < count; ++i)
      newPosition[static_cast<std::size_t>(order[i])] = static_cast<std::int32_t>(i);
    for (std::int32_t& position : recentlyAdded_) {
      if (position >= 0 && static_cast<std::size_t>(position) < count)
        position = newPosition[static_cast<std::size_t>(position)];
    }
  }
  // Unread entries may now lie in front of read ones: the next reading starts at the top.
  if (readers_ != nullptr) readers_->EntriesMoved();
  if (view_ != nullptr) {
    // The view gets the permutation from new place to old position, and only once items_ is
    // already in the new order.
    view_->EntriesReordered(order);
    view_->Repaint();
  }
  if (OnSortingDone) OnSortingDone(*this);
}

// Repeats the configured sort through SortColumn, so the veto and the callbacks there apply here
// too. It does nothing while AutoSortColumn is flvColNone.
void TFileListView::AutoSort() {
  if (AutoSortColumn == flvColNone) return;
  SortColumn(AutoSortColumn, AutoSortIndex, AutoSortOrder == soDescending);
}

// Translates the displayed place of a header into a column kind and index, then sorts by it. The
// selection is cleared before the rows change places.
void TFileListView::ColumnClick(std::int32_t place) {
  std::int32_t kind = flvColNone;
  std::int32_t index = 0;
  if (!AllowSortingColumnHeaders || !GetDisplayColumnKind(place, kind, index) || kind == flvColNone) return;
  if (view_ != nullptr) view_->ClearSelection();
  SortColumn(static_cast<TFileListViewColumnType>(kind), index, !headerAscending_);
  // The direction flips after every accepted click, so clicks alternate between ascending and
  // descending. One flag serves all headers: a click on a different column takes the next
  // direction and does not start afresh.
  headerAscending_ = !headerAscending_;
}

// Splits the entries into selected and unselected ones, both in their present order, and puts the
// selected ones back as one block near targetRow. A target below 0 or past the last row means the
// end of the list. Returns true only if rows were moved. Rows are used directly as positions in
// items_, so GetFileCount has to match its size: entries the loop does not reach would be lost
// when items_ is replaced.
bool TFileListView::MoveSelectedRows(std::int64_t targetRow) {
  if (!AllowItemRearranging || view_ == nullptr || items_.empty()) return false;
  const std::int64_t count = GetFileCount();
  const bool toEnd = targetRow < 0 || targetRow >= count;
  // Dropped onto its own selection: the rows stay where they are.
  if (!toEnd && view_->IsRowSelected(targetRow)) return false;
  TFileListViewItems moved;
  TFileListViewItems kept;
  kept.reserve(items_.size());
  std::int64_t movedBefore = 0;
  for (std::int64_t row = 0; row < count; ++row) {
    TFileListViewItem& item = items_[static_cast<std::size_t>(row)];
    if (view_->IsRowSelected(row)) {
      moved.push_back(std::move(item));
      // Counts the selected rows above the target, since taking them out shifts the target up by
      // that many places.
      if (row < targetRow) ++movedBefore;
    } else {
      kept.push_back(std::move(item));
    }
  }
  // The loop has already moved all entries into kept, so they must be moved back before leaving;
  // otherwise items_ would be left with emptied records.
  if (moved.empty()) {
    for (std::size_t i = 0; i < kept.size(); ++i) items_[i] = std::move(kept[i]);
    return false;
  }
  std::size_t insertAt = kept.size();
  // With nothing selected above the target, the block goes in front of it: in A B C D E, dragging
  // D to row 1 gives A D B C E. Otherwise it goes behind it: dragging A to row 2 gives 2 - 1 + 1 =
  // 2 in B C D E, so B C A D E. A single dragged row thus ends up at the target row both ways.
  if (!toEnd) insertAt = static_cast<std::size_t>(movedBefore == 0 ? targetRow : targetRow - movedBefore + 1);
  insertAt = std::min(insertAt, kept.size());
  kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(moved.begin()),
              std::make_move_iterator(moved.end()));
  items_ = std::move(kept);
  // These are positions in the old order, and no permutation exists here to translate them as
  // SortColumn does, so they are dropped.
  recentlyAdded_.clear();
  if (readers_ != nullptr) readers_->EntriesMoved();
  // The selection is asked for by row, and those rows now hold other entries.
  view_->ClearSelection();
  RefreshItemCount();
  if (view_ != nullptr) view_->Repaint();
  if (OnRearrangingDone) OnRearrangingDone(*this);
  return true;
}

}  // namespace orv
