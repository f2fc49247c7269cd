// The result codes of converting one file: what the conversion job returns from SaveFile
// and what the caller adds around it. The file list shows each code as the entry's status.
#pragma once

#include <cstdint>

namespace orv {

enum TConversionResult : std::int32_t {
  crWrittenWithChanges = 1,  // written as text; content, code page or byte order mark changed
  crUnchanged = 2,           // content, code page and byte order mark as loaded (written unless
                             // "save only in case of change" is on)
  crCanceledLossy = 3,       // the target cannot store some characters and writing was declined
  crWrittenAsExport = 4,     // written as an image or office document, or as joined output
  crSourceNotFound = 6,      // (caller) the source file does not exist
  crInvalidTargetName = 7,   // (caller) no valid target file name could be made
  crTargetExists = 8,        // (caller) the target exists and overwriting was refused
  crLoadingFailed = 9,       // the source could not be loaded; nothing was written
  crActionsFailed = 10,      // the action run reported failure; nothing was written
  crWriteFailed = 11,        // writing failed; an existing target is unchanged
};

// Only these count as written: the caller re-reads the entry, deletes the source or opens
// the result only then.
constexpr bool IsWrittenResult(std::int32_t result) noexcept {
  return result == crWrittenWithChanges || result == crWrittenAsExport;
}

}  // namespace orv
