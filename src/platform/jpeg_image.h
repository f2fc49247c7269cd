// Decoding a JPEG (JFIF) picture held in memory into 8-bit RGB rows, through libjpeg.
//
// Baseline and progressive pictures in grey or colour (YCbCr, RGB) are read; CMYK and YCCK
// pictures are turned into RGB as well. Sizes are bounded before anything is allocated, a
// damaged stream ends with an error instead of a half-filled picture, and no libjpeg
// message is printed. Thread-safe: every call has its own decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::platform {

struct TRgbImage {
  int Width = 0;
  int Height = 0;
  // Width * 3 bytes a row, rows from the top, no padding.
  std::vector<std::uint8_t> Pixels;
};

// The largest picture DecodeJpeg accepts, in pixels (width times height), and the most
// memory the decoder may use beside the picture itself (a progressive picture keeps all its
// coefficients).
inline constexpr std::int64_t kJpegMaxPixels = 32LL * 1024 * 1024;
inline constexpr long kJpegMaxDecoderMemory = 256L * 1024 * 1024;

// Decodes size bytes at data. False (image emptied, error set when given) for data that is
// not a complete JPEG picture, one larger than kJpegMaxPixels or one that needs more decoder
// memory.
[[nodiscard]] bool DecodeJpeg(const std::uint8_t* data, std::size_t size, TRgbImage& image,
                              std::string* error = nullptr);

}  // namespace orv::platform
