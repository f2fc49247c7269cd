// TDirTreeView: a tree of folders that reads a folder's sub-folders every time its node is
// expanded, so that a folder made or removed since the last look shows as it is now, and a
// folder with thousands of sub-folders costs nothing before it is opened. All sub-folders are
// listed, hidden ones (names starting with ".") included; a node gets an expand button only
// when its folder has a sub-folder that is not hidden. A node whose folder has lost all its
// sub-folders refuses to expand and loses its button.
//
// Without a root the top nodes are the desktop ("Desktop", when it is a folder of its own),
// the home folder (captioned with its last element) and "/"; with a root (SetRoot) the root
// is the only top node, captioned as given. SelectPath opens the folders on the way to a
// path, also a relative one (against the root, else the current folder) or one with "..".
//
// GUI thread; the directory reads run on it, one folder at a time.
#pragma once

#include <QAbstractItemModel>
#include <QTreeView>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filesearch/widgets/sys_icons.h"

namespace orv {

class TDirTreeModel : public QAbstractItemModel {
 public:
  explicit TDirTreeModel(QObject* parent = nullptr);
  ~TDirTreeModel() override;

  // One top node: its caption and the folder it stands for.
  struct TTopNode {
    std::string Caption;
    std::string Path;
  };
  // Replaces every node by these top nodes (each with an expand button, not read yet).
  void SetTopNodes(const std::vector<TTopNode>& nodes);
  // Nodes made while this is on get icons: a top node its folder's own, any other the shared
  // folder icon of Icons().
  bool ShowFileIcons = true;
  // Whether the icons are shown at all; switching it off keeps the nodes' icons.
  bool ShowImages() const { return showImages_; }
  void SetShowImages(bool value);
  TSysIconsImageList& Icons() const { return icons_; }

  std::string PathOf(const QModelIndex& index) const;
  // Reads the folder's sub-folders again, replacing the node's children; false (the node then
  // loses its expand button) when there are none.
  bool ReadChildren(const QModelIndex& index);
  // How often the node's folder was read.
  int ReadCount(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;

 private:
  struct TNode;
  TNode* NodeOf(const QModelIndex& index) const;
  std::unique_ptr<TNode> root_;
  mutable TSysIconsImageList icons_;
  bool showImages_ = true;
};

class TDirTreeView : public QTreeView {
 public:
  explicit TDirTreeView(QWidget* parent = nullptr);
  TDirTreeModel* Model() const { return model_; }

  // The path of the current node; empty when none.
  std::string SelectedPath() const;
  // Selects a folder (adds it to the selection with MultiSelect), expanding the nodes on the
  // way and the folder's own. A relative path counts from the root when the folder exists
  // there, else from the current folder; "." and ".." are resolved. False (nothing selected)
  // when the path is no folder, lies outside the root or is not reached below a top node.
  bool SelectPath(const std::string& path);

  // The top nodes without a root: the desktop folder (when it exists apart from the home
  // folder), the home folder and "/".
  void LoadDefaultRoots();
  // The only top node; empty: the default top nodes. Stored as an absolute path.
  const std::string& Root() const { return root_; }
  void SetRoot(std::string_view value);
  // Root with a trailing "/"; empty without a root.
  std::string GetRootDir() const;
  // Icons on the nodes (on by default); switched off, the tree shows none and nodes added
  // afterwards get none.
  bool ShowFileIcons() const { return model_->ShowFileIcons; }
  void SetShowFileIcons(bool value);

  // Several folders may be selected (Ctrl and Shift); SelectPath then adds to the selection.
  bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
  void SetMultiSelect(bool value);
  // Every selected folder in tree order (the current one alone without MultiSelect).
  std::vector<std::string> SelectedPaths() const;

 private:
  void NodeExpanded(const QModelIndex& index);
  TDirTreeModel* model_;
  std::string root_;
};

}  // namespace orv
