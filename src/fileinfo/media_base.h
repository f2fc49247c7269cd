// The result record that the media container parsers share, with the file stream they read
// from, and the channel kinds and speaker-position names of the audio facts.
//
// A parser object derives from TMediaInfoBaseClass, reads one file at a time (Reset,
// OpenFile, its own parse) and keeps the stream open until the next Reset or its end. One
// thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fileinfo/read_stream.h"

namespace orv {

enum TAudioInfoChannels : std::int32_t { aicMono = 0, aicStereo = 1, aicMultiChannel = 2, aicUnknown = 3 };

// 0 unknown, 1 mono, 2 stereo, anything else (also negative counts) multi-channel.
TAudioInfoChannels AudioChannelsFromCount(std::int32_t count) noexcept;
// The speaker names of the set bits of a channel mask, in bit order, joined by blanks;
// bits without a name are skipped.
std::string AudioSpeakersFromMask(std::uint32_t mask);

// What a file holds (MediaKind) and the kind of track being read (TrackKind).
inline constexpr std::int32_t kMediaKindAudio = 0;
inline constexpr std::int32_t kMediaKindVideo = 1;
inline constexpr std::int32_t kMediaKindImage = 2;
inline constexpr std::int32_t kMediaKindUndetermined = 4;
inline constexpr std::int32_t kTrackKindUndetermined = 3;

class TMediaInfoBaseClass {
 public:
  TMediaInfoBaseClass();
  ~TMediaInfoBaseClass();
  TMediaInfoBaseClass(const TMediaInfoBaseClass&) = delete;
  TMediaInfoBaseClass& operator=(const TMediaInfoBaseClass&) = delete;

  // Every fact and field back to its reset value and the stream released; ReadMetaData and
  // Tag are kept.
  void Reset();
  // Opens the file for reading (Reset first when one is open). False, with nothing changed,
  // when the path names no regular file; EFOpenError when it exists but cannot be opened.
  [[nodiscard]] bool OpenFile(const std::string& fileName);
  TAudioInfoChannels GetAudioChannels() const noexcept { return AudioChannelsFromCount(AudioChannelCount); }
  std::string GetAudioSpeakers() const { return AudioSpeakersFromMask(AudioChannelMask); }
  // 1 with video, else 0 with audio, else 4.
  void UpdateMediaKind() noexcept;
  // The open stream, or null.
  TReadStream* Stream() const noexcept { return stream_.get(); }

  double Duration = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Bitrate = 0;
  double VideoFramesPerSecond = 0;
  std::uint32_t VideoSampleCount = 0;
  std::int32_t VideoBitRate = 0;
  std::string VideoCodec;
  std::int32_t AudioChannelCount = 0;
  std::uint32_t AudioChannelMask = 0;
  std::int32_t AudioSampleRate = 0;
  std::uint32_t AudioSampleCount = 0;
  std::int32_t AudioBitRate = 0;
  std::int32_t AudioBitDepth = 0;
  std::string AudioCodec;
  std::int32_t ImageCount = 0;
  std::int32_t ColorDepth = 0;
  std::int32_t ResolutionX = 0;
  std::int32_t ResolutionY = 0;
  bool ReadMetaData = true;
  std::string Author, Artist, Title, Album, Track, Year, Genre, DiscNumber, Comment, Copyright, Description, Software;
  std::int32_t Tag = 0;

  std::string FileName;
  bool Opened = false;
  std::int32_t MediaKind = kMediaKindUndetermined;
  std::int32_t TrackKind = kTrackKindUndetermined;
  bool HasAudio = false;
  bool HasVideo = false;
  bool Rotated = false;

 private:
  std::unique_ptr<TReadStream> stream_;
};

}  // namespace orv
