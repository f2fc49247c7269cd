// FLAC (native and in Ogg) and Ogg readers on hand-made streams: STREAMINFO fields,
// comments, block loop ends, page appending, granule search, Theora facts.
#include <gtest/gtest.h>

#include <string>

#include "fileinfo/audio_info.h"
#include "fileinfo/flac.h"
#include "fileinfo/media_fixtures.h"
#include "fileinfo/ogg.h"
#include "fileinfo/video_info.h"

namespace orv {
namespace flac_ogg_test {

using test::Be32Bytes;
using test::Le32Bytes;

std::string Be24Bytes(std::uint32_t v) {
  return {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A 34-byte STREAMINFO body.
std::string StreamInfo(std::uint32_t rate, int channels, int bits, std::uint64_t samples) {
  std::string b(34, '\0');
  b[10] = static_cast<char>(rate >> 12);
  b[11] = static_cast<char>(rate >> 4);
  b[12] = static_cast<char>(((rate & 0xF) << 4) | ((channels - 1) << 1) | ((bits - 1) >> 4));
  b[13] = static_cast<char>((((bits - 1) & 0xF) << 4) | ((samples >> 32) & 0xF));
  b.replace(14, 4, Be32Bytes(static_cast<std::uint32_t>(samples)));
  return b;
}

std::string Block(int type, bool last, std::string_view body) {
  return static_cast<char>((last ? 0x80 : 0) | type) + Be24Bytes(static_cast<std::uint32_t>(body.size())) +
         std::string(body);
}

std::string CommentBlock(std::initializer_list<std::string_view> comments, std::string_view vendor = "v") {
  std::string out = Le32Bytes(static_cast<std::uint32_t>(vendor.size())) + std::string(vendor) +
                    Le32Bytes(static_cast<std::uint32_t>(comments.size()));
  for (std::string_view c : comments) out += Le32Bytes(static_cast<std::uint32_t>(c.size())) + std::string(c);
  return out;
}

std::string NativeFlac(std::string_view info, std::string_view blocks, bool infoLast = false) {
  return "fLaC" + Block(0, infoLast, info) + std::string(blocks);
}

struct FlacRead {
  TFlacTag tag;
  std::int32_t result = -1;
  explicit FlacRead(const std::string& bytes) {
    TMemoryReadStream stream(bytes);
    result = tag.ReadFromStream(stream);
  }
};

TEST(FlacReader, StreamInfoFieldsAndPrefix) {
  // An ID3v2 prefix whose size field says 3990: the FLAC marker is at 4000.
  std::string id3 = test::Id3v2Tag(3, std::string(3990, '\0'));
  FlacRead r(id3 + NativeFlac(StreamInfo(11025, 1, 16, 110250), Block(4, true, CommentBlock({"TITLE=x"}))));
  EXPECT_EQ(r.result, kFlacRead);
  EXPECT_EQ(r.tag.StreamKind, 1);
  EXPECT_EQ(r.tag.SampleRate, 11025);
  EXPECT_EQ(r.tag.ChannelCount, 1);
  EXPECT_EQ(r.tag.ChannelMask, 4);
  EXPECT_EQ(r.tag.BitsPerSample, 16);
  EXPECT_DOUBLE_EQ(r.tag.GetDuration(), 10.0);
  EXPECT_EQ(r.tag.GetChannels(), aicMono);
  EXPECT_EQ(r.tag.Title, "x");

  // All 36 bits of the sample count.
  FlacRead big(NativeFlac(StreamInfo(192000, 2, 24, (std::uint64_t{1} << 32) + 192000), Block(1, true, "xx")));
  EXPECT_EQ(big.tag.TotalSamples, (std::int64_t{1} << 32) + 192000);
  EXPECT_EQ(big.tag.ChannelMask, 3);
}

TEST(FlacReader, CommentsAndBlocks) {
  const std::string picture(300, 'p');
  FlacRead r(NativeFlac(StreamInfo(44100, 2, 16, 441000),
                        Block(6, false, picture) + Block(1, false, std::string(10, '\0')) +
                            Block(4, true,
                                  CommentBlock({"title=A", "TITLE=B", "no equals", "Artist=tab\there\r\nline",
                                                "DATE=2001", std::string_view("ALBUM=\xFF", 7)}))));
  EXPECT_EQ(r.result, kFlacRead);
  EXPECT_EQ(r.tag.Title, "A");
  ASSERT_EQ(r.tag.Comments.size(), 5u);
  EXPECT_EQ(r.tag.Comments[1]->Name, "TITLE");
  EXPECT_EQ(r.tag.Artist, "tab here\r\nline");
  EXPECT_EQ(r.tag.Date, "2001");
  EXPECT_EQ(r.tag.Album, "\xEF\xBF\xBD");
  EXPECT_EQ(r.tag.Vendor, "v");

  // A block type above 6 ends the loop; what came before stays.
  FlacRead stop(NativeFlac(StreamInfo(44100, 2, 16, 441000),
                           Block(4, false, CommentBlock({"GENRE=Jazz"})) + Block(127, false, "zz") +
                               Block(4, true, CommentBlock({"GENRE=Rock"}))));
  EXPECT_EQ(stop.result, kFlacRead);
  EXPECT_EQ(stop.tag.Genre, "Jazz");
  EXPECT_EQ(stop.tag.Comments.size(), 1u);
}

TEST(FlacReader, ResultCodesAndDerivedFacts) {
  EXPECT_EQ(FlacRead("").result, kFlacEmpty);
  EXPECT_EQ(FlacRead("not a flac file at all, really").result, kFlacNotFlac);
  FlacRead last(NativeFlac(StreamInfo(44100, 2, 16, 441000), "", true));
  EXPECT_EQ(last.result, kFlacStreamInfoLast);
  EXPECT_DOUBLE_EQ(last.tag.GetDuration(), 10.0);

  FlacRead zero(NativeFlac(StreamInfo(44100, 2, 16, 0), Block(1, true, "x")));
  EXPECT_EQ(zero.result, kFlacRead);
  EXPECT_EQ(zero.tag.GetDuration(), 0);
  EXPECT_EQ(zero.tag.Bitrate, 0);
  EXPECT_EQ(zero.tag.GetChannels(), aicUnknown);

  // 10,000,000 audio bytes after the metadata, 100 s.
  std::string bytes = NativeFlac(StreamInfo(44100, 2, 16, 4410000), Block(1, true, "x"));
  bytes.resize(bytes.size() + 10'000'000, '\0');
  EXPECT_EQ(FlacRead(bytes).tag.Bitrate, 800);

  // A picture block longer than the file, and a tiny sample count: nothing past the end
  // counts as audio and the bit rate stays in range.
  FlacRead past(NativeFlac(StreamInfo(44100, 1, 16, 1), Block(6, false, "")).substr(0, 42) +
                std::string("\x06\xA8\x00\x00", 4));
  EXPECT_EQ(past.tag.AudioSize, 0);
  EXPECT_EQ(past.tag.AudioStart, past.tag.FileSize);
  EXPECT_EQ(past.tag.Bitrate, 0);
  std::string dense = NativeFlac(StreamInfo(655350, 1, 16, 1), Block(1, true, "x"));
  dense.resize(dense.size() + 1'000'000, '\0');
  EXPECT_EQ(FlacRead(dense).tag.Bitrate, 0);  // 5,242,800,000 kbit/s has no 32-bit form
}

TEST(FlacReader, DamagedMetadataEndsAtOnce) {
  // No last-block flag and nothing after the blocks: the data's end ends the loop.
  FlacRead cut(NativeFlac(StreamInfo(44100, 2, 16, 441000), Block(1, false, "pad")));
  EXPECT_EQ(cut.result, kFlacRead);
  EXPECT_DOUBLE_EQ(cut.tag.GetDuration(), 10.0);
  EXPECT_EQ(FlacRead(NativeFlac(StreamInfo(0, 2, 16, 0), "")).result, kFlacNotFlac);

  // A comment count of 2^32 - 1 with one comment behind it: the comments end with their
  // block, and the block after it is read.
  FlacRead count(NativeFlac(
      StreamInfo(44100, 2, 16, 441000),
      Block(4, false, Le32Bytes(0) + Le32Bytes(0xFFFFFFFF) + Le32Bytes(7) + "TITLE=x") + Block(1, true, "pad")));
  EXPECT_EQ(count.result, kFlacRead);
  EXPECT_EQ(count.tag.Title, "x");
  EXPECT_EQ(count.tag.AudioStart, count.tag.FileSize);

  // Blocks cut short inside.
  for (const std::string& block : {Block(4, true, CommentBlock({"TITLE=long"})).substr(0, 20),
                                   Block(3, true, std::string(100, 's')).substr(0, 50)}) {
    TFlacTag tag;
    const std::string bytes = NativeFlac(StreamInfo(44100, 2, 16, 441000), block);
    TMemoryReadStream stream(bytes);
    EXPECT_THROW((void)tag.ReadFromStream(stream), EReadError);
  }
}

// One Ogg page with the payload (fewer than 255 * 255 bytes), which ends a packet; or,
// unless ends, whose packet goes on on the next page (the payload a multiple of 255 bytes).
// One page (no checksum: the readers do not check it); flags 2 begins a stream, 4 ends it.
std::string OggPage(std::string_view payload, std::int64_t granule = 0, std::uint32_t serial = 1, bool ends = true,
                    std::uint8_t flags = 0) {
  std::string lacing;
  std::size_t left = payload.size();
  do {
    const std::size_t n = std::min<std::size_t>(left, 255);
    if (n == 0 && !ends) break;
    lacing += static_cast<char>(n);
    left -= n;
    if (n < 255) break;
  } while (true);
  std::string page = "OggS";
  page += '\0';
  page += static_cast<char>(flags);
  page += Le32Bytes(static_cast<std::uint32_t>(granule)) + Le32Bytes(static_cast<std::uint32_t>(granule >> 32));
  page += Le32Bytes(serial) + Le32Bytes(0) + Le32Bytes(0);
  page += static_cast<char>(lacing.size());
  return page + lacing + std::string(payload);
}

TEST(FlacReader, FlacInOgg) {
  const auto first = [](char major) {
    return OggPage(std::string("\x7F" "FLAC", 5) + major + '\0' + std::string("\0\x01", 2) + "fLaC" +
                   Block(0, false, StreamInfo(48000, 6, 24, 480000)).substr(0, 4) + StreamInfo(48000, 6, 24, 480000));
  };
  // The comment block's header on one page, its body split over two.
  const std::string body = CommentBlock({"TITLE=Paged", "ARTIST=Ogg"});
  const std::string bytes =
      first(1) + OggPage(Block(4, true, body).substr(0, 10)) + OggPage(Block(4, true, body).substr(10)) + OggPage("audio");
  FlacRead r(bytes);
  EXPECT_EQ(r.result, kFlacRead);
  EXPECT_EQ(r.tag.StreamKind, 2);
  EXPECT_EQ(r.tag.ChannelCount, 6);
  EXPECT_EQ(r.tag.ChannelMask, 63);
  EXPECT_EQ(r.tag.Title, "Paged");
  EXPECT_EQ(r.tag.Artist, "Ogg");
  EXPECT_EQ(FlacRead(first(2)).result, kFlacBadOggVersion);
  // The pages end before the block is complete.
  TFlacTag tag;
  const std::string cut = first(1) + OggPage(Block(4, true, body).substr(0, 12));
  TMemoryReadStream stream(cut);
  EXPECT_THROW((void)tag.ReadFromStream(stream), EReadError);
}

std::string VorbisId(std::uint32_t rate, int channels, std::uint32_t nominal) {
  std::string p = std::string("\x01vorbis", 7) + Le32Bytes(0) + static_cast<char>(channels) + Le32Bytes(rate) +
                  Le32Bytes(0) + Le32Bytes(nominal) + Le32Bytes(0) + std::string(2, '\0');
  return p;
}

std::string Comments(std::string_view magic, std::initializer_list<std::string_view> comments) {
  return std::string(magic) + CommentBlock(comments, "vendor");
}

TMediaInfoOGG ReadOgg(const std::string& bytes) {
  TMediaInfoOGG ogg;
  TMemoryReadStream stream(bytes);
  (void)ogg.ReadFromStream(stream);
  return ogg;
}

TEST(OggReader, VorbisFacts) {
  const std::string head = OggPage(VorbisId(44100, 2, 128000)) +
                           OggPage(Comments(std::string_view("\x03vorbis", 7), {"artist=A", "ARTIST=B", "TITLE=T"}));
  TMediaInfoOGG ogg = ReadOgg(head + OggPage("audio", 441000));
  EXPECT_TRUE(ogg.Valid);
  EXPECT_EQ(ogg.Codec, kOggCodecVorbis);
  EXPECT_EQ(ogg.Artist, "A");
  EXPECT_EQ(ogg.Title, "T");
  EXPECT_EQ(ogg.Vendor, "vendor");
  EXPECT_EQ(ogg.GetSampleRate(), 44100);
  EXPECT_EQ(ogg.GetChannels(), aicStereo);
  EXPECT_DOUBLE_EQ(ogg.Duration, 10.0);
  EXPECT_EQ(ogg.Bitrate, 128);

  // Nominal rate 0: 1,000,000 bytes after the header pages in 8 s give 1000 kbit/s.
  const std::string noNominal = OggPage(VorbisId(44100, 2, 0)) + OggPage(Comments(std::string_view("\x03vorbis", 7), {}));
  // Exactly 10^6 bytes of audio pages after the header pages, the last one whole.
  std::string bytes = noNominal;
  const std::size_t end = noNominal.size() + 1'000'000;
  while (end - bytes.size() > 70000) bytes += OggPage(std::string(60000, 'a'));
  std::size_t last = end - bytes.size() - 27;
  while (OggPage(std::string(last, 'a')).size() > end - bytes.size()) --last;
  bytes += OggPage(std::string(last, 'a'), 44100 * 8);
  bytes.resize(end, '\0');
  TMediaInfoOGG estimated = ReadOgg(bytes);
  EXPECT_DOUBLE_EQ(estimated.Duration, 8.0);
  EXPECT_EQ(estimated.Bitrate, 1000);
}

TEST(OggReader, RatesOutsideTheirRangeTimeNothing) {
  // A damaged identification header: the rate bounds apply before the granule is divided.
  test::TempFolder folder;
  for (const std::uint32_t rate : {0xFFFFFFFFu, 0x80000000u, 0u}) {
    SCOPED_TRACE(rate);
    const std::string bytes = OggPage(VorbisId(rate, 2, 0)) +
                              OggPage(Comments(std::string_view("\x03vorbis", 7), {"TITLE=T"})) +
                              OggPage(std::string(4000, 'a'), 441000);
    EXPECT_EQ(ReadOgg(bytes).Duration, 0);
    const std::string path = folder.Write("bad.ogg", bytes);
    const TAudioInfo audio(path);
    EXPECT_EQ(audio.SampleRate, 0);
    EXPECT_EQ(audio.DurationExact, 0);
    EXPECT_EQ(audio.BitRate, 0);
    const TVideoInfo video(folder.Write("bad.ogv", bytes));
    EXPECT_EQ(video.DurationExact, 0);
    EXPECT_EQ(video.Bitrate, 0);
  }
  const std::string speex = "Speex   " + std::string(28, '\0') + Le32Bytes(0xFFFFFFFF) + std::string(8, '\0') +
                            Le32Bytes(1) + std::string(28, '\0');
  EXPECT_EQ(ReadOgg(OggPage(speex) + OggPage(CommentBlock({"ALBUM=Sp"})) + OggPage("x", 32000)).Duration, 0);
  // Theora: a frame rate beyond any camera's.
  for (const std::uint32_t numerator : {0xFFFFFFFFu, 25u}) {
    const std::string id = std::string("\x80theora", 7) + std::string("\x03\x02\x01", 3) +
                           std::string("\x00\x14\x00\x0F", 4) + std::string(8, '\0') + Be32Bytes(numerator) +
                           Be32Bytes(1) + std::string(12, '\0');
    const TMediaInfoOGG theora = ReadOgg(OggPage(id, 0, 7) + OggPage("comments", 0, 7) + OggPage("frames", 50, 7));
    EXPECT_DOUBLE_EQ(theora.Duration, numerator == 25 ? 2.0 : 0.0) << numerator;
  }
}

TEST(OggReader, CutFilesTimedByTheirLastWholePage) {
  // A file cut inside its last page is timed by the page before, whose samples it holds;
  // so are the Theora streams and FLAC in Ogg.
  const std::string head = OggPage(VorbisId(44100, 2, 0)) + OggPage(Comments(std::string_view("\x03vorbis", 7), {}));
  const std::string whole = head + OggPage(std::string(3000, 'a'), 44100) + OggPage(std::string(3000, 'b'), 88200);
  const std::size_t last = whole.rfind("OggS");
  const struct {
    const char* what;
    std::size_t length;
    double duration;
  } cases[] = {
      {"whole", whole.size(), 2.0},
      {"cut inside the body", whole.size() - 1, 1.0},
      {"cut inside the segment table", last + 30, 1.0},
      {"cut inside the header", last + 20, 1.0},
      {"only the capture pattern", last + 4, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TMediaInfoOGG ogg = ReadOgg(whole.substr(0, c.length));
    EXPECT_DOUBLE_EQ(ogg.Duration, c.duration);
    TMemoryReadStream stream(std::string_view(whole).substr(0, c.length));
    EXPECT_EQ(OggLastPageGranule(stream), static_cast<std::int64_t>(c.duration * 44100));
  }
  // Theora: 25 frames a second, no keyframe shift.
  std::string id = std::string("\x80theora", 7) + std::string("\x03\x02\x01", 3) + std::string("\x00\x14\x00\x0F", 4) +
                   std::string(8, '\0') + Be32Bytes(25) + Be32Bytes(1) + std::string(12, '\0');
  const std::string video = OggPage(id, 0, 7) + OggPage("comments", 0, 7) + OggPage(std::string(500, 'f'), 50, 7) +
                            OggPage(std::string(500, 'g'), 75, 7);
  EXPECT_DOUBLE_EQ(ReadOgg(video).Duration, 3.0);
  EXPECT_DOUBLE_EQ(ReadOgg(video.substr(0, video.size() - 100)).Duration, 2.0);
}

TEST(OggReader, OpusSpeexAndGranuleWindow) {
  const std::string opusHead = std::string("OpusHead") + '\x01' + '\x02' + std::string(2, '\0') + Le32Bytes(48000) +
                               std::string(3, '\0');
  const std::string head = OggPage(opusHead) + OggPage(Comments("OpusTags", {"TITLE=Opus", "DISCNUMBER=2"}));
  TMediaInfoOGG opus = ReadOgg(head + OggPage("x", 48000 * 20));
  EXPECT_EQ(opus.Codec, kOggCodecOpus);
  EXPECT_DOUBLE_EQ(opus.Duration, 20.0);
  EXPECT_EQ(opus.GetChannelCount(), 2);
  EXPECT_EQ(opus.DiscNumber, "2");
  // The last page far before the end (bytes without a capture pattern after it, more than
  // one search window, or exactly at a window's edge): the search goes on further back.
  for (const std::size_t trailing : {std::size_t{40960}, std::size_t{3 * kOggLastPageWindow + 7}}) {
    SCOPED_TRACE(trailing);
    TMediaInfoOGG far = ReadOgg(head + OggPage("x", 48000 * 20) + std::string(trailing, 't'));
    EXPECT_EQ(far.LastGranule, 48000 * 20);
    EXPECT_EQ(far.Duration, 20);
  }
  std::string edge = head + OggPage("x", 96000);
  for (const std::int64_t from : {kOggLastPageWindow, kOggLastPageWindow + 1, kOggLastPageWindow - 1}) {
    std::string padded = edge + std::string(static_cast<std::size_t>(from) - (edge.size() - edge.rfind("OggS")), 't');
    EXPECT_EQ(ReadOgg(padded).LastGranule, 96000) << from;
  }

  std::string speexHead = "Speex   " + std::string(28, '\0') + Le32Bytes(16000) + std::string(8, '\0') + Le32Bytes(1) +
                          std::string(28, '\0');
  TMediaInfoOGG speex = ReadOgg(OggPage(speexHead) + OggPage(CommentBlock({"ALBUM=Sp"})) + OggPage("x", 32000));
  EXPECT_EQ(speex.Codec, kOggCodecSpeex);
  EXPECT_EQ(speex.GetSampleRate(), 16000);
  EXPECT_EQ(speex.GetChannels(), aicMono);
  EXPECT_EQ(speex.Album, "Sp");
  EXPECT_DOUBLE_EQ(speex.Duration, 2.0);
}

// Logical streams put one after another (files joined by cat): each granule counts the
// samples of its own stream, so the first stream is timed by its own last page, whatever
// follows it, and its bit rate counts its own bytes. The same for every codec, also when
// the next stream's pages reach over many search windows.
TEST(OggReader, ChainedStreamsTimedByTheFirst) {
  const std::string opusHead = std::string("OpusHead") + '\x01' + '\x02' + std::string(2, '\0') + Le32Bytes(48000) +
                               std::string(3, '\0');
  const std::string speexHead = "Speex   " + std::string(28, '\0') + Le32Bytes(16000) + std::string(8, '\0') +
                                Le32Bytes(1) + std::string(28, '\0');
  const auto flacHead = [](std::uint64_t samples) {
    return std::string("\x7F" "FLAC\x01\0\0\x01", 9) + "fLaC" + Block(0, false, StreamInfo(44100, 2, 16, samples));
  };
  // A stream of the codec: its header pages, then audio pages up to 2.5 s.
  const auto stream = [&](const std::string& codec, std::uint32_t serial, std::size_t audioBytes) {
    std::string head, second;
    std::int64_t rate = 0;
    if (codec == "vorbis") {
      head = VorbisId(44100, 2, 0);
      second = Comments(std::string_view("\x03vorbis", 7), {"TITLE=First"});
      rate = 44100;
    } else if (codec == "opus") {
      head = opusHead;
      second = Comments("OpusTags", {"TITLE=First"});
      rate = 48000;
    } else if (codec == "speex") {
      head = speexHead;
      second = CommentBlock({"TITLE=First"});
      rate = 16000;
    } else {
      head = flacHead(0);
      second = Block(4, true, CommentBlock({"TITLE=First"}));
      rate = 44100;
    }
    std::string bytes = OggPage(head, 0, serial, true, 2) + OggPage(second, 0, serial);
    const std::size_t pages = std::max<std::size_t>(1, audioBytes / 50000);
    for (std::size_t i = 1; i <= pages; ++i)
      bytes += OggPage(std::string(audioBytes / pages, 'a'), static_cast<std::int64_t>(rate * 5 / 2 * i / pages),
                       serial, true, i == pages ? 4 : 0);
    return bytes;
  };
  test::TempFolder folder;
  for (const std::string codec : {"vorbis", "opus", "speex", "flac"}) {
    for (const std::size_t nextBytes : {std::size_t{3000}, std::size_t{4 * kOggLastPageWindow}}) {
      SCOPED_TRACE(codec + ", next stream of " + std::to_string(nextBytes) + " bytes");
      const std::string first = stream(codec, 0x1111, 10000);
      std::string chained = first + stream(codec, 0x2222, nextBytes);
      if (nextBytes < 5000) chained += stream(codec, 0x3333, 500);
      const std::string path = folder.Write("chained." + std::string(codec == "flac" ? "oga" : "ogg"), chained);
      const TAudioInfo info(path);
      EXPECT_EQ(info.Title, "First");
      EXPECT_DOUBLE_EQ(info.DurationExact, 2.5);
      // 10,000 bytes of the first stream's audio pages (and their headers) in 2.5 s.
      EXPECT_NEAR(info.BitRate, 32, 1);
      if (codec != "flac") {
        const TMediaInfoOGG ogg = ReadOgg(chained);
        EXPECT_EQ(ogg.StreamEnd, static_cast<std::int64_t>(first.size()));
      }
    }
  }
  // A FLAC stream whose STREAMINFO counts its samples is timed by them; the bit rate
  // counts its own pages all the same.
  const std::string counted = OggPage(flacHead(44100 * 2), 0, 5, true, 2) +
                              OggPage(Block(4, true, CommentBlock({"TITLE=Counted"})), 0, 5) +
                              OggPage(std::string(10000, 'a'), 88200, 5, true, 4);
  FlacRead r(counted + stream("vorbis", 6, 20000));
  EXPECT_DOUBLE_EQ(r.tag.GetDuration(), 2.0);
  EXPECT_EQ(r.tag.AudioSize + r.tag.AudioStart, static_cast<std::int64_t>(counted.size()));
  // Streams interleaved in one chain (no stream begins after the first's pages): the first
  // stream's last page is found among the other's, more than a window before the end.
  std::string mixed = OggPage(VorbisId(8000, 1, 0), 0, 1, true, 2) +
                      OggPage(Comments(std::string_view("\x03vorbis", 7), {}), 0, 1);
  for (int i = 1; i <= 6; ++i) {
    mixed += OggPage(std::string(30000, 'v'), 8000 * i, 2);
    if (i <= 4) mixed += OggPage(std::string(1000, 'a'), 4000 * i, 1);
  }
  EXPECT_DOUBLE_EQ(ReadOgg(mixed).Duration, 2.0);
}

// Pages up to the largest size (255 segments of 255 bytes, as ffmpeg writes a second of
// audio at high rates): the last one is found whole, and a file cut inside it is timed by
// the page before, however far before the end that one begins.
TEST(OggReader, PagesOfTheLargestSize) {
  const std::string opusHead = std::string("OpusHead") + '\x01' + '\x02' + std::string(2, '\0') + Le32Bytes(48000) +
                               std::string(3, '\0');
  const std::string head = OggPage(opusHead, 0, 1, true, 2) + OggPage(Comments("OpusTags", {}));
  const std::string largest(255 * 255, 'p');
  const std::string whole = head + OggPage(largest, 48000, 1, false) + OggPage(largest, 96000, 1, false) +
                            OggPage(largest, 144000, 1, false, 4);
  ASSERT_EQ(whole.size() - whole.rfind("OggS"), static_cast<std::size_t>(kOggMaxPageBytes));
  const struct {
    std::size_t length;
    double duration;
  } cases[] = {{whole.size(), 3.0}, {whole.size() - 1, 2.0}, {whole.size() - 255 * 255, 2.0},
               {whole.size() - kOggMaxPageBytes - 1, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const TMediaInfoOGG ogg = ReadOgg(whole.substr(0, c.length));
    EXPECT_DOUBLE_EQ(ogg.Duration, c.duration);
    EXPECT_GT(ogg.Bitrate, 0);
  }
  // A page on which no packet ends (granule -1) times nothing: the one before does.
  const std::string open = head + OggPage(largest, 48000, 1, false) + OggPage(largest, -1, 1, false);
  EXPECT_DOUBLE_EQ(ReadOgg(open).Duration, 1.0);
}

TEST(OggReader, CommentsOverPagesAndDamage) {
  const std::string picture = "METADATA_BLOCK_PICTURE=" + std::string(5000, 'Q');
  const std::string packet = Comments("OpusTags", {picture, "GENRE=Pop"});
  const std::string opusHead = std::string("OpusHead") + '\x01' + '\x01' + std::string(2, '\0') + Le32Bytes(48000) +
                               std::string(3, '\0');
  // The comment packet over three pages.
  const std::string bytes = OggPage(opusHead) + OggPage(packet.substr(0, 255), 0, 1, false) +
                            OggPage(packet.substr(255, 11 * 255), 0, 1, false) + OggPage(packet.substr(12 * 255)) +
                            OggPage("x", 48000);
  TMediaInfoOGG ogg = ReadOgg(bytes);
  ASSERT_EQ(ogg.TagFrames.size(), 2u);
  EXPECT_EQ(ogg.TagFrames[0]->FrameType, 2);
  EXPECT_EQ(ogg.TagFrames[0]->GetAsText(), "COVER ART BINARY 4.88 KB");
  EXPECT_EQ(ogg.Genre, "Pop");

  // Comments of 2.4 MB in all over pages of 59,925 bytes: the last one is read.
  std::string many = std::string("OpusTags") + Le32Bytes(0) + Le32Bytes(25);
  for (int i = 0; i < 24; ++i) many += Le32Bytes(100'008) + "COMMENT=" + std::string(100'000, static_cast<char>('a' + i));
  many += Le32Bytes(9) + "TITLE=End";
  std::string pagesOfMany = OggPage(opusHead);
  constexpr std::size_t kPage = 235 * 255;
  for (std::size_t at = 0; at < many.size(); at += kPage)
    pagesOfMany += OggPage(many.substr(at, kPage), 0, 1, at + kPage >= many.size());
  TMediaInfoOGG manyComments = ReadOgg(pagesOfMany + OggPage("x", 48000));
  ASSERT_EQ(manyComments.TagFrames.size(), 25u);
  EXPECT_EQ(manyComments.TagFrames[23]->Data, std::vector<std::uint8_t>(100'000, 'x'));
  EXPECT_EQ(manyComments.Title, "End");

  // A count of 2^32 - 1 and a length past the end: the reading ends with the pages.
  const std::string huge = std::string("OpusTags") + Le32Bytes(0) + Le32Bytes(0xFFFFFFFF) + Le32Bytes(0x7FFFFFF0) + "x";
  TMediaInfoOGG damaged = ReadOgg(OggPage(opusHead) + OggPage(huge));
  EXPECT_TRUE(damaged.Valid);
  EXPECT_TRUE(damaged.TagFrames.empty());
  // Not Ogg at all, and an Ogg page of an unknown codec.
  EXPECT_FALSE(ReadOgg("OggS but nothing else follows here").Valid);
  EXPECT_FALSE(ReadOgg(OggPage("unknown") + OggPage("codec")).Valid);
}

TEST(OggReader, TheoraAndPrefix) {
  // 20 x 15 macroblocks, 30000/1001 frames per second, keyframe shift 6.
  std::string id = std::string("\x80theora", 7) + std::string("\x03\x02\x01", 3) + std::string("\x00\x14\x00\x0F", 4) +
                   std::string(6, '\0') + '\0' + '\0' + Be32Bytes(30000) + Be32Bytes(1001) + std::string(12, '\0');
  id[40] = static_cast<char>(6 >> 3);
  id[41] = static_cast<char>((6 & 7) << 5);
  const std::string bytes = OggPage(id, 0, 7) + OggPage("comments", 0, 7) + OggPage("frame", (1800 << 6) + 3, 7);
  TMediaInfoOGG ogg = ReadOgg(bytes);
  EXPECT_EQ(ogg.Codec, kOggCodecTheora);
  // No picture size in the header: the frame's.
  EXPECT_EQ(ogg.GetVideoWidth(), 320);
  EXPECT_EQ(ogg.GetVideoHeight(), 240);
  // The picture size the header gives (24 bits each), within the frame of whole macroblocks
  // with its offsets; a picture that does not fit its frame is damage: the frame less the
  // offsets.
  const struct {
    std::uint32_t width, height;
    std::uint8_t x, y;
    std::int32_t shownWidth, shownHeight;
  } pictures[] = {{1366, 768, 0, 0, 1366, 768},  {310, 235, 10, 5, 310, 235}, {320, 240, 0, 0, 320, 240},
                  {321, 240, 0, 0, 320, 240},    {310, 240, 11, 0, 309, 240}, {0, 240, 0, 0, 320, 240},
                  {300, 0, 0, 0, 320, 240}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
    std::string picture = id;
    if (p.width > 1000) picture.replace(10, 4, std::string("\x00\x56\x00\x30", 4));  // 86 x 48 macroblocks
    picture.replace(14, 3, Be24Bytes(p.width));
    picture.replace(17, 3, Be24Bytes(p.height));
    picture[20] = static_cast<char>(p.x);
    picture[21] = static_cast<char>(p.y);
    const TMediaInfoOGG video = ReadOgg(OggPage(picture, 0, 7) + OggPage("comments", 0, 7) + OggPage("frame", 64, 7));
    EXPECT_EQ(video.GetVideoWidth(), p.shownWidth);
    EXPECT_EQ(video.GetVideoHeight(), p.shownHeight);
  }
  EXPECT_NEAR(ogg.GetFrameRate(), 29.97, 0.01);
  EXPECT_NEAR(ogg.Duration, 1803 / (30000.0 / 1001), 1e-9);

  // Pages after an ID3v2 prefix.
  TMediaInfoOGG prefixed = ReadOgg(test::Id3v2Tag(3, std::string(100, '\0')) + OggPage(VorbisId(22050, 1, 64000)) +
                                   OggPage(Comments(std::string_view("\x03vorbis", 7), {"TITLE=P"})));
  EXPECT_EQ(prefixed.ID3Size, 110);
  EXPECT_EQ(prefixed.Title, "P");
  EXPECT_EQ(prefixed.GetSampleRate(), 22050);
}

TEST(OggReader, SizeTexts) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {-5, "-5 Byte"}, {1023, "1023 Byte"}, {1024, "1.00 KB"}, {1048576, "1.00 MB"}, {1536LL << 30, "1.50 TB"}};
  for (const auto& [size, text] : cases) EXPECT_EQ(FormatTagDataSize(size), text) << size;
}

// A comment or vendor text of an Ogg stream ends at its zero byte: no text holds U+0000.
TEST(OggReader, CommentTextsEndAtTheirZero) {
  const std::string comments = std::string("OpusTags") + Le32Bytes(7) + std::string("ven\0dor", 7) + Le32Bytes(2) +
                               Le32Bytes(13) + std::string("TITLE=Ti\0tle.", 13) + Le32Bytes(8) +
                               std::string("ARTIST=\0", 8);
  const std::string opusHead = std::string("OpusHead") + '\x01' + '\x02' + std::string(2, '\0') + Le32Bytes(48000) +
                               std::string(3, '\0');
  const TMediaInfoOGG ogg = ReadOgg(OggPage(opusHead) + OggPage(comments) + OggPage("x", 48000));
  EXPECT_EQ(ogg.Vendor, "ven");
  EXPECT_EQ(ogg.Title, "Ti");
  EXPECT_EQ(ogg.Artist, "");
}


}  // namespace flac_ogg_test
}  // namespace orv
