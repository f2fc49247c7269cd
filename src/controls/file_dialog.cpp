#include "controls/file_dialog.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTimer>
#include <QTreeView>

#include "platform/gui/canvas.h"

namespace orv {
namespace {

// The columns of Qt's file system model.
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

class TFileDialogProxy : public QIdentityProxyModel {
 public:
  TFileDialogProxy(const TFileDialogLook& look, QObject* parent)
      : QIdentityProxyModel(parent), folder_(gui::ToQ(look.Folder)), locale_(look.LocaleName) {}

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.isValid()) {
      const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
      const QModelIndex source = mapToSource(index);
      if (files != nullptr && index.column() == kTypeColumn && !folder_.isEmpty() && files->isDir(source))
        return folder_;
      if (files != nullptr && index.column() == kDateColumn && !locale_.isEmpty()) {
        const QDateTime modified = files->lastModified(source);
        if (modified.isValid()) return QLocale(locale_).toString(modified, QLocale::ShortFormat);
      }
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  QString folder_;
  QString locale_;
};

// Widens the columns of the detail view that are narrower than their captions.
void FitColumnsToCaptions(QFileDialog& dialog) {
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (tree == nullptr || tree->model() == nullptr) return;
  QHeaderView* header = tree->header();
  const QFontMetrics metrics(header->font());
  for (int column = 0; column < header->count(); ++column) {
    const QString caption = tree->model()->headerData(column, Qt::Horizontal).toString();
    const int wanted = metrics.horizontalAdvance(caption) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                       header->style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 8;
    if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
  }
}

}  // namespace

QString QtLocaleName(TLanguageId language) {
  if (language == kLangIdPTBR) return QStringLiteral("pt_BR");
  if (language == kLangIdZHSIMP) return QStringLiteral("zh_CN");
  if (language == kLangIdEN || language < 0 || language >= kLanguageIdCount) return {};
  return QString::fromStdString(LanguageIdToIsoCode(language));
}

TFileDialogLook FileDialogLookOf(TLanguageId language, const std::string& folder) {
  return {IsRightToLeftLanguage(language), folder, QtLocaleName(language)};
}

void PrepareFileDialog(QFileDialog& dialog, const TFileDialogLook& look) {
  dialog.setLayoutDirection(look.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  if (dialog.testOption(QFileDialog::DontUseNativeDialog) || dialog.findChild<QTreeView*>() != nullptr) {
    if (!look.Folder.empty() || !look.LocaleName.isEmpty()) dialog.setProxyModel(new TFileDialogProxy(look, &dialog));
    FitColumnsToCaptions(dialog);
    // The view restores its own widths when shown: fitted again once it is up.
    QTimer::singleShot(0, &dialog, [&dialog] { FitColumnsToCaptions(dialog); });
  }
}

}  // namespace orv
