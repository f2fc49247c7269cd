// Helpers shared by every test program: a readable view of bytes and whole-file reading and
// writing. Each test folder may add its own helpers on top, never another definition of these.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace orv::test {

// The bytes as printable ASCII with every other byte, and the backslash, written as \xNN
// ("a\x0D\x0A\xC3\xA9"), so that a failure shows control and non-ASCII bytes legibly and
// can be pasted back into a C++ string literal. Distinct byte strings give distinct views.
inline std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(kDigits[b >> 4]);
      out.push_back(kDigits[b & 15]);
    }
  }
  return out;
}

inline TStrArray Hex(const TStrArray& list) {
  TStrArray out;
  out.reserve(list.size());
  for (const std::string& s : list) out.push_back(Hex(std::string_view(s)));
  return out;
}

inline TStrArray2D Hex(const TStrArray2D& table) {
  TStrArray2D out;
  out.reserve(table.size());
  for (const TStrArray& row : table) out.push_back(Hex(row));
  return out;
}

// The UTF-8 form of values without checks (test data only): surrogates and values up to
// 0x1FFFFF are encoded like any other, so tests can build malformed input.
inline void AppendU8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

inline std::string U8(std::uint32_t cp) {
  std::string out;
  AppendU8(out, cp);
  return out;
}

inline std::string U8(std::initializer_list<std::uint32_t> codePoints) {
  std::string out;
  for (std::uint32_t cp : codePoints) AppendU8(out, cp);
  return out;
}

// Replaces the file's content with the bytes; fails the test when that does not succeed.
inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  ASSERT_FALSE(out.fail()) << path;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The standard output of a shell command; empty when it cannot be run.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// True when the program is on the search path.
inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// What a test could not run here (rows of its table, cross-checks whose tool is missing), each
// with why. The test runs the rest, then reports itself skipped with the list, never passed as
// if everything had run:  if (!notRun.Empty()) GTEST_SKIP() << notRun.Text();  at its end.
class NotRunHere {
 public:
  void Add(const std::string& what) {
    if (std::find(items_.begin(), items_.end(), what) == items_.end()) items_.push_back(what);
  }
  bool Empty() const { return items_.empty(); }
  std::string Text() const {
    std::string text = "not run here: ";
    for (std::size_t i = 0; i < items_.size(); ++i) text += (i == 0 ? "" : "; ") + items_[i];
    return text;
  }

 private:
  std::vector<std::string> items_;
};

}  // namespace orv::test
