// The audio front-end's readers for container files that share the media base record:
// each reads the stream and copies the record's facts into the audio facts.
#pragma once

#include "fileinfo/audio_info.h"

namespace orv {

// True when the format's reader recognised the stream; the audio facts are then set and
// Format names the format. False leaves the facts as they were. Formats without a
// container reader here give False.
bool ReadContainerAudio(TAudioInfo& info, TAudioInfoFormat format, TReadStream& stream);

}  // namespace orv
