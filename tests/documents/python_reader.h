// Runs a Python script (one python3 process) in a test's temporary folder: the reading side
// of the checks against another XML and ZIP reader.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "documents/temp_folder.h"

namespace orv::test {

// Writes the script as reader.py in dir and runs it with the arguments (under the given
// interpreter); out receives stdout and stderr, and a line with the exit status when the script
// failed, so that a script that stops (an output file that is not there) fails the comparison.
// False only when the interpreter is not installed: whether it is, is asked of the search path,
// never read from the script's output.
inline bool RunPythonReader(const TempFolder& dir, std::string_view script, const std::string& arguments,
                            std::string& out, const std::string& interpreter = "python3") {
  out.clear();
  if (!HaveTool(interpreter)) return false;
  std::ofstream(dir / "reader.py") << script;
  FILE* pipe = ::popen((interpreter + " " + (dir / "reader.py") + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    out = "[" + interpreter + " could not be started]\n";
    return true;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != 0) {
    out += "[" + interpreter + " ended with " +
           (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status)) : std::string("a signal")) + "]\n";
  }
  return true;
}

// A Python interpreter that imports the module: the distribution's own first (Debian's
// python3-* packages install for /usr/bin/python3, which need not be the first python3 on
// the path), then python3; empty when neither does.
inline std::string PythonWithModule(std::string_view module) {
  for (const std::string interpreter : {"/usr/bin/python3", "python3"}) {
    const std::string command = interpreter + " -c 'import " + std::string(module) + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) return interpreter;
  }
  return {};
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
