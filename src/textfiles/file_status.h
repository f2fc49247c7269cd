// The outcome of the codec's file operations.
#pragma once

#include <cstdint>

namespace orv {

enum class TextFileStatus : std::int32_t {
  Ok,          // the operation completed
  NotFound,    // the file does not exist (or is a folder); the text is empty
  OpenFailed,  // the file exists but could not be opened (permissions, locks)
  ReadFailed,  // an error occurred while reading; no text is returned
  TooLarge,    // the file, or the text it would give, is larger than a load may hold
  NoDecoder,   // the code page has no decoder and the text is to be written in another one
};

}  // namespace orv
