// office IN OUT.docx|OUT.odt [IMAGE]: one paragraph per line of a UTF-8 text file, then the
// image (PNG, JPEG or GIF) when given.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/split.h"
#include "documents/docx.h"
#include "documents/odt.h"

namespace orv::probe {

// Builds a document in memory from the lines of a text file and saves it as DOCX or ODT, as the
// ending of the output name decides. Paragraphs and the optional image go through a shared base
// reference, so that code is the same for both formats. Only the final save uses the concrete
// type.
int RunOffice(int argc, char** argv) {
  const std::string_view out = argc >= 2 ? std::string_view(argv[1]) : std::string_view();
  // The ending is compared with case, so "A.DOCX" is refused.
  const bool docx = out.ends_with(".docx");
  if (argc < 2 || argc > 3 || !(docx || out.ends_with(".odt"))) {
    std::fprintf(stderr, "usage: orvalis-probe office IN OUT.docx|OUT.odt [IMAGE]\n");
    return 2;
  }
  std::ifstream in(argv[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "orvalis-probe: cannot read %s\n", argv[0]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Otherwise the byte order mark would become part of the first paragraph.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  TStrArray lines;
  if (!text.empty()) SplitLines(lines, text);
  // Drops one empty line at the end, no more, so further trailing blank lines remain as
  // paragraphs.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  text.clear();
  TDocDOCX docxDoc;
  TDocODT odtDoc;
  TBaseDocument& doc = docx ? static_cast<TBaseDocument&>(docxDoc) : static_cast<TBaseDocument&>(odtDoc);
  for (const std::string& line : lines) doc.Page->AddParagraph(line, -1);
  lines.clear();
  if (argc == 3) {
    TDocEmbeddedContentRec image;
    image.Kind = kDocEmbeddedImage;
    image.Source = argv[2];
    doc.EmbeddedContent.push_back(image);
    // Refers to the image by its index, so the record must be pushed first: with one record the
    // size is 1 and the index 0.
    doc.Page->AddContent(kDocContentImage, static_cast<std::int32_t>(doc.EmbeddedContent.size() - 1), "");
  }
  const bool saved = docx ? docxDoc.SaveToFile(out) : odtDoc.SaveToFile(out);
  if (!saved) {
    std::fprintf(stderr, "orvalis-probe: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace orv::probe
