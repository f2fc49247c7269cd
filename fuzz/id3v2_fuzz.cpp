// LIBS: fileinfo textfiles core
// ID3v2 tags on any bytes: the MPEG audio tag class with every text getter, and the frame
// reader that RIFF and AIFF use, at the start and after the first byte.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/id3_reader.h"
#include "fileinfo/mpeg_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TMemoryReadStream stream(std::span<const std::uint8_t>(data, size));
  orv::TID3v2Tag tag;
  if (tag.ReadFromStream(stream) == orv::kTagRead || !tag.Frames.empty()) {
    (void)tag.GetArtist();
    (void)tag.GetTitle();
    (void)tag.GetAlbum();
    (void)tag.GetYear();
    (void)tag.GetGenre();
    (void)tag.GetTrack();
    (void)tag.GetDiscNumber();
    (void)tag.GetCopyright();
    (void)tag.GetComment();
    (void)tag.FindFrame("eng", "*");
  }
  orv::TID3Reader reader;
  (void)reader.Read(stream, 0);
  orv::TID3Reader shifted;
  (void)shifted.Read(stream, 1);
  return 0;
}
