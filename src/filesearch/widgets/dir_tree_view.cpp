/*
 * Shows folders as a tree whose nodes live in TDirTreeModel and are filled from disk when the view
 * expands them. An expansion goes through the view's expanded signal to NodeExpanded and on to
 * ReadChildren, which throws the node's old children away and lists the folder anew. SelectPath
 * relies on that: it expands one level after another and looks for the next folder among the rows
 * just read. Model indexes carry raw node pointers, so an index below a folder is dead once that
 * folder has been read again.
 */
#include "filesearch/widgets/dir_tree_view.h"

#include <QIcon>
#include <algorithm>

#include "core/paths.h"
#include "filesearch/folder_functions.h"
#include "filesearch/widgets/sys_icons.h"

namespace orv {

// An index's internalPointer is the address of such a node. Children owns the nodes through
// pointers, so their addresses hold while the vector grows. Row must equal the node's position in
// Parent->Children, since parent() builds indexes from it without searching.
struct TDirTreeModel::TNode {
  std::string Path;
  std::string Name;
  TNode* Parent = nullptr;
  int Row = 0;
  bool Top = false;
  bool HasChildren = false;  // shows an expand button
  bool WantsIcon = false;    // made while icons were on
  int Reads = 0;
  // Filled by the const data() on the first request for a decoration, hence mutable. Another
  // negative value shows no icon and is not asked for again.
  mutable std::int32_t Icon = -2;  // -2: not asked yet
  std::vector<std::unique_ptr<TNode>> Children;
};

TDirTreeModel::TDirTreeModel(QObject* parent) : QAbstractItemModel(parent), root_(std::make_unique<TNode>()) {}

// Defined here because the header only declares TNode, and deleting root_ needs the complete type.
TDirTreeModel::~TDirTreeModel() = default;

void TDirTreeModel::SetTopNodes(const std::vector<TTopNode>& nodes) {
  beginResetModel();
  root_->Children.clear();
  for (const TTopNode& top : nodes) {
    auto node = std::make_unique<TNode>();
    node->Path = top.Path;
    node->Name = top.Caption;
    node->Parent = root_.get();
    // Taken before push_back, so the size is the position the node is about to get.
    node->Row = static_cast<int>(root_->Children.size());
    node->Top = true;
    // Assumed without reading the disk; the first expansion puts it right.
    node->HasChildren = true;
    node->WantsIcon = ShowFileIcons;
    root_->Children.push_back(std::move(node));
  }
  endResetModel();
}

void TDirTreeModel::SetShowImages(bool value) {
  if (value == showImages_) return;
  showImages_ = value;
  // Every row may change its decoration: the views ask again.
  beginResetModel();
  endResetModel();
}

TDirTreeModel::TNode* TDirTreeModel::NodeOf(const QModelIndex& index) const {
  // An invalid index stands for the hidden root_, whose children are the top nodes.
  return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : root_.get();
}

std::string TDirTreeModel::PathOf(const QModelIndex& index) const { return index.isValid() ? NodeOf(index)->Path : ""; }

int TDirTreeModel::ReadCount(const QModelIndex& index) const { return NodeOf(index)->Reads; }

QModelIndex TDirTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->Children.size())) return {};
  return createIndex(row, 0, node->Children[static_cast<std::size_t>(row)].get());
}

QModelIndex TDirTreeModel::parent(const QModelIndex& child) const {
  const TNode* node = NodeOf(child);
  // Top nodes answer with an invalid index, because root_ is not a row itself. Without the
  // validity test an invalid index would reach root_'s null Parent below.
  if (!child.isValid() || node->Parent == root_.get()) return {};
  return createIndex(node->Parent->Row, 0, node->Parent);
}

int TDirTreeModel::rowCount(const QModelIndex& parent) const {
  return static_cast<int>(NodeOf(parent)->Children.size());
}

int TDirTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TDirTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TNode* node = NodeOf(index);
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return QString::fromStdString(node->Name);
  if (role == Qt::ToolTipRole) return QString::fromStdString(node->Path);
  if (role == Qt::DecorationRole) {
    if (!node->WantsIcon || !showImages_) return {};
    if (node->Icon == -2) node->Icon = node->Top ? icons_.GetIconIndexOfPath(node->Path) : icons_.GetFolderIconIndex(node->Path);
    return node->Icon >= 0 ? QVariant(icons_.Icon(node->Icon)) : QVariant();
  }
  return {};
}

bool TDirTreeModel::hasChildren(const QModelIndex& parent) const {
  const TNode* node = NodeOf(parent);
  // An unread folder can answer true here while rowCount is still 0; that gives the view the
  // expand button which triggers the read.
  return !parent.isValid() ? !node->Children.empty() : node->HasChildren;
}

bool TDirTreeModel::ReadChildren(const QModelIndex& index) {
  if (!index.isValid()) return false;
  TNode* node = NodeOf(index);
  ++node->Reads;
  TDirInfoRecArr folders;
  ListSubFolders(node->Path, folders);
  // Plain byte order: "Zoo" comes before "apple".
  std::sort(folders.begin(), folders.end(), [](const TDirInfoRec& a, const TDirInfoRec& b) { return a.Name < b.Name; });
  // Removing rows needs a non-empty range; a node without children would give 0 to -1. The whole
  // subtree goes, so sub-folders that were open below are closed afterwards.
  if (!node->Children.empty()) {
    beginRemoveRows(index, 0, static_cast<int>(node->Children.size()) - 1);
    node->Children.clear();
    endRemoveRows();
  }
  const bool any = !folders.empty();
  if (any) {
    beginInsertRows(index, 0, static_cast<int>(folders.size()) - 1);
    node->Children.reserve(folders.size());
    for (TDirInfoRec& folder : folders) {
      auto child = std::make_unique<TNode>();
      child->Path = std::move(folder.Path);
      child->Name = std::move(folder.Name);
      child->Parent = node;
      child->Row = static_cast<int>(node->Children.size());
      child->HasChildren = folder.HasSubDirs;
      child->WantsIcon = ShowFileIcons;
      node->Children.push_back(std::move(child));
    }
    endInsertRows();
  }
  if (node->HasChildren != any) {
    node->HasChildren = any;
    Q_EMIT dataChanged(index, index);
  }
  return any;
}

// The model is a child of the view and dies with it. The tree stays empty until LoadDefaultRoots
// or a non-empty SetRoot fills it.
TDirTreeView::TDirTreeView(QWidget* parent) : QTreeView(parent), model_(new TDirTreeModel(this)) {
  setModel(model_);
  setHeaderHidden(true);
  setUniformRowHeights(true);  // scrolling cost independent of the number of rows
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Opening a folder reads it again, shown or not.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { NodeExpanded(index); });
}

void TDirTreeView::NodeExpanded(const QModelIndex& index) {
  // A folder without sub-folders does not stay open.
  if (!model_->ReadChildren(index)) collapse(index);
}

std::string TDirTreeView::SelectedPath() const { return model_->PathOf(currentIndex()); }

std::string TDirTreeView::GetRootDir() const {
  if (root_.empty()) return {};
  // The trailing slash keeps prefix tests on whole names: "/srv/data2" does not start with
  // "/srv/data/".
  return root_.back() == '/' ? root_ : root_ + "/";
}

void TDirTreeView::SetRoot(std::string_view value) {
  if (value == root_) return;
  root_ = value;
  if (root_.empty()) {
    LoadDefaultRoots();
    return;
  }
  // Kept before the path is made absolute, so the node shows the text as given.
  const std::string caption = root_;
  root_ = MakeAbsolutePath(root_);
  model_->SetTopNodes({{caption, root_}});
  // Expanding reads the root's sub-folders through NodeExpanded.
  expand(model_->index(0, 0));
}

void TDirTreeView::SetShowFileIcons(bool value) {
  // This switch marks the nodes made from now on, the next one shows or hides the icons of all.
  // Nodes made while it was off stay without icons until they are made anew.
  model_->ShowFileIcons = value;
  model_->SetShowImages(value);
}

bool TDirTreeView::SelectPath(const std::string& path) {
  if (path.empty()) return false;
  const std::string rootDir = GetRootDir();
  std::string target;
  if (path.front() != '/' && !rootDir.empty() && IsExistingDirectory(rootDir + path))
    target = MakeAbsolutePath(rootDir + path);
  else
    target = MakeAbsolutePath(path);
  if (target.empty() || !IsExistingDirectory(target)) return false;
  if (!rootDir.empty() && target != root_ && target.compare(0, rootDir.size(), rootDir) != 0) return false;

  // From the top node that holds the path down, opening each folder on the way.
  QModelIndex at;
  // The first match wins, so with the default roots "/" is used only when neither desktop nor home
  // holds the path. The character after the prefix must be a slash: "/srv/data" holds
  // "/srv/data/x" but not "/srv/data2".
  for (int row = 0; row < model_->rowCount() && !at.isValid(); ++row) {
    const QModelIndex top = model_->index(row, 0);
    const std::string p = model_->PathOf(top);
    if (p == target || (target.size() > p.size() && target.compare(0, p.size(), p) == 0 &&
                        (p.back() == '/' || target[p.size()] == '/')))
      at = top;
  }
  const auto childOnTheWay = [this, &target](const QModelIndex& parent) {
    for (int row = 0; row < model_->rowCount(parent); ++row) {
      const QModelIndex child = model_->index(row, 0, parent);
      const std::string p = model_->PathOf(child);
      if (p == target || (target.size() > p.size() && target.compare(0, p.size(), p) == 0 && target[p.size()] == '/'))
        return child;
    }
    return QModelIndex();
  };
  while (at.isValid() && model_->PathOf(at) != target) {
    // A node that is open already is not read by expanding it: a folder made since it was
    // read is found by reading it again.
    const bool wasOpen = isExpanded(at);
    // The expanded signal is handled at once, so the children are there for the search that
    // follows. The index stays valid, as a read replaces only the nodes below it.
    expand(at);
    QModelIndex next = childOnTheWay(at);
    if (!next.isValid() && wasOpen && model_->ReadChildren(at)) next = childOnTheWay(at);
    at = next;
  }
  // Folders opened on the way stay open although the target was not reached.
  if (!at.isValid()) return false;
  // The view's own setCurrentIndex would replace the selection; the selection model's Select flag
  // adds to it.
  if (MultiSelect())
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::Select);
  else
    setCurrentIndex(at);
  expand(at);
  scrollTo(at);
  return true;
}

void TDirTreeView::LoadDefaultRoots() {
  std::vector<TDirTreeModel::TTopNode> tops;
  std::string home, desktop;
  GetSpecialFolderPath(1, home);
  GetSpecialFolderPath(0, desktop);
  if (!desktop.empty() && desktop != home && IsExistingDirectory(desktop)) tops.push_back({"Desktop", desktop});
  if (!home.empty() && home != "/") {
    std::string caption = home;
    while (caption.size() > 1 && caption.back() == '/') caption.pop_back();
    // "/home/user/" is trimmed to "/home/user" and cut after the slash at 5, which leaves "user".
    // The node's path stays untrimmed.
    caption = caption.substr(caption.find_last_of('/') + 1);
    tops.push_back({caption, home});
  }
  tops.push_back({"/", "/"});
  model_->SetTopNodes(tops);
}

void TDirTreeView::SetMultiSelect(bool value) {
  // The selection mode is the only record of this setting; MultiSelect() reads it back.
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
  // Row lists compare element by element: [0] comes before [0, 2] and that before [1], so a folder
  // precedes its sub-folders.
  std::sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [rows, index] : selected) paths.push_back(model_->PathOf(index));
  return paths;
}

}  // namespace orv
