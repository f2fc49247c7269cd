// TSysIconsImageList: a list of 16x16 icons filled on demand with the icons the desktop
// shows for file types, files and folders (Qt's MIME database and the icon theme), handing
// out indexes in order of addition. Icons of file types are fetched once per extension key
// and cached; executables and icon files get the icon of the file itself on every call; all
// folders share the icon of the first folder asked for.
//
// A query that gives no icon returns -1 and caches nothing, so the next call asks again.
// The list only grows. GUI thread.
#pragma once

#include <QIcon>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

class TSysIconsImageList {
 public:
  TSysIconsImageList();

  static constexpr int kIconSize = 16;

  // The shared folder icon's index; -1 until it has been loaded.
  std::int32_t FolderIconIndex = -1;

  // A file's icon: of the file itself for the extensions EXE and ICO (any case), else of its
  // file type, cached under the upper-cased extension without the dot ("" for none).
  std::int32_t GetFileIconIndex(std::string_view fileName);
  // The folder icon, loaded from this folder when none is loaded yet.
  std::int32_t GetFolderIconIndex(std::string_view folderPath);
  // The icon of this file, folder or drive itself, fetched on every call.
  std::int32_t GetIconIndexOfPath(std::string_view path);
  // The cached index of an extension key, -1 when absent.
  std::int32_t GetCachedIndex(std::string_view key) const;

  std::int32_t Count() const { return static_cast<std::int32_t>(icons_.size()); }
  // The icon at an index; a null icon outside the list.
  QIcon Icon(std::int32_t index) const;

  // The query behind every load: the icon of a path, or with byExtension of the file type
  // of "*." + extension (no file is touched). The default asks the MIME database and the
  // icon theme; tests put their own here.
  std::function<QIcon(const std::string& query, bool byExtension)> ShellQuery;
  static QIcon DesktopIcon(const std::string& query, bool byExtension);

 private:
  std::int32_t Load(const std::string& query, bool byExtension);
  std::vector<QIcon> icons_;
  std::unordered_map<std::string, std::int32_t> cache_;
};

// The desktop's special folders: kind 0 the desktop folder, 1 the user's home folder; kind 2
// (the network neighbourhood, which Linux desktops have no folder for) and any other kind give
// an empty path, and so does a folder the desktop does not name.
void GetSpecialFolderPath(std::int32_t kind, std::string& path);

}  // namespace orv
