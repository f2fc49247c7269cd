// doc FILE...: the document facts of each file, one Name=value line per fact, a blank line
// between files.
#include <cstdio>
#include <string>

#include "fileinfo/document_info.h"

namespace orv::probe {

int RunDocument(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe doc FILE...\n");
    return 2;
  }
  for (int i = 0; i < argc; ++i) {
    TDocumentInfo info;
    const bool read = info.ReadFromFile(argv[i]);
    std::string out;
    auto text = [&out](const char* name, const std::string& value) { out.append(name).append("=").append(value) += '\n'; };
    auto number = [&text](const char* name, std::int32_t value) { text(name, std::to_string(value)); };
    if (i > 0) out += '\n';
    text("FileName", info.FileName);
    number("Read", read ? 1 : 0);
    number("Format", info.Format);
    text("MetaTitle", info.MetaTitle);
    text("MetaAuthor", info.MetaAuthor);
    text("MetaSubject", info.MetaSubject);
    text("MetaDescription", info.MetaDescription);
    text("MetaKeywords", info.MetaKeywords);
    text("MetaCreated", info.MetaCreated);
    text("MetaModified", info.MetaModified);
    text("MetaPrinted", info.MetaPrinted);
    text("MetaApplication", info.MetaApplication);
    text("MetaCreatedWith", info.MetaCreatedWith);
    text("Language", info.Language);
    number("PageCount", info.PageCount);
    number("ParagraphCount", info.ParagraphCount);
    number("CellCount", info.CellCount);
    number("WordCount", info.WordCount);
    number("CharCountWithSpaces", info.CharCountWithSpaces);
    number("CharCountWithoutSpaces", info.CharCountWithoutSpaces);
    number("EditingTime", info.EditingTime);
    number("Revision", info.Revision);
    text("PDFVersion", info.PDFVersion);
    text("Error", info.Error);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return 0;
}

}  // namespace orv::probe
