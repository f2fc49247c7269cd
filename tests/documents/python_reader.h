// Runs a Python script (one python3 process) in a test's temporary folder: the reading side
// of the checks against another XML and ZIP reader.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "documents/temp_folder.h"

namespace orv::test {

// Writes the script as reader.py in dir and runs it with the arguments; out receives stdout
// and stderr. False when python3 cannot be started.
inline bool RunPythonReader(const TempFolder& dir, std::string_view script, const std::string& arguments,
                            std::string& out) {
  std::ofstream(dir / "reader.py") << script;
  out.clear();
  FILE* pipe = ::popen(("python3 " + (dir / "reader.py") + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return !(::pclose(pipe) != 0 && out.find("No such file") != std::string::npos);
}

// Prints the paragraphs of a DOCX (first argument) and of an ODT (second), and so on for
// further pairs, one Python list a line, each paragraph as its text.
inline constexpr std::string_view kDocumentParagraphsScript = R"(import sys, zipfile, xml.etree.ElementTree as ET
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
T = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
for i in range(1, len(sys.argv), 2):
    body = ET.fromstring(zipfile.ZipFile(sys.argv[i]).read('word/document.xml')).find(W + 'body')
    print([''.join(t.text or '' for t in p.iter(W + 't')) for p in body.findall(W + 'p')])
    content = ET.fromstring(zipfile.ZipFile(sys.argv[i + 1]).read('content.xml'))
    print([''.join(p.itertext()) for p in content.iter(T + 'p')])
)";

}  // namespace orv::test
