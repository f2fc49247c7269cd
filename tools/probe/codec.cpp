// orvalis-probe codec: converts one file with the text file codec.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "textfiles/detection.h"
#include "textfiles/textfile.h"

namespace orv::probe {

namespace {

bool ParseId(std::string_view text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

// codec FROM TO[+bom] IN OUT: reads IN as code page FROM ("auto": detected) and writes OUT
// as code page TO, with a byte order mark when "+bom" follows; nothing is replaced.
// codec detect FILE...: prints the detected code page id and 1 or 0 for a mark per file.
int RunCodec(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[0], "detect") == 0) {
    for (int i = 1; i < argc; ++i) {
      std::int32_t id = 0;
      bool bom = false;
      if (!DetectFileCodePageAndBom(argv[i], id, bom)) {
        std::fprintf(stderr, "orvalis-probe: cannot read %s\n", argv[i]);
        return 1;
      }
      std::printf("%d %d\n", id, bom ? 1 : 0);
    }
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: orvalis-probe codec FROM|auto TO[+bom] IN OUT\n"
                         "       orvalis-probe codec detect FILE...\n");
    return 2;
  }
  std::string_view to = argv[1];
  const bool bom = to.ends_with("+bom");
  if (bom) to.remove_suffix(4);
  std::int32_t from = 0, target = 0;
  const bool detect = std::strcmp(argv[0], "auto") == 0;
  if (!detect && !ParseId(argv[0], from)) {
    std::fprintf(stderr, "orvalis-probe: not a code page id: %s\n", argv[0]);
    return 2;
  }
  if (!ParseId(to, target)) {
    std::fprintf(stderr, "orvalis-probe: not a code page id: %s\n", argv[1]);
    return 2;
  }
  std::string text;
  TextFileStatus status = TextFileStatus::Ok;
  if (detect) from = DetectFileCodePage(argv[2], false, 0, &status);
  if (status == TextFileStatus::Ok) status = ReadTextFile(argv[2], from, 0, 0, text, target);
  if (status != TextFileStatus::Ok) {
    std::fprintf(stderr, "orvalis-probe: cannot load %s (status %d)\n", argv[2], static_cast<int>(status));
    return 1;
  }
  if (!WriteTextFile(text, argv[3], target, bom, false, kNoReplacement)) {
    std::fprintf(stderr, "orvalis-probe: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}

}  // namespace orv::probe
