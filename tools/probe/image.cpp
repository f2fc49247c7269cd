// orvalis-probe image FILE...: the picture facts of each file, one "Name=value" line per
// field, and for JPEG files the facts of the first Exif block (lines "Exif.Name=value").
// A blank line between files.
#include <cstdio>
#include <string>

#include "audio_lines.h"
#include "fileinfo/exif_reader.h"
#include "fileinfo/image_info.h"

namespace orv::probe {

namespace {

const char* FormatName(TImageInfoFormat format) {
  static constexpr const char* kNames[] = {"iifUnknow", "iifJPG", "iifPNG",  "iifBMP",  "iifGIF",  "iifTIFF", "iifICO",
                                           "iifCUR",    "iifPSD", "iifTGA",  "iifWEBP", "iifPBM",  "iifPGM",  "iifPPM",
                                           "iifPAM",    "iifPFM", "iifICNS", "iifMNG",  "iifJNG",  "iifJ2K",  "iifJXL",
                                           "iifXPM",    "iifXBM", "iifAVIF", "iifHEIC", "iifHEIF", "iifCR3"};
  return format >= 0 && format <= iifCR3 ? kNames[format] : "iifUnknow";
}

const char* UnitName(TResolutionUnit unit) {
  switch (unit) {
    case resolutionUnitInch:
      return "resolutionUnitInch";
    case resolutionUnitCentimeter:
      return "resolutionUnitCentimeter";
    default:
      return "resolutionUnitUnknown";
  }
}

void ExifLines(std::string& out, const std::string& fileName) {
  try {
    const std::unique_ptr<TFileReadStream> stream = TFileReadStream::Open(fileName);
    TExifReader exif;
    if (!stream || !ReadJpegExif(*stream, exif)) return;
    Line(out, "Exif.Make", exif.Make);
    Line(out, "Exif.Model", exif.Model);
    Line(out, "Exif.DateTime", exif.DateTime);
    Line(out, "Exif.Software", exif.Software);
    Line(out, "Exif.Artist", exif.Artist);
    Line(out, "Exif.Copyright", exif.Copyright);
    Line(out, "Exif.ImageDescription", exif.ImageDescription);
    Line(out, "Exif.Orientation", std::to_string(exif.Orientation));
    Line(out, "Exif.XResolution", Number(exif.XResolution));
    Line(out, "Exif.YResolution", Number(exif.YResolution));
    Line(out, "Exif.ResolutionUnit", std::to_string(exif.ResolutionUnit));
  } catch (const EStreamError& e) {
    Line(out, "Exif.Error", e.what());
  }
}

}  // namespace

int RunImage(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe image FILE...\n");
    return 2;
  }
  int status = 0;
  for (int i = 0; i < argc; ++i) {
    TImageInfo info;
    const bool result = info.ReadFromFile(argv[i]);
    if (!info.Error.empty()) status = 1;
    std::string out = i > 0 ? "\n" : "";
    Line(out, "Result", Bool(result));
    Line(out, "FileName", info.FileName);
    Line(out, "Format", FormatName(info.Format()));
    Line(out, "Width", std::to_string(info.Width));
    Line(out, "Height", std::to_string(info.Height));
    Line(out, "AspectRatio", Number(info.AspectRatio));
    Line(out, "AspectRatioText", info.AspectRatioText);
    Line(out, "BitDepth", std::to_string(info.BitDepth));
    Line(out, "ColorMode", ImageColorModeToStr(info.ColorMode));
    Line(out, "ResolutionX", std::to_string(info.ResolutionX));
    Line(out, "ResolutionY", std::to_string(info.ResolutionY));
    Line(out, "ResolutionUnit", UnitName(info.ResolutionUnit));
    Line(out, "ImageCount", std::to_string(info.ImageCount));
    Line(out, "Quality", std::to_string(info.Quality));
    Line(out, "Error", info.Error);
    if (info.Format() == iifJPG) ExifLines(out, argv[i]);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return status;
}

}  // namespace orv::probe
