// The text property filter of a file search: the encoding detected for a file, whether it
// starts with a byte order mark, and its line-break type.
//
// Filter texts: encodings as code page names or aliases joined by ",", "/", ";" or "|"
// ("utf8", "utf-8, utf-16le"); byte order mark "1" (must have one) or "0" (must not);
// line breaks as keywords joined the same way ("crlf", "lf|cr", "system" meaning LF,
// "binary" for files that are not text). "all" or an empty text switches a criterion off;
// pieces that name nothing are dropped, and a criterion left without pieces is off.
// Testing a file reads it, so callers skip the test while AllowAllFiles is on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// The keyword of a single line-break id in a filter text: "auto", "keep", "system",
// "binary", "rnl", "nochar", "tab", "lf", "vt", "ff", "cr", "nl", "gs", "rs", "us",
// "lf_ebcdic", "nel", "eol", "crlf", "ls", "ps"; "unknown" for any other id.
std::string TextFilterLineBreakKeyword(std::int32_t lineBreak);

// The pieces of an encoding or line-break list as the filter cuts it (at "," "/" ";" "|"),
// trimmed, blank pieces left out: what a list given by the user must name.
TStrArray TextFilterListPieces(std::string_view text);

// Owned by the file list and by each file finder; one thread.
class TTextFileFilterObj {
 public:
  // Modes of the encoding and line-break criteria.
  enum ListMode : std::int32_t {
    kOff = 0,   // not filtered
    kOne = 1,   // equal to one id
    kList = 2,  // one of a list of ids
  };
  // Modes of the byte-order-mark criterion.
  enum BomMode : std::int32_t {
    kBomOff = 0,
    kBomRequired = 1,   // the file must start with a byte order mark
    kBomForbidden = 2,  // it must not
  };

  // The texts are the stored ones RestoreStored re-applies.
  TTextFileFilterObj(std::string_view encoding = {}, std::string_view bom = {}, std::string_view lineBreak = {});

  // Derives all three criteria anew; true.
  bool SetFilters(std::string_view encoding, std::string_view bom, std::string_view lineBreak);
  // A changed text runs SetFilters with the three current texts.
  void SetFilterStrEncoding(std::string_view text);
  void SetFilterStrBOM(std::string_view text);
  void SetFilterStrLineBreakType(std::string_view text);
  void Assign(const TTextFileFilterObj& other);
  void RestoreStored();

  // "all" when off; the canonical name for one encoding ("UTF-8"), the keyword for one line
  // break, else the texts as given.
  const std::string& FilterStrEncoding() const { return encodingText_; }
  const std::string& FilterStrBOM() const { return bomText_; }
  const std::string& FilterStrLineBreakType() const { return lineBreakText_; }
  bool AllowAllFiles() const { return allowAllFiles_; }
  void SetAllowAllFiles(bool value) { allowAllFiles_ = value; }
  // 0 when AllowAllFiles, else the number of active criteria.
  std::int32_t GetFilterCount() const;

  ListMode EncodingMode() const { return encodingMode_; }
  std::int32_t CodePageId() const { return codePageId_; }
  const TIntArray& CodePageIds() const { return codePageIds_; }
  BomMode BOMMode() const { return bomMode_; }
  ListMode LineBreakMode() const { return lineBreakMode_; }
  std::int32_t LineBreakId() const { return lineBreakId_; }
  const TIntArray& LineBreakIds() const { return lineBreakIds_; }

  // Reads the file's text properties (TTextInfo, without counting) and tests them; true
  // without reading while AllowAllFiles is on. A file that cannot be read, and anything that
  // is no regular file (a FIFO is never opened), fails.
  [[nodiscard]] bool IsFileAllowed(std::string_view path) const;
  // The test on properties already known: encoding (a code page id, 6 for binary files),
  // byte order mark, line-break id (5 for binary files).
  [[nodiscard]] bool ArePropertiesAllowed(std::int32_t encoding, bool bom, std::int32_t lineBreak) const;

 private:
  void Reset();

  std::string encodingText_ = "all";
  std::string bomText_ = "all";
  std::string lineBreakText_ = "all";
  std::string storedEncoding_, storedBom_, storedLineBreak_;
  bool allowAllFiles_ = true;
  ListMode encodingMode_ = kOff;
  std::int32_t codePageId_ = 0;
  TIntArray codePageIds_;
  BomMode bomMode_ = kBomOff;
  ListMode lineBreakMode_ = kOff;
  std::int32_t lineBreakId_ = 0;
  TIntArray lineBreakIds_;
};

}  // namespace orv
