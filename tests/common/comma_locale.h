// A C locale whose numbers are written with a decimal comma and grouped with points, as
// German, French and many other locales write them, for tests of texts that must not
// depend on LC_NUMERIC. The locale is compiled once a process with localedef from a small
// source into a temporary folder (no installed locale needed, about half a second); a
// ScopedCommaLocale sets LC_NUMERIC to it and restores the former setting.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace orv::test {

namespace comma_locale_detail {

// The folder of the compiled locale ("xx_XX.UTF-8" inside it); empty when localedef is
// missing or failed. Removed when the process ends.
inline const std::string& CommaLocaleFolder() {
  struct Folder {
    std::string path;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "orv-locale-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) return;
      const std::string source = pattern + "/comma";
      std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                               "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n"
                               "LC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\nLC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
                               "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\n"
                               "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n";
      // -c: the categories left out are no error.
      const std::string command =
          "localedef -c -i '" + source + "' -f UTF-8 '" + pattern + "/xx_XX.UTF-8' >/dev/null 2>&1";
      (void)std::system(command.c_str());
      if (std::filesystem::exists(pattern + "/xx_XX.UTF-8/LC_NUMERIC")) {
        path = pattern;
      } else {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
      }
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

}  // namespace comma_locale_detail

class ScopedCommaLocale {
 public:
  ScopedCommaLocale() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    saved_ = current != nullptr ? current : "C";
    const std::string& folder = comma_locale_detail::CommaLocaleFolder();
    if (folder.empty()) return;
    // The locale is looked up under LOCPATH only while it is set.
    const char* old = std::getenv("LOCPATH");
    const std::string oldPath = old != nullptr ? old : "";
    setenv("LOCPATH", folder.c_str(), 1);
    active_ = std::setlocale(LC_NUMERIC, "xx_XX.UTF-8") != nullptr;
    if (old != nullptr) {
      setenv("LOCPATH", oldPath.c_str(), 1);
    } else {
      unsetenv("LOCPATH");
    }
    if (active_) {
      char text[16];
      std::snprintf(text, sizeof text, "%.1f", 1.5);
      active_ = std::string(text) == "1,5";
    }
  }
  ~ScopedCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

  // False when the locale could not be made here (localedef or the locale sources of the
  // locales package missing): the caller skips.
  bool Active() const noexcept { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

}  // namespace orv::test
