// TDirTreeView: a tree of folders that reads a folder's sub-folders only when it is
// expanded (or asked for), so that a folder with thousands of sub-folders costs one
// directory read when it opens and nothing before. Hidden folders (names starting with
// ".") show only with ShowHidden. The selected path is read with SelectedPath and set with
// SelectPath, which opens the folders on the way.
//
// GUI thread; the directory reads run on it, one folder at a time.
#pragma once

#include <QAbstractItemModel>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "filesearch/widgets/sys_icons.h"

namespace orv {

class TDirTreeModel : public QAbstractItemModel {
 public:
  explicit TDirTreeModel(QObject* parent = nullptr);
  ~TDirTreeModel() override;

  // The top folders of the tree (each shown with its full path).
  void SetRoots(const std::vector<std::string>& roots);
  bool ShowHidden = false;
  // Top folders show their own icon, all others the shared folder icon of Icons(). Rows
  // made while the flag is off keep no icon.
  bool ShowFileIcons = true;
  TSysIconsImageList& Icons() const { return icons_; }

  std::string PathOf(const QModelIndex& index) const;
  // The index of a folder below one of the roots, reading the folders on the way.
  QModelIndex IndexOf(const std::string& path);
  // Whether the folder's sub-folders have been read.
  bool Loaded(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  struct TNode;
  TNode* NodeOf(const QModelIndex& index) const;
  std::unique_ptr<TNode> root_;
  mutable TSysIconsImageList icons_;
};

class TDirTreeView : public QTreeView {
 public:
  explicit TDirTreeView(QWidget* parent = nullptr);
  TDirTreeModel* Model() const { return model_; }
  std::string SelectedPath() const;
  bool SelectPath(const std::string& path);

  // The top nodes without a root of their own: the desktop folder (when it exists apart from
  // the home folder), the home folder and "/".
  void LoadDefaultRoots();
  // Several folders may be selected (Ctrl and Shift); SelectPath then adds to the selection.
  bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
  void SetMultiSelect(bool value);
  // Every selected folder in tree order (the current one alone without MultiSelect).
  std::vector<std::string> SelectedPaths() const;

 private:
  TDirTreeModel* model_;
};

}  // namespace orv
