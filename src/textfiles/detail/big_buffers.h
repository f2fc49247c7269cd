// Large text buffers: memory advice that makes the first touch of a fresh buffer cheap.
#pragma once

#include <cstddef>

namespace orv::textfiles::detail {

// Asks the system to back the buffer with huge pages where it can (whole 2 MiB blocks inside
// it, buffers of 8 MiB and more). Only advice: the buffer works the same without it, but a
// fresh 100 MB buffer then costs some 25,000 page faults instead of 50.
void AdviseHugePages(void* data, std::size_t size) noexcept;

}  // namespace orv::textfiles::detail
