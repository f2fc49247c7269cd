// Environment variables set for one scope, and a temporary home with its own XDG folders.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "filesearch/temp_tree.h"

namespace orv::test {

// Sets an environment variable (null: unsets it) for one scope and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// HOME, the user's and the system's XDG folders all inside one temporary tree:
// home/, home/.local/share (data), home/.config (config), sys/share and sys/xdg.
class TempXdgHome {
 public:
  TempXdgHome()
      : home_("HOME", tree.Folder("home").c_str()),
        data_("XDG_DATA_HOME", tree.Folder("home/.local/share").c_str()),
        config_("XDG_CONFIG_HOME", tree.Folder("home/.config").c_str()),
        dataDirs_("XDG_DATA_DIRS", tree.Folder("sys/share").c_str()),
        configDirs_("XDG_CONFIG_DIRS", tree.Folder("sys/xdg").c_str()),
        desktop_("XDG_CURRENT_DESKTOP", nullptr) {}

  std::string Data(const std::string& relative = {}) const { return tree.Path("home/.local/share/" + relative); }
  std::string Config(const std::string& relative = {}) const { return tree.Path("home/.config/" + relative); }
  std::string SysData(const std::string& relative = {}) const { return tree.Path("sys/share/" + relative); }
  std::string SysConfig(const std::string& relative = {}) const { return tree.Path("sys/xdg/" + relative); }

  TempTree tree;

 private:
  ScopedEnv home_, data_, config_, dataDirs_, configDirs_, desktop_;
};

}  // namespace orv::test
