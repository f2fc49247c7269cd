/*
 * Puts the program's words, reading direction and regional formats onto the widgets inside a
 * QFileDialog. FileDialogLookOf gathers them into a plain struct, and PrepareFileDialog applies
 * that: it mirrors and sizes the dialog and, where Qt draws the widgets itself, lays a proxy over
 * the file model, relabels the controls and fits the columns. The inner widgets are found by Qt's
 * object names, so a name that is not found just leaves that part as Qt made it.
 */
#include "controls/file_dialog.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "i18n/lang.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv {
namespace {

// The columns of Qt's file system model.
constexpr int kFileDialogSizeColumn = 1;
constexpr int kFileDialogTypeColumn = 2;
constexpr int kFileDialogDateColumn = 3;

// Replaces display texts only; icons, other roles and the name column's cells pass through. An
// identity proxy keeps rows and columns as they are, so the column constants hold on both sides.
class TFileDialogProxy : public QIdentityProxyModel {
 public:
  TFileDialogProxy(const TFileDialogLook& look, QObject* parent)
      : QIdentityProxyModel(parent),
        folder_(gui::ToQ(look.Folder)),
        locale_(look.LocaleName),
        names_{look.Name, look.Size, look.Type} {}

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    const std::string* caption = nullptr;
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      if (section == 0) caption = &names_[0];
      if (section == kFileDialogSizeColumn) caption = &names_[1];
      if (section == kFileDialogTypeColumn) caption = &names_[2];
    }
    // The date column has no caption of the program and takes this path too, as does a vertical
    // header.
    if (caption == nullptr || caption->empty()) return QIdentityProxyModel::headerData(section, orientation, role);
    return gui::ToQ(*caption);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.column() < kFileDialogSizeColumn ||
        index.column() > kFileDialogDateColumn)
      return QIdentityProxyModel::data(index, role);
    // Null if the source is some other model; each branch below tests it and the cell then falls
    // back to the source's own text.
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    const QModelIndex source = mapToSource(index);
    QString text;
    // Files in this column fall through to the last branch and keep their type description.
    if (files != nullptr && index.column() == kFileDialogTypeColumn && !folder_.isEmpty() && files->isDir(source)) {
      text = folder_;
    } else if (files != nullptr && index.column() == kFileDialogDateColumn && !locale_.isEmpty() &&
               files->lastModified(source).isValid()) {
      text = QLocale(locale_).toString(files->lastModified(source), QLocale::ShortFormat);
    } else if (files != nullptr && index.column() == kFileDialogSizeColumn && !locale_.isEmpty() &&
               !files->isDir(source)) {
      // QLocale's default size format counts in steps of 1024. Folders do not get here and keep
      // the model's own text.
      text = QLocale(locale_).formattedDataSize(files->size(source));
    } else {
      text = QIdentityProxyModel::data(index, role).toString();
    }
    // No marks: the program's style draws each cell of a mirrored view in its own direction
    // ("50.1 KiB"), and a screen reader reads the text alone.
    return text;
  }

 private:
  QString folder_;
  QString locale_;
  std::string names_[3];  // the captions of the name, size and type columns
};

// The columns after the name as wide as their captions and the texts shown now (the rows in
// view, so a large folder costs no more than a small one).
void FitFileDialogColumns(QFileDialog& dialog) {
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (tree == nullptr || tree->model() == nullptr) return;
  QHeaderView* header = tree->header();
  const QFontMetrics metrics(header->font());
  for (int column = 0; column < header->count(); ++column) {
    const QString caption = tree->model()->headerData(column, Qt::Horizontal).toString();
    // Caption, a margin on both sides, room for the sort arrow and 8 pixels to spare: a caption of
    // 40 with margins of 4 and a mark of 12 needs 40 + 8 + 12 + 8 = 68.
    int wanted = metrics.horizontalAdvance(caption) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                 header->style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 8;
    // The name column is measured by its caption alone, so one long file name does not push the
    // others out of view. The cast is needed because QTreeView declares sizeHintForColumn
    // protected, while its base class has it public.
    if (column >= kFileDialogSizeColumn)
      wanted = std::max(wanted, static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column));
    // Columns are widened but not narrowed, so repeated calls keep a width the user has enlarged.
    if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
  }
}

}  // namespace

QString QtLocaleName(TLanguageId language) {
  // These two need a territory in the locale name and so do not go through the ISO code. The range
  // test below comes before the lookup, which therefore sees valid ids only.
  if (language == kLangIdPTBR) return QStringLiteral("pt_BR");
  if (language == kLangIdZHSIMP) return QStringLiteral("zh_CN");
  if (language == kLangIdEN || language < 0 || language >= kLanguageIdCount) return {};
  return QString::fromStdString(LanguageIdToIsoCode(language));
}

TFileDialogLook FileDialogLookOf(TLanguageId language, const std::string& folder) {
  TFileDialogLook look;
  look.RightToLeft = IsRightToLeftLanguage(language);
  look.Folder = folder;
  look.LocaleName = QtLocaleName(language);
  // With no texts loaded the words stay empty and the dialog keeps Qt's. Direction, folder word
  // and locale are set regardless.
  if (LangLength() > 0) {
    look.Open = Lang(277);
    look.Save = Lang(253);
    look.Cancel = Lang(249);
    look.Back = Lang(658);
    look.Forward = Lang(657);
    look.Name = Lang(293);
    look.Size = Lang(298);
    look.Type = Lang(294);
    look.Files = Lang(11);
  }
  return look;
}

void PrepareFileDialog(QFileDialog& dialog, const TFileDialogLook& look) {
  dialog.setLayoutDirection(look.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // Room for the detail columns (Qt's own first size shows little more than the names).
  QSize wanted(760, 480);
  // At most 90 percent of the free screen area: on 800 x 450 the wanted size becomes 720 x 405.
  // The resize then takes the larger of this and the present size in each direction, so it does
  // not shrink the dialog.
  if (const QScreen* screen = dialog.screen()) wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.9);
  dialog.resize(dialog.size().expandedTo(wanted));
  // A tree view inside the dialog shows that Qt has built its own widgets, even if the option was
  // not set. A native dialog has none and is done at this point.
  if (dialog.testOption(QFileDialog::DontUseNativeDialog) || dialog.findChild<QTreeView*>() != nullptr) {
    if (!look.Folder.empty() || !look.LocaleName.isEmpty() || !look.Name.empty())
      dialog.setProxyModel(new TFileDialogProxy(look, &dialog));
    // Runs after the proxy is in place, so that the replaced captions and texts are the ones
    // measured.
    FitFileDialogColumns(dialog);
    // The word for the accept button depends on the accept mode at this moment, so the caller has
    // to set the mode before this function runs.
    const auto set = [&dialog](QFileDialog::DialogLabel label, const std::string& text) {
      if (!text.empty()) dialog.setLabelText(label, gui::ToQ(text));
    };
    set(QFileDialog::Accept, dialog.acceptMode() == QFileDialog::AcceptSave ? look.Save : look.Open);
    set(QFileDialog::Reject, look.Cancel);
    for (const auto& [name, text] :
         {std::pair<const char*, const std::string*>{"backButton", &look.Back}, {"forwardButton", &look.Forward}}) {
      // These buttons show an icon without text, so the word goes into the tooltip and the
      // accessible name.
      auto* button = dialog.findChild<QWidget*>(QLatin1String(name));
      if (button == nullptr || text->empty()) continue;
      button->setToolTip(gui::ToQ(*text));
      button->setAccessibleName(gui::ToQ(*text));
    }
    if (!look.Files.empty())
      for (const char* name : {"listView", "treeView"})
        if (auto* view = dialog.findChild<QWidget*>(QLatin1String(name))) view->setAccessibleName(gui::ToQ(look.Files));
    // Qt's captions of the folder and type lists name them for a screen reader.
    for (const auto& [label, field] : {std::pair<const char*, const char*>{"lookInLabel", "lookInCombo"},
                                       {"fileTypeLabel", "fileTypeCombo"},
                                       {"fileNameLabel", "fileNameEdit"}}) {
      auto* caption = dialog.findChild<QLabel*>(QLatin1String(label));
      auto* control = dialog.findChild<QWidget*>(QLatin1String(field));
      if (caption != nullptr && control != nullptr) gui::LinkCaption(caption, control);
    }
    // The view restores its own widths when shown, and a folder's rows arrive after it is
    // read: fitted again then.
    QTimer::singleShot(0, &dialog, [&dialog] { FitFileDialogColumns(dialog); });
    // Each folder read triggers another fit, put off by a zero timer so that the view can take in
    // the new rows first. The dialog is the context of both connection and timer, so neither runs
    // with the captured reference once it is destroyed.
    if (auto* files = dialog.findChild<QFileSystemModel*>()) {
      QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                       [&dialog] { QTimer::singleShot(0, &dialog, [&dialog] { FitFileDialogColumns(dialog); }); });
    }
  }
}

}  // namespace orv
