// Character-range and word placeholders ("%name,2,4%", "%name,word2%", "%name,words,1,3%")
// as the file-name patterns use them.
//
// Stand-in until the text processing library offers these routines: the calls of this
// library go through here only, so that switching means changing this header alone.
#pragma once

#include <string>
#include <string_view>

namespace orv::detail {

// Every "%Name,From,To%" replaced by characters From to To of the value (see the text
// processing library for the counting rules); a range that selects nothing stays.
std::string ReplaceCharRangePlaceholder(std::string_view text, std::string_view name, std::string_view value);
// Every "%NameN%" replaced by word N of the value (-1 the last word).
std::string ReplaceWordPlaceholder(std::string_view text, std::string_view name, std::string_view value,
                                   bool useSeparatorSet);
// Every "%Name,From,To%" replaced by the words From to To joined by single spaces.
std::string ReplaceWordRangePlaceholder(std::string_view text, std::string_view name, std::string_view value,
                                        bool useSeparatorSet);

}  // namespace orv::detail
