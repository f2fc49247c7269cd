// Reference placeholders of the conversion job: pieces "%ref:COMMANDS%" of a parameter text
// that are replaced by what their command pipeline computes (a line, word, cell or element
// text of the converted document, the text of a reference file, a match group), and the
// cache of reference files that the command "file" reads.
//
// The pipelines themselves run in the job (TMorvelObj::ExpandReferences and its companions);
// this header holds what they keep between calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

struct TMorvelReferenceEntry {
  std::string FileName;  // as the command named it
  std::string Text;      // the whole file, decoded to UTF-8
};

// Reference files read so far, each once, in the order of first use. Only regular files
// up to the codec's load limit are read (a FIFO or device gives the empty text without
// being opened); the cached texts together stay within MaxCachedBytes: a file that does not
// fit any more is read on every request instead. Names are compared byte for byte and
// resolved against the process's current folder. One thread at a time.
class TMorvelReferenceManager {
 public:
  std::vector<TMorvelReferenceEntry> Entries;
  std::int64_t MaxCachedBytes = std::int64_t{256} << 20;

  // Index of the entry of that name, -1 when none.
  std::int32_t IndexOf(std::string_view fileName) const;
  // Reads the file and appends its entry; -1 (nothing stored) when it is no readable regular
  // file or does not fit the cache.
  std::int32_t Add(std::string_view fileName);
  // The file's text, read on first use; empty when it cannot be read.
  std::string GetReferenceText(std::string_view fileName);
  // Number of files read from disk (cached or not).
  std::int64_t ReadCount() const noexcept { return reads_; }

 private:
  // Reads a regular file within the load limit; false when there is none.
  bool ReadFile(std::string_view fileName, std::string& text);
  std::unordered_map<std::string, std::int32_t> index_;
  std::int64_t cachedBytes_ = 0;
  std::int64_t reads_ = 0;
};

// One block of replace settings of the job's edit handlers.
struct TEditReplaceSettings {
  std::string SearchFor;
  std::string ReplaceWith;
  bool CaseSensitive = true;
  bool IgnoreDiacritics = false;
  bool WholeWordsFront = false;
  bool WholeWordsBack = false;
  bool RegEx = false;
  bool CodePointsSearch = false;
  bool CodePointsReplace = false;
  bool MatchStart = false;
  bool MatchEnd = false;
  bool MatchAll = false;
};

// Whether a replacement template holds a match placeholder ("%ref:regmatch=$..." or a later
// ">regmatch=$" in a placeholder) and is long enough to be one.
bool IsRegMatchTemplate(std::string_view tmpl) noexcept;

}  // namespace orv
