// The calls of the encoding settings into the codec's detection and the coverage test.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv::textfiles::detail {

// DetectFileCodePageAndBom: false only when the file exists but could not be read.
[[nodiscard]] bool DetectCodePageAndBom(std::string_view fileName, std::int32_t& codePage, bool& hasBom);

// The coverage test stopping at the first unstorable character, without code-point notes.
bool CanStoreAll(std::int32_t codePage, std::string_view text);

}  // namespace orv::textfiles::detail
