// The probe's picture facts on files that ImageMagick, cwebp, heif-enc, avifenc,
// opj_compress, cjxl and png2icns make here, cross-checked with identify, exiftool and
// heif-info where they measure the same thing. Each check is skipped when its tools are
// missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "image_fixtures.h"

namespace orv {
namespace image_tools_test {

using test::HaveTool;
using test::ProbeImage;
using test::RunCommand;

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// identify's width and height of the first image, and the number of images.
std::string IdentifySize(const std::string& path) {
  return Trimmed(RunCommand("identify -format '%w %h\\n' '" + path + "[0]' 2>/dev/null"));
}
int IdentifyCount(const std::string& path) {
  const std::string out = RunCommand("identify -format 'x' '" + path + "' 2>/dev/null");
  return static_cast<int>(out.size());
}

// One exiftool tag as plain text.
std::string ExifTool(const std::string& path, const std::string& tag) {
  return Trimmed(RunCommand("exiftool -s3 -n -" + tag + " '" + path + "' 2>/dev/null"));
}

struct Expected {
  const char* format;
  const char* bitDepth;
  const char* colorMode;
  const char* imageCount;
};

void ExpectFacts(const std::map<std::string, std::string>& facts, const Expected& e) {
  EXPECT_EQ(facts.at("Result"), "True");
  EXPECT_EQ(facts.at("Format"), e.format);
  EXPECT_EQ(facts.at("BitDepth"), e.bitDepth);
  EXPECT_EQ(facts.at("ColorMode"), e.colorMode);
  EXPECT_EQ(facts.at("ImageCount"), e.imageCount);
}

class ImageReferenceTools : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool("convert") || !HaveTool("identify")) GTEST_SKIP() << "ImageMagick is not installed";
    source_ = folder_.Path() + "/source.png";
    RunCommand("convert -size 120x80 gradient:red-blue -depth 8 'PNG24:" + source_ + "' 2>/dev/null");
  }
  // Runs the command with the new file's path last, after an optional coder prefix.
  std::string Make(const std::string& name, const std::string& command, const std::string& prefix = {}) {
    const std::string path = folder_.Path() + "/" + name;
    RunCommand(command + " '" + prefix + path + "' >/dev/null 2>&1");
    return path;
  }
  std::string Convert(const std::string& name, const std::string& options) {
    return Make(name, "convert '" + source_ + "' " + options);
  }
  test::TempFolder folder_;
  std::string source_;
};

TEST_F(ImageReferenceTools, ImageMagickFormats) {
  const struct {
    const char* name;
    const char* options;
    Expected expected;
  } cases[] = {
      {"photo.jpg", "-quality 90", {"iifJPG", "24", "Unknown", "1"}},
      {"rgb.png", "-define png:color-type=2", {"iifPNG", "24", "RGB", "1"}},
      {"palette.png", "-colors 16", {"iifPNG", "4", "Palette", "1"}},
      {"grey16.png", "-colorspace Gray -depth 16", {"iifPNG", "16", "GrayScale", "1"}},
      {"plain.bmp", "-type TrueColor", {"iifBMP", "24", "RGB", "1"}},
      {"plain.tga", "", {"iifTGA", "24", "RGB", "1"}},
      {"layer.psd", "", {"iifPSD", "8", "RGB", "1"}},
      {"page.tif", "-compress lzw", {"iifTIFF", "24", "RGB", "1"}},
      {"frames.mng", "", {"iifMNG", "0", "Unknown", "0"}},
      {"photo.jng", "-colorspace Gray", {"iifJNG", "8", "GrayScale", "1"}},
      {"pixmap.xpm", "-colors 16", {"iifXPM", "24", "RGB", "1"}},
      {"bitmap.xbm", "", {"iifXBM", "1", "BlackAndWhite", "1"}},
      {"ink.pbm", "", {"iifPBM", "1", "BlackAndWhite", "1"}},
      {"grey.pgm", "", {"iifPGM", "8", "GrayScale", "1"}},
      {"colour.ppm", "", {"iifPPM", "24", "RGB", "1"}},
      {"tuple.pam", "", {"iifPAM", "3", "Unknown", "1"}},
      {"float.pfm", "", {"iifPFM", "24", "RGB", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Convert(c.name, c.options);
    const auto facts = ProbeImage(path);
    ASSERT_EQ(facts.count("Result"), 1u);
    ExpectFacts(facts, c.expected);
    EXPECT_EQ(facts.at("Width") + " " + facts.at("Height"), IdentifySize(path));
  }
}

TEST_F(ImageReferenceTools, FrameCounts) {
  // Three frames at the left edge, two TIFF pages, three icon sizes.
  const std::string gif = Make("anim.gif", "convert -delay 10 -size 40x30 xc:red xc:blue xc:green");
  const std::string tif = Make("pages.tif", "convert -size 40x30 xc:red xc:blue -depth 8");
  const std::string ico = Make("app.ico", "convert -size 64x64 xc:red -size 32x32 xc:blue -size 16x16 xc:green");
  // Optimised frames hold only the changed rectangle, away from the left edge.
  const std::string optimised =
      Make("optimised.gif",
           "convert -delay 10 -size 100x100 xc:white \\( -clone 0 -fill red -draw 'rectangle 50,50 60,60' \\) "
           "\\( -clone 0 -fill blue -draw 'rectangle 70,20 80,30' \\) "
           "\\( -clone 0 -fill green -draw 'rectangle 30,70 40,80' \\) -layers optimize");
  for (const auto& [path, format, count] :
       {std::tuple{gif, "iifGIF", 3}, {tif, "iifTIFF", 2}, {ico, "iifICO", 3}, {optimised, "iifGIF", 4}}) {
    SCOPED_TRACE(path);
    const auto facts = ProbeImage(path);
    EXPECT_EQ(facts.at("Format"), format);
    EXPECT_EQ(std::stoi(facts.at("ImageCount")), count);
    EXPECT_EQ(IdentifyCount(path), count);
  }
  EXPECT_EQ(ProbeImage(ico).at("Width"), "64");
  EXPECT_EQ(ProbeImage(tif).at("Width") + " " + ProbeImage(tif).at("Height"), IdentifySize(tif));
  if (!HaveTool("exiftool")) GTEST_SKIP() << "the frame count not checked against exiftool: it is not installed";
  EXPECT_EQ(ExifTool(optimised, "FrameCount"), ProbeImage(optimised).at("ImageCount"));
}

TEST_F(ImageReferenceTools, Os2BitmapCoreHeader) {
  // BMP2 writes the 12-byte core header of OS/2 1.x: 16-bit sizes.
  const std::string path = Make("os2.bmp", "convert -size 640x480 gradient:red-blue -colors 256", "BMP2:");
  const auto facts = ProbeImage(path);
  ExpectFacts(facts, {"iifBMP", "8", "RGB", "1"});
  EXPECT_EQ(facts.at("Width") + " " + facts.at("Height"), IdentifySize(path));
  EXPECT_EQ(IdentifySize(path), "640 480");
  if (!HaveTool("exiftool")) GTEST_SKIP() << "the depth not checked against exiftool: it is not installed";
  EXPECT_EQ(facts.at("BitDepth"), ExifTool(path, "BitDepth"));
}

TEST_F(ImageReferenceTools, ResolutionsAgreeWithExiftool) {
  if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  const std::string jpg = Convert("dense.jpg", "-density 300 -units PixelsPerInch");
  const std::string tif = Convert("dense.tif", "-density 150 -units PixelsPerInch");
  const std::string cm = Convert("metric.tif", "-density 40 -units PixelsPerCentimeter");
  for (const auto& [path, unit] :
       {std::pair{jpg, "resolutionUnitInch"}, {tif, "resolutionUnitInch"}, {cm, "resolutionUnitCentimeter"}}) {
    SCOPED_TRACE(path);
    const auto facts = ProbeImage(path);
    EXPECT_EQ(facts.at("ResolutionX"), ExifTool(path, "XResolution"));
    EXPECT_EQ(facts.at("ResolutionY"), ExifTool(path, "YResolution"));
    EXPECT_EQ(facts.at("ResolutionUnit"), unit);
  }
  // PNG keeps pixels per metre.
  const std::string png = Convert("dense.png", "-density 96 -units PixelsPerInch");
  const auto facts = ProbeImage(png);
  EXPECT_EQ(std::lround(std::stod(ExifTool(png, "PixelsPerUnitX")) * 0.0254), 96);
  EXPECT_EQ(facts.at("ResolutionX"), "96");
  EXPECT_EQ(facts.at("ResolutionUnit"), "resolutionUnitInch");
}

TEST_F(ImageReferenceTools, ExifCameraAndDate) {
  if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  const std::string exif =
      "exiftool -q -overwrite_original -Make='Test Maker' -Model='Cam 9' -ModifyDate='2024:05:06 07:08:09' "
      "-IFD0:XResolution=240 -IFD0:YResolution=240 -IFD0:ResolutionUnit=inches '";
  // A JFIF density of 72 per inch stands; one without a unit gives way to the Exif one.
  const std::string inch = Convert("camera.jpg", "-density 72 -units PixelsPerInch");
  const std::string bare = Convert("aspect.jpg", "-density 1 -units Undefined");
  RunCommand(exif + inch + "'");
  RunCommand(exif + bare + "'");
  for (const auto& [path, resolution] : {std::pair{inch, "72"}, {bare, "240"}}) {
    SCOPED_TRACE(path);
    const auto facts = ProbeImage(path);
    EXPECT_EQ(facts.at("Exif.Make"), ExifTool(path, "Make"));
    EXPECT_EQ(facts.at("Exif.Model"), ExifTool(path, "Model"));
    EXPECT_EQ(facts.at("Exif.DateTime"), "2024:05:06 07:08:09");
    EXPECT_EQ(facts.at("Exif.DateTime"), ExifTool(path, "ModifyDate"));
    EXPECT_EQ(facts.at("Exif.XResolution").substr(0, 3), ExifTool(path, "IFD0:XResolution"));
    EXPECT_EQ(facts.at("ResolutionX"), resolution);
    EXPECT_EQ(facts.at("ResolutionUnit"), "resolutionUnitInch");
  }
  EXPECT_EQ(ExifTool(inch, "JFIF:XResolution"), "72");
}

TEST_F(ImageReferenceTools, ExifWithoutAbsoluteUnit) {
  if (!HaveTool("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  // A JFIF density without a unit gets an Exif ResolutionUnit of 1 ("None") when exiftool
  // adds an Exif block: still no unit.
  for (const char* density : {"1", "72"}) {
    SCOPED_TRACE(density);
    const std::string path = Convert(std::string("unitless-") + density + ".jpg",
                                     std::string("-density ") + density + " -units Undefined");
    RunCommand("exiftool -q -overwrite_original -Make='Test Maker' '" + path + "'");
    ASSERT_EQ(ExifTool(path, "IFD0:ResolutionUnit"), "1");
    const auto facts = ProbeImage(path);
    EXPECT_EQ(facts.at("ResolutionX"), ExifTool(path, "IFD0:XResolution"));
    EXPECT_EQ(facts.at("ResolutionX"), density);
    EXPECT_EQ(facts.at("ResolutionUnit"), "resolutionUnitUnknown");
  }
}

TEST_F(ImageReferenceTools, OtherEncoders) {
  struct Case {
    const char* tool;
    const char* name;
    std::string command;
    Expected expected;
  };
  const std::string alpha = Make(
      "alpha.png", "convert -size 120x80 gradient:red-blue -alpha set -channel A -evaluate set 50% +channel", "PNG32:");
  const Case cases[] = {
      {"cwebp", "lossy.webp", "cwebp -quiet '" + source_ + "' -o", {"iifWEBP", "24", "YCbCr", "1"}},
      {"cwebp", "lossless.webp", "cwebp -quiet -lossless '" + source_ + "' -o", {"iifWEBP", "24", "RGB", "1"}},
      // Transparency needs the extended header, which tells no colour model.
      {"cwebp", "alpha.webp", "cwebp -quiet '" + alpha + "' -o", {"iifWEBP", "24", "Unknown", "1"}},
      {"heif-enc", "still.heic", "heif-enc -q 50 '" + source_ + "' -o", {"iifHEIF", "24", "Unknown", "1"}},
      {"avifenc", "still.avif", "avifenc -d 8 '" + source_ + "'", {"iifAVIF", "24", "Unknown", "1"}},
      {"opj_compress", "wavelet.jp2", "opj_compress -i '" + source_ + "' -o", {"iifJ2K", "8", "RGB", "1"}},
  };
  test::NotRunHere notRun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!HaveTool(c.tool)) {
      notRun.Add(std::string(c.name) + " (" + c.tool + " is not installed)");
      continue;
    }
    const std::string path = Make(c.name, c.command);
    const auto facts = ProbeImage(path);
    ExpectFacts(facts, c.expected);
    EXPECT_EQ(facts.at("Width"), "120");
    EXPECT_EQ(facts.at("Height"), "80");
    if (HaveTool("exiftool")) {
      EXPECT_EQ(facts.at("Width"), ExifTool(path, "ImageWidth"));
      EXPECT_EQ(facts.at("Height"), ExifTool(path, "ImageHeight"));
    } else {
      notRun.Add("the sizes against exiftool (not installed)");
    }
  }
  if (!HaveTool("opj_compress")) notRun.Add("a bare JPEG 2000 codestream (opj_compress is not installed)");
  if (!HaveTool("cjxl")) notRun.Add("JPEG XL (cjxl is not installed)");
  if (HaveTool("opj_compress")) {
    // A bare codestream has no boxes: no facts.
    const std::string raw = Make("wavelet.j2k", "opj_compress -i '" + source_ + "' -o");
    EXPECT_EQ(ProbeImage(raw).at("Result"), "False");
  }
  if (HaveTool("cjxl")) {
    // JPEG XL, bare and in boxes, is recognised but gives no facts.
    for (const std::string& path :
         {Make("bare.jxl", "cjxl '" + source_ + "'"), Make("boxed.jxl", "cjxl --container=1 '" + source_ + "'")}) {
      SCOPED_TRACE(path);
      const auto facts = ProbeImage(path);
      EXPECT_EQ(facts.at("Result"), "False");
      EXPECT_EQ(facts.at("Format"), "iifUnknow");
      EXPECT_EQ(facts.at("Width"), "0");
      EXPECT_EQ(facts.at("Error"), "");
    }
  }
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
}

TEST_F(ImageReferenceTools, AppleIconFile) {
  if (!HaveTool("png2icns")) GTEST_SKIP() << "png2icns is not installed";
  const std::string big = Make("big.png", "convert -size 256x256 gradient:red-blue", "PNG32:");
  const std::string small = Make("small.png", "convert -size 32x32 gradient:red-green", "PNG32:");
  const std::string path = folder_.Path() + "/app.icns";
  RunCommand("png2icns '" + path + "' '" + big + "' '" + small + "' >/dev/null 2>&1");
  const auto facts = ProbeImage(path);
  // A 32-pixel image with its mask, and a 256-pixel one whose data are not PNG.
  ExpectFacts(facts, {"iifICNS", "24", "Unknown", "3"});
  EXPECT_EQ(facts.at("Width"), "256");
  EXPECT_EQ(facts.at("Height"), "256");
}

TEST_F(ImageReferenceTools, JpegFillBytes) {
  // Any number of FF fill bytes may stand before a marker: an odd number before the frame
  // header or before a table ended the walk short of the picture's size.
  const std::string jpeg = test::ReadBytes(Make("red.jpg", "convert -size 64x48 xc:red -strip"));
  const std::size_t frame = jpeg.find("\xFF\xC0"), tables = jpeg.find("\xFF\xDB");
  ASSERT_NE(frame, std::string::npos);
  ASSERT_NE(tables, std::string::npos);
  const struct {
    const char* name;
    std::size_t at;
    std::size_t count;
  } cases[] = {
      {"frame1.jpg", frame, 1}, {"frame2.jpg", frame, 2}, {"frame3.jpg", frame, 3}, {"tables1.jpg", tables, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = jpeg;
    bytes.insert(c.at, std::string(c.count, '\xFF'));
    const std::string path = folder_.Path() + "/" + c.name;
    test::WriteBytes(path, bytes);
    EXPECT_EQ(IdentifySize(path), "64 48");
    const auto facts = ProbeImage(path);
    ExpectFacts(facts, {"iifJPG", "24", "Unknown", "1"});
    EXPECT_EQ(facts.at("Width"), "64");
    EXPECT_EQ(facts.at("Height"), "48");
  }
}

TEST_F(ImageReferenceTools, HeifPrimaryItemSize) {
  // ImageMagick stores a 70 by 50 HEIC picture as a grid of one 70 by 64 tile: the picture's
  // size is the extents of the primary item, the count that of all extents boxes. A
  // thumbnail is smaller than its picture either way.
  struct Case {
    const char* tool;
    const char* name;
    std::string command;
    const char* imageCount;  // nullptr: not checked
  };
  const Case cases[] = {
      {"convert", "grid.heic", "convert -size 70x50 xc:red", "2"},
      {"convert", "small.avif", "convert -size 70x50 xc:red", "1"},
      {"heif-enc", "thumbnail.heic", "heif-enc -q 50 -t 32 '" + source_ + "' -o", nullptr},
  };
  test::NotRunHere notRun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!HaveTool(c.tool)) {
      notRun.Add(std::string(c.name) + " (" + c.tool + " is not installed)");
      continue;
    }
    const std::string path = Make(c.name, c.command);
    const auto facts = ProbeImage(path);
    EXPECT_EQ(facts.at("Result"), "True");
    EXPECT_EQ(facts.at("Width") + " " + facts.at("Height"), IdentifySize(path));
    if (HaveTool("exiftool")) {
      EXPECT_EQ(facts.at("Width"), ExifTool(path, "ImageWidth"));
      EXPECT_EQ(facts.at("Height"), ExifTool(path, "ImageHeight"));
    } else {
      notRun.Add("the sizes against exiftool (not installed)");
    }
    if (c.imageCount) {
      EXPECT_EQ(facts.at("ImageCount"), c.imageCount);
    }
  }
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
}

// The bits per pixel of the primary item's pixel information in heif-info's box dump: the
// item of "pitm", its property indexes in "ipma", the "pixi" among the boxes of "ipco"
// (counted from 1); 0 when the dump names none.
int HeifInfoPrimaryDepth(const std::string& path) {
  std::istringstream lines(RunCommand("heif-info -d '" + path + "' 2>/dev/null"));
  std::string line, primary, item;
  bool inPitm = false, inIpco = false;
  int property = 0;
  std::map<int, int> depths;
  std::vector<int> associated;
  while (std::getline(lines, line)) {
    if (line.find("Box: ") != std::string::npos) {
      inPitm = line.find("Box: pitm") != std::string::npos;
      if (line.starts_with("| | | Box: ") && inIpco) ++property;
      if (line.starts_with("| | Box: ")) inIpco = line.find("Box: ipco") != std::string::npos;
    } else if (inPitm && primary.empty() && line.find("item_ID: ") != std::string::npos) {
      primary = line.substr(line.find("item_ID: ") + 9);
    } else if (inIpco && line.find("bits_per_channel: ") != std::string::npos) {
      std::istringstream bits(line.substr(line.find(": ") + 2));
      std::string one;
      while (std::getline(bits, one, ',')) depths[property] += std::stoi(one);
    } else if (line.find("associations for item ID: ") != std::string::npos) {
      item = line.substr(line.find("ID: ") + 4);
    } else if (line.find("property index: ") != std::string::npos && item == primary) {
      associated.push_back(std::stoi(line.substr(line.find("index: ") + 7)));
    }
  }
  for (const int index : associated)
    if (depths.count(index) != 0) return depths[index];
  return 0;
}

TEST_F(ImageReferenceTools, HeifAlphaPlaneDepth) {
  // An alpha plane has pixel information of its own (one channel), which avifenc and
  // heif-enc write after the picture's: the depth is the primary item's, as heif-info
  // shows it.
  if (!HaveTool("heif-info")) GTEST_SKIP() << "heif-info is not installed";
  // heif-enc keeps 8 bits for an 8-bit source whatever -b says.
  const std::string alpha = folder_.Path() + "/alpha.png", deep = folder_.Path() + "/deep.png";
  const std::string picture = "convert -size 64x48 gradient:red-blue -alpha set -channel A -evaluate set 50% ";
  RunCommand(picture + "-depth 8 'PNG32:" + alpha + "' && " + picture + "-depth 16 'PNG64:" + deep + "' 2>/dev/null");
  struct Case {
    const char* tool;
    const char* name;
    std::string command;
    const char* depth;
  };
  const Case cases[] = {
      {"avifenc", "twelve.avif", "avifenc -d 12 '" + alpha + "'", "36"},
      {"avifenc", "eight.avif", "avifenc -d 8 '" + alpha + "'", "24"},
      {"heif-enc", "ten.heic", "heif-enc -q 50 -b 10 '" + deep + "' -o", "30"},
      {"heif-enc", "eight.heic", "heif-enc -q 50 '" + alpha + "' -o", "24"},
  };
  test::NotRunHere notRun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!HaveTool(c.tool)) {
      notRun.Add(std::string(c.name) + " (" + c.tool + " is not installed)");
      continue;
    }
    const std::string path = Make(c.name, c.command);
    const auto facts = ProbeImage(path);
    EXPECT_EQ(facts.at("Result"), "True");
    EXPECT_EQ(facts.at("BitDepth"), c.depth);
    const int reference = HeifInfoPrimaryDepth(path);
    if (reference == 0) {
      notRun.Add(std::string(c.name) + " against heif-info (it shows no pixel information)");
      continue;
    }
    EXPECT_EQ(facts.at("BitDepth"), std::to_string(reference));
  }
  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();
}

}  // namespace image_tools_test
}  // namespace orv
