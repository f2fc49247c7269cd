// LibreOffice (headless) as the outside reader and writer of office files: one soffice call
// converts several files. All calls of one test program share one private profile (made by
// the first call, which costs soffice several seconds, and removed at the program's end);
// test programs running side by side each have their own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "documents/temp_folder.h"

namespace orv::test {

// The soffice program on PATH; empty when LibreOffice is not installed.
inline std::string SofficeProgram() {
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = list.find(':', start);
    const std::string dir = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/soffice").c_str(), X_OK) == 0) return dir + "/soffice";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// The folder of the profile the soffice calls of this test program share.
inline const std::string& SofficeProfile() {
  static const TempFolder profile;
  return profile.path();
}

// Converts the files (of the test's folder) into outDir with the filter (such as "xlsx" or
// "txt:Text (encoded):UTF8"); log receives soffice's output. False when soffice is missing.
inline bool SofficeConvert(const TempFolder& /*dir*/, const std::string& filter, const std::vector<std::string>& files,
                           const std::string& outDir, std::string& log) {
  const std::string soffice = SofficeProgram();
  log.clear();
  if (soffice.empty()) return false;
  std::filesystem::create_directories(outDir);
  std::string command = "'" + soffice + "' -env:UserInstallation=file://" + SofficeProfile() + "/lo-profile" +
                        " --headless --norestore --convert-to '" + filter + "' --outdir '" + outDir + "'";
  for (const std::string& file : files) command += " '" + file + "'";
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) log.append(buffer, n);
  ::pclose(pipe);
  return true;
}

// Whether LibreOffice's component for a kind of file is installed ("csv": Calc, "txt":
// Writer): a file of one line that it must convert to its own format. Asked where a converted
// file is missing, so that a file of ours it cannot read fails its test instead of being taken
// for a missing component. Found out once a test program.
inline bool SofficeReads(const std::string& kind) {
  static std::map<std::string, bool> known;
  const auto found = known.find(kind);
  if (found != known.end()) return found->second;
  const TempFolder dir;
  std::string log;
  WriteBytes(dir / ("probe." + kind), "a,b\n");
  const std::string own = kind == "csv" ? "ods" : "odt";
  const bool reads = SofficeConvert(dir, own, {dir / ("probe." + kind)}, dir / "out", log) &&
                     std::filesystem::exists(dir / ("out/probe." + own));
  known[kind] = reads;
  return reads;
}

}  // namespace orv::test
