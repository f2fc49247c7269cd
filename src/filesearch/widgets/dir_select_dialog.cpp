#include "filesearch/widgets/dir_select_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "filesearch/widgets/dir_tree_view.h"
#include "i18n/lang.h"

namespace orv {

bool TDirSelectDialog::Execute() {
  // Declared before the form, which the edits write into until it is gone.
  TFolderDialogFilters edited = Filters;
  std::string chosen = InitialDir;
  QDialog form;
  form.setWindowTitle(QString::fromStdString(!StrCaption.empty() ? StrCaption : Lang(FileSearchMode ? 681 : 671)));
  form.resize(FileSearchMode ? 700 : 400, 500);
  auto* layout = new QVBoxLayout(&form);
  auto* path = new QLineEdit(QString::fromStdString(InitialDir), &form);
  path->setObjectName(QStringLiteral("path"));
  path->setAccessibleName(form.windowTitle());
  layout->addWidget(path);
  auto* middle = new QHBoxLayout;
  layout->addLayout(middle, 1);
  auto* tree = new TDirTreeView(&form);
  tree->setObjectName(QStringLiteral("tree"));
  tree->setAccessibleName(form.windowTitle());
  tree->Model()->ShowHidden = Filters.AddHiddenFiles;
  tree->Model()->SetRoots({"/"});
  middle->addWidget(tree, 1);
  if (FileSearchMode) {
    auto* scroll = new QScrollArea(&form);
    scroll->setWidgetResizable(true);
    auto* column = new TFilterColumn(edited);
    column->setObjectName(QStringLiteral("filters"));
    scroll->setWidget(column);
    middle->addWidget(scroll, 1);
  }
  auto* buttons = new QDialogButtonBox(&form);
  buttons->addButton(QString::fromStdString(Lang(241)), QDialogButtonBox::AcceptRole);
  buttons->addButton(QString::fromStdString(Lang(249)), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);

  QObject::connect(path, &QLineEdit::textEdited, &form, [&](const QString& text) { chosen = text.toStdString(); });
  QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, &form,
                   [&, tree, path](const QModelIndex& index) {
                     chosen = tree->Model()->PathOf(index);
                     path->setText(QString::fromStdString(chosen));
                   });
  std::error_code ec;
  if (!InitialDir.empty() && std::filesystem::is_directory(InitialDir, ec)) (void)tree->SelectPath(InitialDir);
  if (OnShow) QTimer::singleShot(0, &form, [this, &form] { OnShow(form); });
  const bool ok = form.exec() == QDialog::Accepted;
  // The properties follow the edits; callers read them only after OK.
  SelectedDir = chosen;
  Filters = edited;
  return ok;
}

}  // namespace orv
