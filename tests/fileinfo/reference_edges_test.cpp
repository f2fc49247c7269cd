// Readers against ffprobe, exiftool and pdfinfo on files the reference tools make here,
// with the edges those files meet in use: bytes after a container's end, zero filler,
// multichannel WavPack, FLAC in Ogg, PNG-coded icon entries, PDFs of several writers with
// bytes after %%EOF; and HTML titles in legacy code pages on built pages. Each table runs
// its tool once; it is skipped when the tool is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fileinfo/audio_info.h"
#include "fileinfo/document_info.h"
#include "fileinfo/image_info.h"
#include "fileinfo/document_fixtures.h"

namespace orv {
namespace reference_edges_test {

using test::ExpectedPdfDate;
using test::HaveTool;
using test::KeyValueLines;
using test::PdfInfo;
using test::RunCommand;

std::map<std::string, std::string> FfProbeAudio(const std::string& path) {
  return KeyValueLines(RunCommand("ffprobe -v error -select_streams a:0 -show_entries stream=channels,sample_rate,codec_name:"
                                  "format=duration -of default=noprint_wrappers=1 '" +
                                  path + "'"),
                       '=');
}

void AppendBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes the file size bytes long; the added part is a hole that reads as zero bytes.
bool ExtendSparse(const std::string& path, std::int64_t size) { return ::truncate(path.c_str(), size) == 0; }

TEST(ReferenceEdges, ChunksPastTheContainerAreNotRead) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  const std::string aiff = folder.Path() + "/tone.aiff", wav = folder.Path() + "/tone.wav";
  RunCommand("ffmpeg -v error -y -f lavfi -i sine=d=1 '" + aiff + "' -f lavfi -i sine=d=1 -map 1 '" + wav + "'");
  AppendBytes(aiff, std::string("NAME\0\0\0\x0AOutside!!!", 18));
  AppendBytes(wav, std::string("LIST\x16\0\0\0INFOINAM\x0A\0\0\0Outside!!!", 30));
  for (const std::string& path : {aiff, wav}) {
    SCOPED_TRACE(path);
    TAudioInfo info(path);
    EXPECT_EQ(info.Title, "tone");  // the file name: the container holds no title
    const auto ff = FfProbeAudio(path);
    EXPECT_EQ(std::to_string(info.SampleRate), ff.at("sample_rate"));
    EXPECT_EQ(std::to_string(info.ChannelCount), ff.at("channels"));
    EXPECT_NEAR(info.DurationExact, std::stod(ff.at("duration")), 0.01);
  }
}

TEST(ReferenceEdges, FileNamesThatAreNotUtf8) {
  // The title taken from such a name is valid UTF-8, each stray byte shown as U+FFFD.
  test::TempFolder folder;
  TAudioInfo junk(folder.Write("caf\xE9 - song\xFF.mp3", std::string(64, 'x')));
  EXPECT_EQ(junk.Artist, "caf\xEF\xBF\xBD");
  EXPECT_EQ(junk.Title, "song\xEF\xBF\xBD");
  const std::string wav = "RIFF" + test::Le32Bytes(36) + "WAVEfmt " + test::Le32Bytes(16) +
                          std::string("\x01\0\x01\0\x44\xAC\0\0\x88\x58\x01\0\x02\0\x10\0data\0\0\0\0", 24);
  TAudioInfo untagged(folder.Write("\xC3(\xE2\x82\xAC.wav", wav));
  EXPECT_EQ(untagged.Title, "\xEF\xBF\xBD(\xE2\x82\xAC");
}

TEST(ReferenceEdges, ZeroFilledFilesEndTheWalk) {
  // A real header followed by 4 GiB of zero bytes (a sparse file): the walks end at the
  // filler instead of stepping through it.
  test::TempFolder folder;
  std::string aiff = "FORM" + test::Be32Bytes(0xFFFFFFF0u) + "AIFFCOMM" + test::Be32Bytes(18) + std::string("\0\x02", 2) +
                     test::Be32Bytes(44100) + std::string("\0\x10\x40\x0E\xAC\x44\0\0\0\0\0\0", 12);
  const std::string aiffPath = folder.Write("z.aiff", aiff);
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + test::Be32Bytes(13) + "IHDR" + test::Be32Bytes(640) +
                          test::Be32Bytes(480) + std::string("\x08\x06\0\0\0", 5) + "CRC!";
  const std::string pngPath = folder.Write("z.png", png);
  const std::int64_t size = std::int64_t{4} << 30;
  if (!ExtendSparse(aiffPath, size) || !ExtendSparse(pngPath, size)) GTEST_SKIP() << "no sparse files here";
  TAudioInfo audio(aiffPath);
  EXPECT_EQ(audio.ChannelCount, 2);
  EXPECT_EQ(audio.SampleRate, 44100);
  TImageInfo image(pngPath);
  EXPECT_EQ(image.Width, 640);
  EXPECT_EQ(image.Height, 480);
  EXPECT_EQ(image.BitDepth, 32);
}

TEST(ReferenceEdges, MultichannelWavPackAndFlacInOgg) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  test::TempFolder folder;
  const std::string base = folder.Path() + "/";
  RunCommand("cd '" + folder.Path() +
             "' && ffmpeg -v error -y -f lavfi -i 'sine=d=1.5:r=48000' -filter_complex '[0]pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|"
             "c4=c0|c5=c0[s]' -map '[s]' six.wav -f lavfi -i 'sine=d=2:r=44100' -map 1 -c:a flac -metadata title=Tone "
             "flac.oga -f lavfi -i 'sine=d=1:r=32000' -map 2 -c:a flac flac.ogg");
  std::vector<std::string> files = {base + "flac.oga", base + "flac.ogg"};
  if (HaveTool("wavpack")) {
    RunCommand("cd '" + folder.Path() + "' && wavpack -q -y six.wav -o six.wv >/dev/null 2>&1");
    files.push_back(base + "six.wv");
  }
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    TAudioInfo info(path);
    const auto ff = FfProbeAudio(path);
    ASSERT_EQ(ff.count("channels"), 1u);
    EXPECT_EQ(std::to_string(info.ChannelCount), ff.at("channels"));
    EXPECT_EQ(std::to_string(info.SampleRate), ff.at("sample_rate"));
    EXPECT_NEAR(info.DurationExact, std::stod(ff.at("duration")), 0.05);
  }
  EXPECT_EQ(TAudioInfo(base + "flac.oga").Title, "Tone");
  EXPECT_EQ(TAudioInfo(base + "flac.oga").Format, aifOGG);
}

TEST(ReferenceEdges, PngCodedIconEntryDepth) {
  if (!HaveTool("convert") || !HaveTool("exiftool")) GTEST_SKIP() << "ImageMagick or exiftool is not installed";
  test::TempFolder folder;
  const std::string path = folder.Path() + "/app.ico";
  RunCommand("convert -size 256x256 gradient:red-blue -define icon:auto-resize=256,48,16 '" + path + "' 2>/dev/null");
  const auto exif = KeyValueLines(RunCommand("exiftool -s -n -BitsPerPixel -ImageWidth '" + path + "'"), ':');
  ASSERT_EQ(exif.count("BitsPerPixel"), 1u);
  TImageInfo info(path);
  EXPECT_EQ(std::to_string(info.Width), exif.at("ImageWidth"));
  EXPECT_EQ(std::to_string(info.BitDepth), exif.at("BitsPerPixel"));
  EXPECT_EQ(info.ImageCount, 3);
}

TEST(ReferenceEdges, PdfWritersAndTrailingBytes) {
  if (!HaveTool("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  // A built three-page file, what cairo and pdfunite make of it, and a copy with bytes
  // after %%EOF, each against pdfinfo.
  test::TempFolder folder;
  test::PdfWriter pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 200] >>");
  for (int page = 3; page <= 5; ++page) pdf.Object(page, "<< /Type /Page /Parent 2 0 R >>");
  pdf.Object(6, "<< /Title (Nested (one (two\\))) & more) /Author (A. Writer) /Producer (Tool (https://example.org))"
                " /CreationDate (D:20190804103000+02'00') >>");
  pdf.ClassicXref("/Size 7 /Root 1 0 R /Info 6 0 R");
  const std::string base = folder.Path() + "/";
  std::vector<std::string> files = {folder.Write("built.pdf", pdf.Bytes())};
  if (HaveTool("pdftocairo")) {
    RunCommand("pdftocairo -pdf '" + base + "built.pdf' '" + base + "cairo.pdf' 2>/dev/null");
    files.push_back(base + "cairo.pdf");
  }
  if (HaveTool("pdfunite")) {
    RunCommand("pdfunite '" + base + "built.pdf' '" + base + "built.pdf' '" + base + "united.pdf' 2>/dev/null");
    files.push_back(base + "united.pdf");
  }
  files.push_back(folder.Write("tail.pdf", pdf.Bytes() + std::string(64, 'x') + "\r\n"));
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const auto ref = PdfInfo(path);
    ASSERT_EQ(ref.count("Pages"), 1u);
    TDocumentInfo info(path);
    EXPECT_EQ(std::to_string(info.PageCount), ref.at("Pages"));
    EXPECT_EQ(info.MetaTitle, ref.count("Title") ? ref.at("Title") : "");
    EXPECT_EQ(info.MetaAuthor, ref.count("Author") ? ref.at("Author") : "");
    EXPECT_EQ(info.MetaCreatedWith, ref.count("Producer") ? ref.at("Producer") : "");
    EXPECT_EQ(info.MetaCreated, ExpectedPdfDate(ref, "CreationDate"));
    EXPECT_EQ(info.MetaModified, ExpectedPdfDate(ref, "ModDate"));
  }
}

TEST(ReferenceEdges, HtmlTitlesInTheirCodePages) {
  test::TempFolder folder;
  // "Привет" in KOI8-R and windows-1251, "Grüße" in ISO 8859-1, references, a UTF-8 mark,
  // and titles a tree builder or a plain search would get wrong.
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  const struct {
    const char* name;
    std::string bytes;
    std::string title;
  } pages[] = {
      {"koi8.html",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
       "<title>\xF0\xD2\xC9\xD7\xC5\xD4</title></head><body></body></html>",
       privet},
      {"win.html",
       "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"windows-1251\"><title>\xCF\xF0\xE8\xE2\xE5\xF2"
       "</title></head></html>",
       privet},
      {"latin.htm",
       "<HTML><HEAD><META HTTP-EQUIV='content-type' CONTENT='text/html;charset=ISO-8859-1'>"
       "<TITLE>Gr\xFC\xDF" "e</TITLE></HEAD></HTML>",
       "Gr\xC3\xBC\xC3\x9F" "e"},
      {"entities.html", "<html><head><meta charset=utf-8><title>Fish &amp; Chips &lt;3 &#233;&#x20AC;</title></head></html>",
       "Fish & Chips <3 \xC3\xA9\xE2\x82\xAC"},
      {"utf16.html", "<html><head><meta charset=\"UTF-16\"><title>Caf\xC3\xA9</title></head></html>", "Caf\xC3\xA9"},
      {"bom.html", "\xEF\xBB\xBF<html><head><title>\n  Caf\xC3\xA9 </title></head></html>", "Caf\xC3\xA9"},
      {"hidden.html",
       "<html><head><!-- <title>Comment</title> --><script>var t = '<title>Script</title>';</script>"
       "<title data-x='a>b'>Real</title></head></html>",
       "Real"},
      {"late.html", "<html><head><style>" + std::string(200000, ' ') + "</style><title>After the style</title></head>",
       "After the style"},
      {"body.html", "<html><head></head><body><p>a<title>Not in the head</title></body></html>", "Not in the head"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    TDocumentInfo info(folder.Write(page.name, page.bytes));
    EXPECT_EQ(info.MetaTitle, page.title);
    EXPECT_EQ(info.PageCount, 1);
  }
  EXPECT_EQ(TDocumentInfo(folder.Path() + "/win.html").Language, "ru");
}

}  // namespace reference_edges_test
}  // namespace orv
