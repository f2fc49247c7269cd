#include "filesearch/widgets/sys_icons.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include "platform/gui/canvas.h"

namespace orv {
namespace {

// The text after the last dot of the name part, empty when none.
std::string ExtensionOf(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string UpperAscii(std::string text) {
  // Extensions of the two special kinds and the cache keys compare ASCII letters only;
  // other bytes stay as they are.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

TSysIconsImageList::TSysIconsImageList() : ShellQuery(&TSysIconsImageList::DesktopIcon) {}

QIcon TSysIconsImageList::DesktopIcon(const std::string& query, bool byExtension) {
  static const QMimeDatabase mimes;
  const QString path = gui::ToQ(query);
  if (!byExtension && path.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive) && QFileInfo(path).isFile()) {
    QIcon own(path);
    if (!own.isNull()) return own;
  }
  const QMimeType type = byExtension ? mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension)
                                     : mimes.mimeTypeForFile(path, QMimeDatabase::MatchDefault);
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  if (icon.isNull() && type.name() == QStringLiteral("inode/directory"))
    icon = QIcon::fromTheme(QStringLiteral("folder"));
  return icon;
}

std::int32_t TSysIconsImageList::Load(const std::string& query, bool byExtension) {
  const QIcon icon = ShellQuery ? ShellQuery(query, byExtension) : QIcon();
  if (icon.isNull()) return -1;
  icons_.push_back(icon);
  return Count() - 1;
}

std::int32_t TSysIconsImageList::GetFileIconIndex(std::string_view fileName) {
  const std::string key = UpperAscii(ExtensionOf(fileName));
  if (key == "EXE" || key == "ICO") return Load(std::string(fileName), false);
  if (const std::int32_t cached = GetCachedIndex(key); cached >= 0) return cached;
  const std::int32_t index = Load("*." + key, true);
  if (index >= 0) cache_[key] = index;
  return index;
}

std::int32_t TSysIconsImageList::GetFolderIconIndex(std::string_view folderPath) {
  if (FolderIconIndex == -1) FolderIconIndex = Load(std::string(folderPath), false);
  return FolderIconIndex;
}

std::int32_t TSysIconsImageList::GetIconIndexOfPath(std::string_view path) {
  return Load(std::string(path), false);
}

std::int32_t TSysIconsImageList::GetCachedIndex(std::string_view key) const {
  const auto it = cache_.find(std::string(key));
  return it == cache_.end() ? -1 : it->second;
}

QIcon TSysIconsImageList::Icon(std::int32_t index) const {
  return index >= 0 && index < Count() ? icons_[static_cast<std::size_t>(index)] : QIcon();
}

void GetSpecialFolderPath(std::int32_t kind, std::string& path) {
  switch (kind) {
    case 0:
      path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
      break;
    case 1:
      path = QDir::homePath().toStdString();
      break;
    default:
      path.clear();
      break;
  }
}

}  // namespace orv
