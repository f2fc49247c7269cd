// The facts of one audio file for the audio columns of the file list: tag texts, duration,
// bit rate, sample rate and channels. The reader is chosen by the file's extension and,
// failing that, by its first bytes. Any file may be given: a file that no reader knows
// gives False with the facts guessed from its name; nothing throws out of a read (errors
// end in Error). One object per thread; no state is shared between objects.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "fileinfo/media_base.h"
#include "fileinfo/read_stream.h"

namespace orv {

enum TAudioInfoFormat : std::int32_t {
  aifUnknow = 0,
  aifMP3,
  aifFLAC,
  aifOGG,
  aifOPUS,
  aifSPX,
  aifWMA,
  aifWAV,
  aifAPE,
  aifWV,
  aifMIDI,
  aifMKA,
  aifM4A,
  aifAAC,
  aifRM,
  aifAC3,
  aifAIF,
  aifDTS,
  aifDTSHD,
};

// The value's name ("aifMP3"); empty outside the enumeration.
std::string_view AudioInfoFormatName(TAudioInfoFormat format) noexcept;

// The reader an extension (without the dot, any case) selects; aifUnknow for none.
TAudioInfoFormat AudioFormatForExtension(std::string_view extension) noexcept;

// The format that the first 16 bytes of a stream name (aifUnknow for a stream shorter than
// 20 bytes). The stream's position is kept.
TAudioInfoFormat DetectAudioFileFormat(TReadStream& stream);

class TAudioInfo {
 public:
  // Reads the file at once when the name is not empty.
  explicit TAudioInfo(const std::string& fileName = {});

  void Reset();
  // True when a reader recognised the file; the facts found stay also on False. A missing
  // file gives False with every fact at its reset value and no Error.
  bool ReadFromFile(const std::string& fileName);
  // The same steps on a stream holding the file's bytes (the name chooses the reader).
  bool ReadFromStream(const std::string& fileName, TReadStream& stream);

  std::string GetTrackNumber() const;
  std::int32_t Duration() const noexcept;

  std::string FileName;
  TAudioInfoFormat Format = aifUnknow;
  std::string Artist, Title, Album, Year, Genre, Track, DiscNumber, Comment, Copyright;
  double DurationExact = 0;
  std::int32_t BitRate = 0;
  std::int32_t BitDepth = 0;
  TAudioInfoChannels Channels = aicUnknown;
  std::int32_t ChannelCount = 0;
  std::uint32_t ChannelMask = 0;
  std::string Codec = "Unknown";
  std::int32_t SampleRate = 0;
  std::int32_t Tag = 0;
  bool RemoveLineBreaks = false;
  std::string Error;

 private:
  bool ReadSteps(TReadStream& stream);
  void SetError(std::exception_ptr error);
  // Figures a damaged or hostile file makes absurd (a negative count, a duration beyond the
  // 32-bit field) become 0.
  void KeepFiguresInRange();
  bool ReadByFormat(TAudioInfoFormat format, TReadStream& stream);
  bool ReadMP3(TReadStream& stream);
  bool ReadAAC(TReadStream& stream);
  bool ReadAC3(TReadStream& stream);
  bool ReadEAC3(TReadStream& stream, std::int64_t start);
  bool ReadMIDI(TReadStream& stream);
  // Readers of audio_info_readers.cpp.
  bool ReadFLAC(TReadStream& stream);
  bool ReadOGG(TReadStream& stream);
  bool ReadRIFF(TReadStream& stream);
  bool ReadAIFF(TReadStream& stream);
  bool ReadWavPack(TReadStream& stream);
  bool ReadMonkeys(TReadStream& stream);
  bool ReadFileNameFacts();
  void CleanTexts(bool nul, bool tab, bool lineBreaks);
};

// Column texts of the file list.
std::string AudioChannelsToStr(std::int32_t count, std::uint32_t mask, bool asText);
std::string AudioBitRateToStr(std::int32_t bitRate, bool withUnit);
std::string AudioSampleRateToStr(std::int32_t sampleRate, bool withUnit);
std::string AudioTrackToStr(std::string_view track, bool digitsOnly);

// A whole number of seconds: rounded to the nearest integer, a half to the even neighbour.
std::int32_t RoundDuration(double seconds) noexcept;

}  // namespace orv
