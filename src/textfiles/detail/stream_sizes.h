// The size of the pieces in which streamed conversions and scans read their source.
#pragma once

#include <atomic>
#include <cstddef>

namespace orv::textfiles::detail {

// Bytes per piece (process-wide); tests make it small so that short texts cross many joins.
std::atomic<std::size_t>& StreamPieceBytes();

}  // namespace orv::textfiles::detail
