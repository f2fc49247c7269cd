#include "platform/jpeg_image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace orv::platform {
namespace {

struct TErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<TErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->Message);
  std::longjmp(manager->Jump, 1);
}

// Warnings (corrupt data, a stream that ends early) stop the decoding too: libjpeg would
// go on and fill the rest of the picture with grey.
void EmitMessage(j_common_ptr info, int level) {
  if (level < 0) ErrorExit(info);
}

void OutputMessage(j_common_ptr) {}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, TRgbImage& image, std::string* error) {
  image = TRgbImage{};
  if (data == nullptr || size < 4) {
    if (error) *error = "not a JPEG picture";
    return false;
  }
  jpeg_decompress_struct info{};
  TErrorManager manager{};
  info.err = jpeg_std_error(&manager.Base);
  manager.Base.error_exit = ErrorExit;
  manager.Base.emit_message = EmitMessage;
  manager.Base.output_message = OutputMessage;
  // Declared before setjmp: a jump back skips no destructor.
  std::vector<std::uint8_t> row;
  if (setjmp(manager.Jump) != 0) {
    jpeg_destroy_decompress(&info);
    image = TRgbImage{};
    if (error) *error = manager.Message;
    return false;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kJpegMaxDecoderMemory;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  (void)jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (static_cast<std::int64_t>(info.image_width) * info.image_height > kJpegMaxPixels) {
    jpeg_destroy_decompress(&info);
    if (error) *error = "picture too large";
    return false;
  }
  (void)jpeg_start_decompress(&info);
  const std::size_t width = info.output_width;
  const std::size_t components = static_cast<std::size_t>(info.output_components);
  row.resize(width * components);
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(info.output_height);
  image.Pixels.resize(width * 3 * info.output_height);
  // Adobe writes CMYK inverted (0 = full ink).
  const bool inverted = info.saw_Adobe_marker != 0;
  while (info.output_scanline < info.output_height) {
    std::uint8_t* target = image.Pixels.data() + width * 3 * info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) ErrorExit(reinterpret_cast<j_common_ptr>(&info));
    if (!cmyk) {
      std::copy(row.begin(), row.end(), target);
      continue;
    }
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row.data() + x * 4;
      // Light left over by each ink, dimmed by the black.
      const unsigned black = inverted ? p[3] : 255u - p[3];
      for (int c = 0; c < 3; ++c) {
        const unsigned light = inverted ? p[c] : 255u - p[c];
        target[x * 3 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(light * black / 255u);
      }
    }
  }
  (void)jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace orv::platform
