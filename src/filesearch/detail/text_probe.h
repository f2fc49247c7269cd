// The text file routines the text filter and the file finder use, in one place.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv::filesearch_detail {

// The line-break id of a keyword; def when it names none.
std::int32_t LineBreakKeywordToId(std::string_view key, std::int32_t def);

// Detected encoding (6 for a binary file), byte order mark and line-break id (5 for a
// binary file) of a file; false when it cannot be read or is no regular file.
bool ProbeTextFile(std::string_view path, std::int32_t& encoding, bool& bom, std::int32_t& lineBreak);

// IsBinaryFile with the finder's limits (reads at most 10,000 bytes, detects over at most
// 100,000), in the code page given (kCodePageAuto: the detected one).
bool IsBinaryFileForSearch(std::string_view path, std::int32_t codePage);

}  // namespace orv::filesearch_detail
