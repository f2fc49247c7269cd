#include "filesearch/widgets/dir_tree_view.h"

#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <string_view>

namespace orv {

struct TDirTreeModel::TNode {
  std::string Path;
  std::string Name;
  TNode* Parent = nullptr;
  int Row = 0;
  bool Loaded = false;
  mutable std::int32_t Icon = -2;  // -2: not asked yet
  std::vector<std::unique_ptr<TNode>> Children;
};

namespace {

namespace fs = std::filesystem;

// The sub-folders of a folder, sorted by name; an unreadable folder has none.
std::vector<std::string> SubFolders(const std::string& path, bool hidden) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_directory(typeError)) continue;
    std::string name = it->path().filename().string();
    if (!hidden && !name.empty() && name[0] == '.') continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

TDirTreeModel::TDirTreeModel(QObject* parent) : QAbstractItemModel(parent), root_(std::make_unique<TNode>()) {
  root_->Loaded = true;
}

TDirTreeModel::~TDirTreeModel() = default;

void TDirTreeModel::SetRoots(const std::vector<std::string>& roots) {
  beginResetModel();
  root_->Children.clear();
  for (const std::string& path : roots) {
    auto node = std::make_unique<TNode>();
    node->Path = path;
    node->Name = path;
    node->Parent = root_.get();
    node->Row = static_cast<int>(root_->Children.size());
    root_->Children.push_back(std::move(node));
  }
  endResetModel();
}

TDirTreeModel::TNode* TDirTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : root_.get();
}

std::string TDirTreeModel::PathOf(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index)->Path : "";
}

bool TDirTreeModel::Loaded(const QModelIndex& index) const {
  return NodeOf(index)->Loaded;
}

QModelIndex TDirTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->Children.size())) return {};
  return createIndex(row, 0, node->Children[static_cast<std::size_t>(row)].get());
}

QModelIndex TDirTreeModel::parent(const QModelIndex& child) const {
  const TNode* node = NodeOf(child);
  if (!child.isValid() || node->Parent == root_.get()) return {};
  return createIndex(node->Parent->Row, 0, node->Parent);
}

int TDirTreeModel::rowCount(const QModelIndex& parent) const {
  return static_cast<int>(NodeOf(parent)->Children.size());
}

int TDirTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

QVariant TDirTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TNode* node = NodeOf(index);
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(node->Name);
  if (role == Qt::ToolTipRole) return QString::fromStdString(node->Path);
  if (role == Qt::DecorationRole) {
    if (node->Icon == -2 && ShowFileIcons)
      node->Icon =
          node->Parent == root_.get() ? icons_.GetIconIndexOfPath(node->Path) : icons_.GetFolderIconIndex(node->Path);
    return node->Icon >= 0 ? QVariant(icons_.Icon(node->Icon)) : QVariant();
  }
  return {};
}

bool TDirTreeModel::hasChildren(const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  // Unread folders show an expander; reading tells.
  return !node->Loaded || !node->Children.empty();
}

bool TDirTreeModel::canFetchMore(const QModelIndex& parent) const {
  return !NodeOf(parent)->Loaded;
}

void TDirTreeModel::fetchMore(const QModelIndex& parent) {
  TNode* node = NodeOf(parent);
  if (node->Loaded) return;
  node->Loaded = true;
  const std::vector<std::string> names = SubFolders(node->Path, ShowHidden);
  if (names.empty()) {
    // No expander any more.
    Q_EMIT dataChanged(parent, parent);
    return;
  }
  beginInsertRows(parent, 0, static_cast<int>(names.size()) - 1);
  node->Children.reserve(names.size());
  for (const std::string& name : names) {
    auto child = std::make_unique<TNode>();
    child->Path = Join(node->Path, name);
    child->Name = name;
    child->Parent = node;
    child->Row = static_cast<int>(node->Children.size());
    node->Children.push_back(std::move(child));
  }
  endInsertRows();
}

QModelIndex TDirTreeModel::IndexOf(const std::string& path) {
  QModelIndex at;
  for (;;) {
    TNode* node = NodeOf(at);
    if (node != root_.get() && node->Path == path) return at;
    if (!node->Loaded) fetchMore(at);
    QModelIndex next;
    for (const auto& child : node->Children) {
      const std::string& p = child->Path;
      const bool prefix =
          path.size() > p.size() && path.compare(0, p.size(), p) == 0 && (p.back() == '/' || path[p.size()] == '/');
      if (p == path || prefix) {
        next = createIndex(child->Row, 0, child.get());
        break;
      }
    }
    if (!next.isValid()) return {};
    at = next;
  }
}

TDirTreeView::TDirTreeView(QWidget* parent) : QTreeView(parent), model_(new TDirTreeModel(this)) {
  setModel(model_);
  setHeaderHidden(true);
  setUniformRowHeights(true);  // scrolling cost independent of the number of rows
  // Opening a folder reads it, shown or not.
  connect(this, &QTreeView::expanded, model_, [this](const QModelIndex& index) {
    if (model_->canFetchMore(index)) model_->fetchMore(index);
  });
}

std::string TDirTreeView::SelectedPath() const {
  return model_->PathOf(currentIndex());
}

bool TDirTreeView::SelectPath(const std::string& path) {
  std::string clean = path;
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  const QModelIndex index = model_->IndexOf(clean);
  if (!index.isValid()) return false;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) expand(p);
  if (MultiSelect())
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select);
  else
    setCurrentIndex(index);
  scrollTo(index);
  return true;
}

void TDirTreeView::LoadDefaultRoots() {
  std::vector<std::string> roots;
  const std::string home = QDir::homePath().toStdString();
  const std::string desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
  std::error_code ec;
  if (!desktop.empty() && desktop != home && fs::is_directory(desktop, ec)) roots.push_back(desktop);
  if (!home.empty() && home != "/") roots.push_back(home);
  roots.emplace_back("/");
  model_->SetRoots(roots);
}

void TDirTreeView::SetMultiSelect(bool value) {
  setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<std::string> TDirTreeView::SelectedPaths() const {
  std::vector<std::string> paths;
  if (!MultiSelect()) {
    if (currentIndex().isValid()) paths.push_back(SelectedPath());
    return paths;
  }
  // Tree order: by the rows on the way from the top.
  const auto rowsOf = [](QModelIndex index) {
    std::vector<int> rows;
    for (; index.isValid(); index = index.parent()) rows.insert(rows.begin(), index.row());
    return rows;
  };
  std::vector<std::pair<std::vector<int>, QModelIndex>> selected;
  for (const QModelIndex& row : selectionModel()->selectedRows()) selected.emplace_back(rowsOf(row), row);
  std::sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [rows, index] : selected) paths.push_back(model_->PathOf(index));
  return paths;
}

}  // namespace orv
