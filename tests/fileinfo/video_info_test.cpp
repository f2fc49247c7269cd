// The video front-end on files built here: detection by first bytes, AVI and FLV headers,
// MPEG program and transport streams, MXF header metadata, the derived facts, and hostile
// or truncated input.
#include "fileinfo/video_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "fileinfo/media_fixtures.h"
#include "fileinfo/mpeg_stream.h"
#include "fileinfo/mxf.h"

namespace orv {
namespace video_info_test {

using test::Be32Bytes;
using test::Le32Bytes;
using test::TempFolder;

// Small media files are put together byte by byte as strings, then read through TVideoInfo from a
// temporary folder or through the MPEG and MXF readers from memory, and the facts are compared
// with figures worked out by hand. The builders stack: TransportStream and ClockSteps join packets
// that carry the tables of Pat and Pmt and the clocks of PcrPacket, while Klv wraps lists of Item.
// Binary literals with zero bytes need their explicit lengths, or the text would end at the first
// zero. The last test has ffmpeg make its files and is skipped without it.
std::string Be16(std::uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
// The bits are copied into an integer and written from the top byte down, so the output is the
// same on hosts of either byte order: 25.0 gives 40 39 and six zeros.
std::string BeDouble(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, 8);
  std::string s;
  for (int i = 7; i >= 0; --i) s += static_cast<char>(bits >> (i * 8));
  return s;
}

// RIFF AVI with a main header and, when t2 > 0, an OpenDML list after a stream list.
std::string Avi(std::uint32_t usPerFrame, std::uint32_t frames, std::uint32_t w, std::uint32_t h, std::uint32_t t2 = 0,
                std::uint32_t strlSize = 16) {
  std::string avih = "avih" + Le32Bytes(56);
  std::string f(56, '\0');
  // The reader takes four fields of the 56-byte main header: microseconds per frame at 0, frame
  // count at 16, width at 32 and height at 36.
  f.replace(0, 4, Le32Bytes(usPerFrame));
  f.replace(16, 4, Le32Bytes(frames));
  f.replace(32, 4, Le32Bytes(w));
  f.replace(36, 4, Le32Bytes(h));
  avih += f;
  // The honest size is 16: 4 for the list type and 12 of filler. Any other strlSize makes the list
  // lie about its length while the bytes stay the same, which moves the place where the next chunk
  // is looked for.
  std::string strl = "LIST" + Le32Bytes(strlSize) + "strl" + std::string(12, '\0');
  std::string odml = t2 ? "LIST" + Le32Bytes(16) + "odml" + "dmlh" + Le32Bytes(4) + Le32Bytes(t2) : "";
  std::string hdrl = "hdrl" + avih + strl + odml;
  // The RIFF size counts the form type "AVI ", which is why body starts with it.
  std::string body = "AVI LIST" + Le32Bytes(static_cast<std::uint32_t>(hdrl.size())) + hdrl + std::string(64, '\0');
  return "RIFF" + Le32Bytes(static_cast<std::uint32_t>(body.size())) + body;
}

std::string Flv(std::uint8_t flags, double duration, double fps, double w, double h) {
  // Script data: a string marker 02, the length 10, the name, then the array marker 08 and its
  // count of 4 properties. A property added below needs a higher count.
  std::string meta = std::string("\x02\x00\x0AonMetaData\x08", 14) + Be32Bytes(4);
  const auto prop = [&](const char* name, double v) {
    // A property is a 2-byte name length, the name, the number marker 00 and a big-endian double.
    // The zero is appended as a char, since a string literal would add nothing.
    meta += Be16(static_cast<std::uint16_t>(std::strlen(name))) + name + '\x00' + BeDouble(v);
  };
  prop("duration", duration);
  prop("width", w);
  prop("height", h);
  prop("framerate", fps);
  // An empty name followed by 09 closes the array.
  meta += std::string("\x00\x00\x09", 3);
  const std::uint32_t n = static_cast<std::uint32_t>(meta.size());
  // The tag type 0x12 marks script data, and the data size takes three bytes. Seven zeros fill the
  // timestamp and stream id. The trailer repeats the tag size with its 11-byte header: 93 bytes of
  // data give 104.
  std::string tag = std::string("\x12", 1) + std::string{static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)} +
                    std::string(7, '\0') + meta + Be32Bytes(n + 11);
  return std::string("FLV\x01", 4) + static_cast<char>(flags) + Be32Bytes(9) + Be32Bytes(0) + tag + std::string(64, '\0');
}

TEST(VideoInfo, AviHeaderDurationFromFramesOrOpenDml) {
  TempFolder dir;
  TVideoInfo v;
  // 40000 microseconds a frame are 25 frames a second, so 100 frames last 4 s. The same TVideoInfo
  // is used for each file, so a value left over from an earlier read would show up here.
  ASSERT_TRUE(v.ReadFromFile(dir.Write("a.avi", Avi(40000, 100, 640, 480))));
  EXPECT_EQ(v.Format, vifAVI);
  EXPECT_EQ(v.Width, 640);
  EXPECT_EQ(v.Height, 480);
  EXPECT_DOUBLE_EQ(v.FramesPerSecond, 25);
  EXPECT_DOUBLE_EQ(v.DurationExact, 4);
  EXPECT_EQ(v.AspectRatioStr, "4:3");
  ASSERT_TRUE(v.ReadFromFile(dir.Write("b.avi", Avi(40000, 100, 640, 480, 250))));
  // The OpenDML count of 250 replaces the 100 of the main header: 250 / 25 = 10 s.
  EXPECT_DOUBLE_EQ(v.DurationExact, 10);
  // A list size that would move the walk backwards ends it; the header facts stay.
  ASSERT_TRUE(v.ReadFromFile(dir.Write("c.avi", Avi(40000, 100, 640, 480, 250, 0))));
  EXPECT_DOUBLE_EQ(v.DurationExact, 4);
  ASSERT_TRUE(v.ReadFromFile(dir.Write("d.avi", Avi(0, 100, 640, 480))));
  // A frame time of 0 gives no rate, so neither the duration nor the bit rate may be worked out by
  // dividing by it.
  EXPECT_EQ(v.DurationExact, 0);
  EXPECT_EQ(v.Bitrate, 0);
}

TEST(VideoInfo, BitrateAndAspectFromFileSize) {
  TempFolder dir;
  std::string avi = Avi(40000, 2000, 1280, 720);
  // Padded to 10 MiB to get a round figure: 10485760 * 8 bits / 80 s / 1024 = 1024. The bit rate
  // thus counts in units of 1024 bits, and it comes from the size of the whole file.
  avi.resize(10485760, '\0');
  TVideoInfo v;
  ASSERT_TRUE(v.ReadFromFile(dir.Write("big.avi", avi)));
  EXPECT_DOUBLE_EQ(v.DurationExact, 80);
  EXPECT_EQ(v.Duration, 80);
  EXPECT_EQ(v.Bitrate, 1024);
  EXPECT_NEAR(v.AspectRatioFactor, 1280.0 / 720, 1e-9);
  EXPECT_EQ(v.AspectRatioStr, "16:9");
  ASSERT_TRUE(v.ReadFromFile(dir.Write("pal.avi", Avi(40000, 1, 720, 576))));
  // The ratio is that of the stored pixels, 720 / 576 = 1.25, not the 4:3 at which such pictures
  // are usually shown.
  EXPECT_EQ(v.AspectRatioStr, "5:4");
  ASSERT_TRUE(v.ReadFromFile(dir.Write("zero.avi", Avi(40000, 1, 0, 576))));
  EXPECT_EQ(v.AspectRatioFactor, 0);
  EXPECT_EQ(v.AspectRatioStr, "");
}

TEST(VideoInfo, FlvMetadataAndFlags) {
  TempFolder dir;
  TVideoInfo v;
  ASSERT_TRUE(v.ReadFromFile(dir.Write("a.flv", Flv(5, 12.5, 29.97, 854, 480))));
  EXPECT_EQ(v.Format, vifFLV);
  EXPECT_DOUBLE_EQ(v.DurationExact, 12.5);
  EXPECT_EQ(v.Duration, 12);  // a half to the even neighbour
  EXPECT_DOUBLE_EQ(v.FramesPerSecond, 29.97);
  EXPECT_EQ(v.Width, 854);
  EXPECT_EQ(v.Height, 480);
  // Flags 5 set the audio bit (4) and the video bit (1); flags 2 set neither, and the file is
  // refused. The format must also drop back from the vifFLV of the read before.
  EXPECT_FALSE(v.ReadFromFile(dir.Write("b.flv", Flv(2, 12.5, 29.97, 854, 480))));
  EXPECT_EQ(v.Format, vifUnknown);
}

TEST(VideoInfo, FiguresOutOfRangeShowAsZero) {
  // Hostile headers: negative sizes and rates, durations beyond the 32-bit field, NaN.
  TempFolder dir;
  // Each figure is judged by itself, and the read still succeeds. In slow.avi the tiny frame rate
  // is kept while the time of about 1.8e13 s is dropped; in fast.flv the rate is dropped while the
  // 10 s from the metadata stay.
  struct Case {
    const char* name;  // the extension picks the reader
    std::string bytes;
    std::int32_t width, height;
    double duration, fps;
  } const cases[] = {
      {"negative.flv", Flv(1, -10, -25, -640, -480), 0, 0, 0, 0},
      {"huge.flv", Flv(1, 1e12, 1e300, 1e12, 480), 0, 480, 0, 0},
      {"nan.flv", Flv(1, std::nan(""), std::nan(""), 640, 480), 640, 480, 0, 0},
      // 4,294,967,295 microseconds a frame: 4.29e9 frames last far beyond the field.
      {"slow.avi", Avi(0xFFFFFFFF, 0xFFFFFFFF, 640, 480), 640, 480, 0, 1e6 / 0xFFFFFFFF},
      {"wide.avi", Avi(40000, 100, 0xFFFFFFFF, 0x80000000), 0, 0, 4, 25},
      // One microsecond a frame (1,000,000 frames a second) is no frame rate and times
      // nothing; ten (100,000) is the most any reader shows.
      {"fast.avi", Avi(1, 250, 640, 480), 640, 480, 0, 0},
      {"limit.avi", Avi(10, 250, 640, 480), 640, 480, 250 / 100000.0, 100000},
      {"fast.flv", Flv(1, 10, 100001, 640, 480), 640, 480, 10, 0},
  };
  for (const Case& c : cases) {
    TVideoInfo v;
    EXPECT_TRUE(v.ReadFromFile(dir.Write(c.name, c.bytes))) << c.name;
    EXPECT_EQ(v.Width, c.width) << c.name;
    EXPECT_EQ(v.Height, c.height) << c.name;
    EXPECT_DOUBLE_EQ(v.DurationExact, c.duration) << c.name;
    // Truncation agrees with the reader's rounding here because the table holds just whole seconds
    // and 0.0025; a case such as 12.7 would need the rounded value.
    EXPECT_EQ(v.Duration, static_cast<std::int32_t>(c.duration)) << c.name;
    EXPECT_DOUBLE_EQ(v.FramesPerSecond, c.fps) << c.name;
    EXPECT_GE(v.Bitrate, 0) << c.name;
  }
}

TEST(VideoInfo, DetectionBySignature) {
  TempFolder dir;
  const std::string pad(32, '\0');
  // The box size of 24 matches the bytes given: 4 of size, 8 of type and brand, and 12 zeros.
  const std::string ftypIsom = Be32Bytes(24) + "ftypisom" + std::string(12, '\0');
  struct Case {
    std::string bytes;
    TVideoInfoFormat expected;
  } cases[] = {
      {ftypIsom, vifMP4},
      {Be32Bytes(0x100) + "ftypisom" + pad, vifMPG},  // box size 256..511: byte 2 is 01
      {Be32Bytes(24) + "ftypqt X" + pad, vifUnknown},
      {std::string("\x00\x00\x01\xBA", 4) + pad, vifMPG},
      {std::string("\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02", 11) + pad, vifMXF},
      {std::string("\x1A\x45\xDF\xA3", 4) + pad, vifMKV},
      {".RMF" + pad, vifRM},
      {std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16) + pad, vifWMV},
      {"FLV" + pad, vifFLV},
      {"OggS" + pad, vifOGV},
      {"RIFF" + Le32Bytes(0) + "AVI " + pad, vifAVI},
      {"RIFF" + Le32Bytes(0) + "WAVE" + pad, vifUnknown},
      {std::string(19, 'F'), vifUnknown},
      {std::string("\x47", 1) + pad, vifUnknown},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // The names have no extension, so the content alone decides. The increment sits in this
    // statement, after SCOPED_TRACE took n, so the trace number equals the one in the file name.
    EXPECT_EQ(DetectVideoFormat(dir.Write("f" + std::to_string(n++), c.bytes)), c.expected);
  }
  TVideoInfo v;
  EXPECT_FALSE(v.ReadFromFile(dir.Write("short.xyz", "0123456789012345678")));
  // An unknown format, like a folder or a missing file below, is reported by the result and leaves
  // Error empty.
  EXPECT_EQ(v.Error, "");
  EXPECT_FALSE(v.ReadFromFile(dir.Path()));
  EXPECT_FALSE(v.ReadFromFile(dir.Path() + "/missing.avi"));
  EXPECT_EQ(v.Error, "");
}

// A transport packet: PID, continuity counter, payload (padded with FF).
std::string TsPacket(std::uint16_t pid, std::uint8_t counter, const std::string& payload = {}, bool start = false) {
  // The sync byte 47, then the start flag 0x40 beside the top bits of the PID, the low PID byte,
  // and 0x10 for payload only with the 4-bit counter. PID 0x1000 with start and counter 0 gives 47
  // 50 00 10.
  std::string p = {'\x47', static_cast<char>((start ? 0x40 : 0) | (pid >> 8)), static_cast<char>(pid),
                   static_cast<char>(0x10 | (counter & 15))};
  p += payload;
  // The resize pads a short payload but would also cut one of more than 184 bytes without notice.
  p.resize(188, '\xFF');
  return p;
}
std::string PcrPacket(std::uint16_t pid, std::uint8_t counter, std::uint64_t base) {
  // The 0x20 announces an adaptation field and no payload. Its length B7 = 183 fills the packet
  // after the first five bytes, and the flag 10 says that a clock reference follows.
  std::string p = {'\x47', static_cast<char>(pid >> 8), static_cast<char>(pid), static_cast<char>(0x20 | (counter & 15)),
                   '\xB7', '\x10'};
  // The 33-bit clock is spread over four bytes and the top bit of a fifth, whose other bits are
  // reserved ones and the start of a zero extension. 90000, one second, becomes 00 00 AF C8 7E 00.
  p += static_cast<char>(base >> 25);
  p += static_cast<char>(base >> 17);
  p += static_cast<char>(base >> 9);
  p += static_cast<char>(base >> 1);
  p += static_cast<char>(((base & 1) << 7) | 0x7E);
  p += '\0';
  p.resize(188, '\xFF');
  return p;
}
std::string Pat(std::uint16_t pmtPid) {
  // The leading zero is the pointer to the section start. The section length 0D = 13 counts 5
  // header bytes, 4 for the single program and 4 for the checksum, which is a dummy text: the
  // expected results do not depend on a correct one.
  return std::string("\x00\x00\xB0\x0D\x00\x01\xC1\x00\x00\x00\x01", 11) +
         std::string{static_cast<char>(0xE0 | (pmtPid >> 8)), static_cast<char>(pmtPid)} + "CRC!";
}
std::string Pmt(std::initializer_list<std::uint8_t> types) {
  std::string entries;
  // The first stream gets PID 0x100, which the fixed part below also names as the clock PID (E1
  // 00). The braced list is evaluated from left to right, so the high byte is taken before pid++
  // moves on.
  std::uint16_t pid = 0x100;
  for (std::uint8_t t : types)
    entries += std::string{static_cast<char>(t), static_cast<char>(0xE0 | (pid >> 8)), static_cast<char>(pid++), '\xF0', '\x00'};
  // The length counts from behind its own field: 9 fixed bytes, 5 for each stream and 4 for the
  // checksum, so two streams give 23.
  const std::uint16_t length = static_cast<std::uint16_t>(9 + entries.size() + 4);
  return std::string("\x00\x02", 2) + static_cast<char>(0xB0 | (length >> 8)) + static_cast<char>(length) +
         std::string("\x00\x01\xC1\x00\x00\xE1\x00\xF0\x00", 9) + entries + "CRC!";
}

std::string TransportStream(std::uint64_t firstPcr, std::uint64_t lastPcr, std::initializer_list<std::uint8_t> types) {
  // Both clock packets use PID 0x100, as the program map says. With the 16 fillers between them
  // the stream has 20 packets, more than the 16 that the packet check is shown to need.
  std::string ts = TsPacket(0, 0, Pat(0x1000), true) + TsPacket(0x1000, 0, Pmt(types), true) + PcrPacket(0x100, 0, firstPcr);
  for (int i = 0; i < 16; ++i) ts += TsPacket(0x101, static_cast<std::uint8_t>(i));
  return ts + PcrPacket(0x100, 1, lastPcr);
}

TEST(MpegStream, TransportStreamTest) {
  const auto check = [](const std::string& bytes, int size, int offset) {
    // A new stream for each call, so each check starts at position 0.
    TMemoryReadStream s(bytes);
    return CheckTransportStream(s, size, offset);
  };
  // One packet on PID 0 and 15 others: 16 packets pass, and the last line of this test shows that
  // 15 do not. The streams below keep to 16 as well, so that length is never what makes them fail.
  std::string ok = TsPacket(0, 0);
  for (int i = 0; i < 15; ++i) ok += TsPacket(0x101, static_cast<std::uint8_t>(i));
  EXPECT_TRUE(check(ok, 188, 0));
  std::string noPat;
  for (int i = 0; i < 16; ++i) noPat += TsPacket(0x101, static_cast<std::uint8_t>(i));
  EXPECT_FALSE(check(noPat, 188, 0));
  // The counter of PID 0x101 jumps from 3 to 5, which means a lost packet. Going from 15 to 0 in
  // the next stream is the normal step of a 4-bit counter.
  std::string gap = TsPacket(0, 0) + TsPacket(0x101, 3) + TsPacket(0x101, 5);
  for (int i = 0; i < 13; ++i) gap += TsPacket(0x102, static_cast<std::uint8_t>(i));
  EXPECT_FALSE(check(gap, 188, 0));
  std::string wrap = TsPacket(0, 0) + TsPacket(0x101, 15) + TsPacket(0x101, 0);
  for (int i = 0; i < 13; ++i) wrap += TsPacket(0x102, static_cast<std::uint8_t>(i));
  EXPECT_TRUE(check(wrap, 188, 0));
  EXPECT_FALSE(check(ok.substr(0, 188 * 15), 188, 0));
}

TEST(MpegStream, TransportStreamDurationAndProgramMap) {
  TMediaInfoMPG m;
  const std::string ts = TransportStream(90000, 90000 + 5 * 90000, {0x1B, 0x0F});
  TMemoryReadStream s(ts);
  ASSERT_TRUE(m.ReadFromStream(s));
  EXPECT_EQ(m.StreamType, 2);
  EXPECT_NEAR(m.Duration, 5.0, 1e-9);
  EXPECT_EQ(m.VideoCodec, "H.264 / AVC Video");
  EXPECT_EQ(m.AudioCodec, "AAC Audio");
  // A clock that wrapped between the first and last packet.
  TMediaInfoMPG w;
  // The clock starts 90000 ticks before 2^33 and ends 90000 after it. A plain difference would be
  // negative; counted across the wrap it is 180000 ticks, or 2 s.
  const std::string wrapped = TransportStream((std::uint64_t{1} << 33) - 90000, 90000, {0x02});
  TMemoryReadStream ws(wrapped);
  ASSERT_TRUE(w.ReadFromStream(ws));
  EXPECT_NEAR(w.Duration, 2.0, 1e-9);
  EXPECT_EQ(w.VideoCodec, "MPEG-2 Video (H.262)");
  // 192-byte packets with a 4-byte prefix; a leading 00 is only tested as a program stream.
  std::string m2ts;
  // Each 188-byte packet gets its own prefix, so sync bytes stand at 4, 196, 388 and so on.
  for (std::size_t i = 0; i < ts.size(); i += 188) m2ts += std::string("\x01\x00\x00\x00", 4) + ts.substr(i, 188);
  TMediaInfoMPG b;
  TMemoryReadStream bs(m2ts);
  ASSERT_TRUE(b.ReadFromStream(bs));
  EXPECT_EQ(b.StreamType, 3);
  EXPECT_NEAR(b.Duration, 5.0, 1e-9);
  m2ts[0] = '\0';
  TMemoryReadStream zs(m2ts);
  EXPECT_FALSE(TMediaInfoMPG().ReadFromStream(zs));
}

// A transport stream whose clock references step by step (90 kHz units) from first, one
// packet each; the counter wraps as it does in a real stream.
std::string ClockSteps(std::uint64_t first, std::uint64_t step, int count) {
  // Two table packets come first, so clock i is packet i + 2. LastClockOnThePacketGrid relies on
  // this when it cuts the tables off.
  std::string ts = TsPacket(0, 0, Pat(0x1000), true) + TsPacket(0x1000, 0, Pmt({0x02}), true);
  for (int i = 0; i < count; ++i)
    ts += PcrPacket(0x100, static_cast<std::uint8_t>(i),
                    (first + step * static_cast<std::uint64_t>(i)) & ((std::uint64_t{1} << 33) - 1));
  return ts;
}

// Whether the read succeeded is ignored, so cut and broken streams are judged by their duration
// alone.
double TransportDuration(const std::string& bytes) {
  TMediaInfoMPG m;
  TMemoryReadStream s(bytes);
  (void)m.ReadFromStream(s);
  return m.Duration;
}

TEST(MpegStream, LastClockOnThePacketGrid) {
  // Thirty clock references 0.1 s apart: 2.9 s. A file cut inside its last packet is timed
  // by the last whole packet, on the grid of the first.
  const std::string ts = ClockSteps(90000, 9000, 30);
  // Thirty references have 29 gaps between them, and 29 * 9000 / 90000 = 2.9.
  EXPECT_NEAR(TransportDuration(ts), 2.9, 1e-9);
  // Each of these cuts costs the stream its 30th reference, whether by one byte or by the whole
  // packet, which leaves 28 gaps.
  for (const std::size_t cut : {1, 50, 187, 188})
    EXPECT_NEAR(TransportDuration(ts.substr(0, ts.size() - cut)), 2.8, 1e-9) << cut;
  // Bytes after the last packet that would read as a clock reference off the grid.
  EXPECT_NEAR(TransportDuration(ts + PcrPacket(0x100, 14, 1).substr(0, 100)), 2.9, 1e-9);
  // A clock that wraps past 2^33 within the stream is counted on; a later clock below the
  // first one that the packets cannot span (26 hours in 32 packets) is a discontinuity.
  EXPECT_NEAR(TransportDuration(ClockSteps((std::uint64_t{1} << 33) - 90000, 9000, 30)), 2.9, 1e-9);
  // The second run loses its two table packets and follows the first directly. Its last clock is
  // 1000 + 14 * 9000 = 127000, far below the starting 1000000000, and the duration must be 0 and
  // not a time counted across the wrap.
  EXPECT_EQ(TransportDuration(ClockSteps(1000000000, 9000, 15) + ClockSteps(1000, 9000, 15).substr(2 * 188)), 0);
}

std::string Pack2(std::uint64_t scr) {
  std::string p = std::string("\x00\x00\x01\xBA", 4);
  // The 33 clock bits are split by marker bits, so no byte is a plain shift of the value: bits 32
  // to 28 go here around the marker 4, 27 to 20 in the next byte, then 19 to 13, 12 to 5 and 4 to
  // 0. 90000 becomes 44 00 16 FC 84.
  p += static_cast<char>(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 3));
  p += static_cast<char>(scr >> 20);
  p += static_cast<char>(((scr >> 12) & 0xF8) | 4 | ((scr >> 13) & 3));
  p += static_cast<char>(scr >> 5);
  p += static_cast<char>(((scr << 3) & 0xF8) | 4);
  p += std::string("\x01\x01\x89\xC3\xF8", 5);
  return p;
}
std::string SequenceHeader(int w, int h, int rateCode, std::uint32_t bitRateValue, bool extension) {
  std::string s = std::string("\x00\x00\x01\xB3", 4);
  // Width and height take 12 bits each and share the middle byte: 720 x 576 is 2D0 and 240 in hex,
  // stored as 2D 02 40.
  s += static_cast<char>(w >> 4);
  s += static_cast<char>(((w & 15) << 4) | (h >> 8));
  s += static_cast<char>(h);
  s += static_cast<char>(0x30 | rateCode);
  // The bit rate has 18 bits, 8 + 8 + 2, in units of 400 bits a second. The 0x20 beside the last
  // two is the marker bit.
  s += static_cast<char>(bitRateValue >> 10);
  s += static_cast<char>(bitRateValue >> 2);
  s += static_cast<char>(((bitRateValue & 3) << 6) | 0x20);
  s += '\0';
  // The start code that follows is either an MPEG-2 sequence extension (B5) or a group of pictures
  // (B8).
  s += extension ? std::string("\x00\x00\x01\xB5", 4) : std::string("\x00\x00\x01\xB8", 4);
  return s;
}

TEST(MpegStream, ProgramStreamFacts) {
  std::string ps = Pack2(90000) + SequenceHeader(720, 576, 3, 0x3FFFF, false) +
                   std::string("\x00\x00\x01\xC0\x00\x20\x81\x80\x05\x21\x00\x01\x00\x01\xFF\xFD\x94\x00", 18) +
                   std::string(64, '\0') + Pack2(90000 + 3 * 90000) + std::string(32, '\0');
  TMediaInfoMPG m;
  TMemoryReadStream s(ps);
  ASSERT_TRUE(m.ReadFromStream(s));
  EXPECT_EQ(m.Width, 720);
  EXPECT_EQ(m.Height, 576);
  EXPECT_DOUBLE_EQ(m.VideoFramesPerSecond, 25);
  // The time comes from the two pack clocks, 90000 and 360000: 270000 ticks are 3 s. The rate
  // field of the sequence header is all ones and gives no usable figure.
  EXPECT_NEAR(m.Duration, 3.0, 1e-9);
  // The sequence header has no extension here, so the name has to come from something else in the
  // stream.
  EXPECT_EQ(m.VideoCodec, "MPEG-2 Video (H.262)");
  EXPECT_EQ(m.AudioCodec, "MPEG Audio Layer II (MP2)");
  // The audio header FF FD 94 00 sits behind the 5-byte time stamp of its packet. In 94 the upper
  // half, 9, stands for 160 kbit/s in Layer II, and the next two bits, 01, for 48000 Hz.
  EXPECT_EQ(m.AudioBitRate, 160);
  EXPECT_EQ(m.AudioSampleRate, 48000);
  // A private stream 1 with DTS: a name, no rate or channel facts.
  std::string dts = Pack2(90000) + SequenceHeader(352, 288, 3, 0x3FFFF, false) +
                    std::string("\x00\x00\x01\xBD\x00\x20\x81\x80\x00\x88\x01\x00\x01", 13) + std::string(64, '\0');
  TMediaInfoMPG d;
  TMemoryReadStream ds(dts);
  ASSERT_TRUE(d.ReadFromStream(ds));
  // The first payload byte, 88, names DTS within the private stream; no DTS frame follows from
  // which channels could be read.
  EXPECT_EQ(d.AudioCodec, "DTS Audio");
  EXPECT_EQ(d.AudioChannelCount, 0);
}

TEST(MpegStream, ElementaryStreamDurationFromBitRate) {
  std::string es = SequenceHeader(720, 576, 3, 12500, true);
  es.resize(2000000, '\0');
  TMediaInfoMPG m;
  TMemoryReadStream s(es);
  ASSERT_TRUE(m.ReadFromStream(s));
  // 12500 * 400 = 5000000 bits a second. The duration below divides by 5000 * 1024 instead of 5000
  // * 1000, which makes 3.125 s and not 3.2.
  EXPECT_EQ(m.VideoBitRate, 5000);
  EXPECT_NEAR(m.Duration, 2000000.0 / 5000 / 1024 * 8, 1e-9);
  EXPECT_EQ(m.VideoCodec, "MPEG-2 Video (H.262)");
  // A zero video rate gives no duration, never a division by zero.
  std::string zero = SequenceHeader(720, 576, 3, 0, false);
  zero.resize(4096, '\0');
  TMediaInfoMPG z;
  TMemoryReadStream zs(zero);
  ASSERT_TRUE(z.ReadFromStream(zs));
  EXPECT_EQ(z.Duration, 0);
  EXPECT_EQ(z.Bitrate, 0);
}

TEST(MpegStream, LargeNoiseNamedTsEndsWithinBoundedScan) {
  TempFolder dir;
  std::string noise(20 * 1024 * 1024, '\0');
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (char& c : noise) c = static_cast<char>(rng());
  // The sync byte in front lets the noise pass a test of its first byte, so that the reader has to
  // search further.
  noise[0] = '\x47';
  TVideoInfo v;
  EXPECT_FALSE(v.ReadFromFile(dir.Write("noise.ts", noise)));
  EXPECT_EQ(v.Format, vifUnknown);
  // A valid transport stream head followed by noise: the program map search stops at its window.
  std::string ts = TsPacket(0, 0, Pat(0x1000), true);
  for (int i = 0; i < 15; ++i) ts += TsPacket(0x101, static_cast<std::uint8_t>(i));
  ts += noise;
  TMediaInfoMPG m;
  TMemoryReadStream s(ts);
  (void)m.ReadFromStream(s);
}

std::string Klv(const std::string& key, const std::string& value) {
  std::string k = key;
  // Lengths below 128 fit in one byte. Longer ones start with 83, which announces three length
  // bytes, so a value must stay below 16 MiB.
  if (value.size() < 0x80) return k + static_cast<char>(value.size()) + value;
  return k + '\x83' + static_cast<char>(value.size() >> 16) + static_cast<char>(value.size() >> 8) +
         static_cast<char>(value.size()) + value;
}
// A local item is a 2-byte tag, a 2-byte length and the value: a width of 1920 becomes 32 09 00 04
// 00 00 07 80.
std::string Item(std::uint16_t tag, const std::string& v) { return Be16(tag) + Be16(static_cast<std::uint16_t>(v.size())) + v; }
// The keys end in a zero byte, which the explicit 16 keeps. The two metadata set keys differ in a
// single byte, 28 against 44.
const std::string kPartition("\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01\x01\x02\x04\x00", 16);
const std::string kPrimer("\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01\x01\x05\x01\x00", 16);
const std::string kHeaderSet("\x06\x0E\x2B\x34\x02\x53\x01\x01\x0D\x01\x01\x01\x01\x01\x28\x00", 16);
const std::string kOtherSet("\x06\x0E\x2B\x34\x02\x53\x01\x01\x0D\x01\x01\x01\x01\x01\x44\x00", 16);
const std::string kFill("\x06\x0E\x2B\x34\x01\x01\x01\x02\x03\x01\x02\x10\x01\x00\x00\x00", 16);

TEST(Mxf, HeaderMetadataFacts) {
  const std::string file = Klv(kPartition, std::string(88, '\0')) + Klv(kPrimer, std::string(8, '\0')) +
                           Klv(kHeaderSet, Item(0x3209, Be32Bytes(1920)) + Item(0x3208, Be32Bytes(1080)) +
                                               Item(0x320C, std::string(1, '\0')) + Item(0x3202, Be32Bytes(99))) +
                           Klv(kOtherSet, Item(0x1502, Be16(25)) + Item(0x4B01, Be32Bytes(30000) + Be32Bytes(1001)) +
                                              Item(0x0202, Be32Bytes(0) + Be32Bytes(1799)) +
                                              Item(0x3D03, Be32Bytes(48000) + Be32Bytes(1)) + Item(0x3D07, Be32Bytes(2))) +
                           Klv(kFill, std::string(4, '\0')) + Klv(kOtherSet, Item(0x3209, Be32Bytes(7)));
  TMediaInfoMXF m;
  TMemoryReadStream s(file);
  ASSERT_TRUE(m.ReadFromStream(s));
  // The set behind the fill item holds a width of 7, which must not replace this one.
  EXPECT_EQ(m.Width, 1920);
  // Tag 0x3208 wins over the 99 in tag 0x3202, and the layout value 0 in tag 0x320C leaves it
  // undoubled.
  EXPECT_EQ(m.Height, 1080);
  // The rate shown comes from the 25 in tag 0x1502, while the duration is timed by 30000/1001:
  // 1799 units last about 60.03 s.
  EXPECT_DOUBLE_EQ(m.VideoFramesPerSecond, 25);
  EXPECT_NEAR(m.Duration, 1799 / (30000.0 / 1001), 1e-9);
  EXPECT_EQ(m.AudioSampleRate, 48000);
  EXPECT_EQ(m.AudioChannelCount, 2);
  // Separate fields double the stored height.
  const std::string fields = Klv(kPartition, std::string(88, '\0')) +
                             Klv(kHeaderSet, Item(0x3203, Be32Bytes(720)) + Item(0x3202, Be32Bytes(288)) +
                                                 Item(0x320C, std::string(1, '\x01')));
  TMediaInfoMXF f;
  TMemoryReadStream fs(fields);
  ASSERT_TRUE(f.ReadFromStream(fs));
  EXPECT_EQ(f.Height, 576);
  // A length beyond the file ends the walk; a partition alone gives True with no facts.
  std::string longer = Klv(kPartition, std::string(8, '\0')) + kHeaderSet + "\x88\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + Item(0x3209, Be32Bytes(5));
  TMediaInfoMXF l;
  TMemoryReadStream ls(longer);
  EXPECT_TRUE(l.ReadFromStream(ls));
  // The prefix 88 announces eight length bytes, here all ones, which would be -1 as a signed
  // number. The width of 5 behind them must not be picked up.
  EXPECT_EQ(l.Width, 0);
  // The prefix 89 announces nine length bytes, more than a 64-bit length can hold. Unlike a length
  // that is merely too large, this makes the whole read fail.
  std::string badBer = Klv(kPartition, std::string(8, '\0')) + kHeaderSet + "\x89" + std::string(20, '\0');
  TMemoryReadStream bs(badBer);
  EXPECT_FALSE(TMediaInfoMXF().ReadFromStream(bs));
  // Byte 11 is 03 where the partition key has 02; the ten bytes before it match.
  const std::string notMxf = std::string("\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x03", 11) + std::string(40, '\0');
  TMemoryReadStream ns(notMxf);
  EXPECT_FALSE(TMediaInfoMXF().ReadFromStream(ns));
}

TEST(VideoInfo, TruncatedFilesNeverCrash) {
  TempFolder dir;
  const std::string samples[] = {Avi(40000, 100, 640, 480, 250), Flv(5, 3, 25, 320, 240),
                                 TransportStream(90000, 180000, {0x1B, 0x03})};
  const char* names[] = {"t.avi", "t.flv", "t.ts"};
  for (int k = 0; k < 3; ++k)
    for (std::size_t n = 0; n < samples[k].size(); n += 11) {
      // A step of 11 shares no factor with the 188-byte packets, so the cuts fall at changing
      // places within them. Nothing is compared: the test passes when each read returns.
      TVideoInfo v;
      (void)v.ReadFromFile(dir.Write(names[k], samples[k].substr(0, n)));
    }
}

// Files made by ffmpeg at test time, when it is installed.
TEST(VideoInfo, FfmpegFixtures) {
  if (std::system("ffmpeg -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg missing";
  TempFolder dir;
  struct Case {
    const char* name;
    const char* args;
    TVideoInfoFormat format;
    int width, height;
    // False for the raw video stream, which has no container clock to time it by; its duration and
    // bit rate are then not checked.
    bool duration;
  } cases[] = {
      {"a.avi", "-c:v mpeg4", vifAVI, 320, 240, true},
      {"a.flv", "-c:v flv", vifFLV, 320, 240, true},
      {"a.mpg", "-c:v mpeg1video -f mpeg", vifMPG, 320, 240, true},
      {"a.vob", "-c:v mpeg2video -f vob", vifMPG, 320, 240, true},
      {"a.m2v", "-c:v mpeg2video -f mpeg2video", vifMPG, 320, 240, false},
      {"a.ts", "-c:v mpeg2video -f mpegts", vifMPG, 320, 240, true},
      {"a.m2ts", "-c:v mpeg2video -f mpegts -mpegts_m2ts_mode 1", vifMPG, 320, 240, true},
      {"a.mxf", "-c:v mpeg2video -f mxf", vifMXF, 320, 240, true},
      {"mp4.avi", "-c:v mpeg4 -f mp4", vifMP4, 320, 240, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path() + "/" + c.name;
    // One second of test picture at 25 frames. Input from /dev/null keeps ffmpeg from reading the
    // terminal of the test run.
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=1 " +
                                std::string(c.args) + " '" + path + "' </dev/null >/dev/null 2>&1";
    // An ffmpeg built without one of the encoders or formats skips that case instead of failing
    // the test.
    if (std::system(command.c_str()) != 0) continue;
    TVideoInfo v;
    ASSERT_TRUE(v.ReadFromFile(path));
    // The last case is an MP4 file named .avi and must be reported as MP4, so the content outranks
    // the extension.
    EXPECT_EQ(v.Format, c.format);
    EXPECT_EQ(v.Width, c.width);
    EXPECT_EQ(v.Height, c.height);
    EXPECT_DOUBLE_EQ(v.FramesPerSecond, 25);
    if (c.duration) {
      // The tolerance is wide because a clock-based time runs from the first reference to the last
      // and can miss part of the second.
      EXPECT_NEAR(v.DurationExact, 1.0, 0.5);
      EXPECT_GT(v.Bitrate, 0);
    }
  }
}

}  // namespace video_info_test
}  // namespace orv
