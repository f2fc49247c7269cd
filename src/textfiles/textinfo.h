// Statistics of one text file: its encoding and byte order mark, its line-break type and,
// on request, its numbers of lines, characters and words and its first characters; with the
// template placeholders through which the batch "info" command prints them.
//
// One object per file, owned and used by one thread (the file list creates one per file in
// its reader thread). Reading never throws: a file that cannot be read gives false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "textfiles/linebreaks.h"

namespace orv {

class TTextInfo {
 public:
  // The statistics cleared; a non-empty file name is read at once (ReadFile).
  explicit TTextInfo(std::string_view fileName = {}, bool readOutStats = false);

  // Detected code page of the file; 6 when the file is not text.
  std::int32_t Encoding() const noexcept { return encoding_; }
  // Line-break type found in the text; 5 when the file is not text.
  LineBreakId LineBreak() const noexcept { return lineBreak_; }
  // The file last read.
  const std::string& FileName() const noexcept { return fileName_; }
  // Counted only with ReadOutStats: lines (0 for an empty text, else 1 + the line breaks of
  // the detected kind), characters (UTF-8 sequences, every other byte one) and words
  // (CountDelimitedWords).
  std::int64_t Lines() const noexcept { return lines_; }
  std::int64_t Chars() const noexcept { return chars_; }
  std::int64_t Words() const noexcept { return words_; }
  bool ReadOutStats() const noexcept { return readOutStats_; }
  void SetReadOutStats(bool value) noexcept { readOutStats_ = value; }
  // The file begins with a byte order mark.
  bool BOM() const noexcept { return bom_; }
  // Free value for the owner.
  std::int32_t Tag() const noexcept { return tag_; }
  void SetTag(std::int32_t value) noexcept { tag_ = value; }
  // The first 150 characters, without bytes up to 32 at both ends (only with ReadOutStats).
  const std::string& FirstChars() const noexcept { return firstChars_; }

  // The short display name of the encoding ("UTF-8", "WINDOWS-1252").
  std::string EncodingAsStr() const;
  // The plain display name of the line break ("CRLF - Windows, ...", "UNKOWN").
  std::string LineBreakAsStr() const;
  // The keyword of the line break ("crlf", "binary", "unknown").
  std::string LineBreakAsISOStr() const;

  // The code page ReadFile reads with: kCodePageAuto (the default) detects it; a page given
  // (as a conversion reads with it) is the file's encoding, with a byte order mark only
  // where the file begins with that page's own, and decides whether its characters are
  // text. "keep" (4) and "binary" (6) read no text: the file's own facts are detected.
  std::int32_t ReadCodePage() const noexcept { return readCodePage_; }
  void SetReadCodePage(std::int32_t codePage) noexcept { readCodePage_ = codePage; }
  // Stands for a folder (a folder entry of a list): the fields cleared, the file name set,
  // and "%enc%", "%encbom%" and "%lb%" give "folder". ReadFile of a folder changes nothing.
  void SetFolder(std::string_view folderName);
  bool IsFolder() const noexcept { return folder_; }
  // Why the last file read could not be read ("Permission denied"); empty when it was, and
  // left as it was when it does not exist or is a folder.
  const std::string& ReadFailure() const noexcept { return readFailure_; }

  // Empties the file name and sets encoding, line break, the counts and the byte order mark
  // to 0 and false; the first characters, the folder flag and the read failure are emptied
  // too.
  void Clear();
  // Reads the statistics of a file: false, changing nothing, when the file does not exist
  // or is a folder; false with the fields cleared (the file name and ReadFailure set) when it
  // cannot be read;
  // false with encoding 6 and line break 5 when its decoded text holds a control byte other
  // than TAB, LF, VT, FF, CR, 0x15 and 0x1A; otherwise ReadText of the decoded text.
  bool ReadFile(std::string_view fileName);
  // The statistics of a decoded text: the line break always, the counts and first characters
  // with ReadOutStats. True.
  bool ReadText(std::string_view text);

  // The template with "%enc%" (code page name in lower case without dashes, "utf8"),
  // "%bom%" ("1"/"0"), "%encbom%" (the name and " bom"), "%lb%" (the keyword), "%lines%",
  // "%chars%", "%words%", then, when a "%" is left and a file was read, the file-name
  // placeholders and the size placeholders (the file's size, -1 when it is gone), and then
  // the date and time placeholders of the current local time.
  std::string ReplacePlaceholders(std::string_view templateText) const;
  // The clock of the date and time placeholders (null: Now); tests give a fixed one.
  using TClock = TDateTime (*)();
  void SetClock(TClock clock) noexcept { clock_ = clock; }
  // Writes the filled template and a line end to standard output.
  void WriteToConsole(std::string_view templateText) const;

 private:
  std::int32_t encoding_ = 0;
  LineBreakId lineBreak_ = 0;
  std::string fileName_;
  std::int64_t lines_ = 0;
  std::int64_t chars_ = 0;
  std::int64_t words_ = 0;
  bool readOutStats_ = false;
  bool bom_ = false;
  std::int32_t tag_ = 0;
  std::string firstChars_;
  std::int32_t readCodePage_ = 3;  // kCodePageAuto
  bool folder_ = false;
  TClock clock_ = nullptr;
  std::string readFailure_;
};

// Reads the file with all statistics and writes the filled template as one line to standard
// output (the batch "info" command, once per listed file).
void PrintTextInfo(std::string_view fileName, std::string_view templateText);

}  // namespace orv
