// Numbering placeholders written in the converted text itself: the date and time of now,
// parts of the file's name, its dates and size, the number of the file in the run and the
// number of files ("%num%", "%abs0num%", "%num-alph-uc%", "%abs%"), and two running counters
// that step on every occurrence ("%numf%", "%0numf%", "%numf-alph-uc%", "%numfa%" ...).
//
// Stateless apart from the counters of the settings, which the caller owns; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/codepoints.h"
#include "core/dates.h"

namespace orv {

// The job's numbering settings; the counters NumFVal and NumFAVal advance once per replaced
// occurrence and are never reset here.
struct TNumberingSettings {
  bool PlaceholdersActive = false;
  bool PlaceholdersReplaceBeforeProcessing = false;  // before the actions run
  bool PlaceholdersReplaceAfterProcessing = false;   // after them
  std::int32_t FileNumber = 1;                       // number of the current file in the run, from 1
  std::int32_t FileCount = 1;                        // number of files in the run
  std::int32_t FileCountOffset = 0;                  // added to the computed file number
  std::int32_t FileCountIncrement = 1;               // step between the numbers of consecutive files
  std::int32_t NumFVal = 1;                          // first running counter
  std::int32_t NumFStart = 1;                        // stored for the caller; not read
  std::int32_t NumFIncrement = 1;
  std::int32_t NumFAVal = 1;  // second running counter
  std::int32_t NumFAStart = 1;
  std::int32_t NumFAIncrement = 1;
};

// The file number the placeholders show: (FileNumber - 1) * FileCountIncrement +
// FileCountOffset + 1, in 64 bits and clamped to 32 bits.
std::int32_t NumberingFileNumber(const TNumberingSettings& settings) noexcept;

// Replaces the placeholders in order: dates of now, file name parts of filePath, the
// record's modification ("-m"), creation ("-c") and access ("-a") dates and size, file
// numbers, "%abs%", the first counter (digit forms, then "%numf-alph-uc%", then
// "%numf-alph-lc%") and the second. A text without "%" is returned as it is and no counter
// moves. Text that is not a placeholder stays unchanged.
std::string ExpandNumberingPlaceholders(std::string_view text, TNumberingSettings& settings, std::string_view filePath,
                                        const TItemTextInfo& info, TDateTime now);

}  // namespace orv
