// Pieces shared by the job's text actions and line actions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/text_action_settings.h"
#include "core/types.h"

namespace orv::textactions {

// The text cut at its own line break.
TStrArray OwnLines(std::string_view text);
// The text without n characters at the left or right; a negative n keeps |n| characters
// when the text is longer.
std::string TrimCount(std::string_view text, bool left, std::int32_t n);
// The text from the first occurrence of search (left) or up to its last (right), the
// occurrence kept with include; unchanged when search does not occur.
std::string TrimTill(std::string_view text, bool left, std::string_view search, const TSearchOptions& options,
                     bool include);
// The replacement routine for prepared texts (no code points, references or placeholders).
std::string PlainReplace(std::string_view subject, std::string_view search, std::string_view replacement,
                         const TSearchOptions& options, bool all);

}  // namespace orv::textactions
