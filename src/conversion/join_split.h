// Joining the files of a run into one output and splitting one output into numbered
// parts: the settings and the parts of the work that need no job.
//
// Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "textfiles/linebreaks_settings.h"

namespace orv {

struct TFileJoinSettings {
  bool FileJoinActionsBefore = true;  // run each piece through the actions on its own
  bool FileJoinActionsAfter = false;  // run the actions on the joined text
  bool FileJoinTrimBegin = true;
  bool FileJoinTrimEnd = true;
  bool FileJoinInsertLinebreakBetween = true;
  bool FileJoinInsertTextBetween = false;
  std::string FileJoinInsertTextBetweenText;
  bool FileJoinInsertTextBefore = false;
  std::string FileJoinInsertTextBeforeText;
  bool FileJoinInsertTextAfter = false;
  std::string FileJoinInsertTextAfterText;
};

struct TFileSplitSettings {
  bool FileSplitTextActive = false;
  std::string FileSplitTextText;
  bool FileSplitTextRegex = false;
  std::int32_t FileSplitTextMode = 1;  // 1 cut at the text, 2 cut after the line holding it
  bool FileSplitTextKeepTextBegin = false;
  bool FileSplitTextKeepTextEnd = false;
  bool FileSplitLineBreakActive = false;
  std::int32_t FileSplitLineBreakNumberOfLinebreaks = 1;  // lines a part
  bool FileSplitNumActive = false;
  std::int32_t FileSplitNumNumberOfChars = 0;  // characters a part
  bool FileSplitOptTrimBegin = true;
  bool FileSplitOptTrimEnd = true;
  std::int32_t FileSplitOptMinChars = 1;  // shorter parts are not written
  bool FileSplitOptActionsBefore = false;
  bool FileSplitOptActionsAfter = true;
  bool FileSplitOptNumberFilesOnlyIfNecessary = false;
};

// At least one split method is switched on (split mode of a save).
bool AnySplitMethodActive(const TFileSplitSettings& s) noexcept;
// At least one split method can cut: a text to cut at, lines, or a positive character count.
bool AnySplitMethodInForce(const TFileSplitSettings& s) noexcept;

// The parts of the text by the methods in force, in order: by text, then each part by
// lines (lineBreaks' splitter, the write characters for mode 2), then by characters.
// Without a method in force the text is the one part. A text mode other than 1 and 2
// gives no parts.
void MakeSplitParts(std::string_view text, const TFileSplitSettings& s, TLineBreakManagerObj& lineBreaks,
                    TStrArray& parts);
// The same as views into the text or into owned (texts the cut had to make), without
// copying the parts: both must outlive the views, and the text must not change meanwhile.
void MakeSplitParts(std::string_view text, const TFileSplitSettings& s, TLineBreakManagerObj& lineBreaks,
                    std::vector<std::string_view>& views, TStrArray& owned);

// The number text of part number (from 1) of count: padded with "0" to the digits of count.
std::string SplitPartNumberText(std::int32_t number, std::int32_t count);

// The name of a part: every "%part_num%" of the target replaced by the number text; without
// one the target itself when onlyIfNecessary, else the target with "-" and the number text
// before its extension. Then every "%part_abs%" replaced by the count.
std::string SplitPartName(std::string_view target, std::string_view numberText, std::int32_t count,
                          bool onlyIfNecessary);

// "%part_num%" and "%part_abs%" replaced in a part's content.
std::string ReplacePartPlaceholders(std::string_view text, std::string_view numberText, std::int32_t count);

}  // namespace orv
