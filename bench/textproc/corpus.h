// Generated text for the search benchmarks: LF lines of 6 to 14 words drawn from a fixed
// vocabulary (about one word in twelve holds a non-ASCII letter), the same for every seed.
#pragma once

#include <cstddef>
#include <string>

namespace orv::bench {

std::string MakeSearchCorpus(std::size_t bytes, unsigned seed = 7);

}  // namespace orv::bench
