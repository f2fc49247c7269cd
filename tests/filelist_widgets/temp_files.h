// A folder of small files for a test, removed with the object.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "common/test_util.h"

namespace orv::test {

class TTempFiles {
 public:
  TTempFiles() {
    char pattern[] = "/tmp/orv_listwidgets_XXXXXX";
    if (::mkdtemp(pattern) != nullptr) dir = pattern;
    EXPECT_FALSE(dir.empty());
  }
  ~TTempFiles() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  TTempFiles(const TTempFiles&) = delete;
  TTempFiles& operator=(const TTempFiles&) = delete;

  // Writes the file (and its folders) below the folder; its path.
  std::string File(const std::string& name, std::string_view bytes = "x") const {
    const std::string path = dir + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteBytes(path, bytes);
    return path;
  }

  std::string dir;
};

}  // namespace orv::test
