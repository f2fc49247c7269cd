/*
 * Reads the entry's file once with stat and the file times, formats the values with the list's own
 * texts, and shows them as a form of labelled read-only edits. Everything that can fail is done
 * before the first widget exists, so a null result leaves nothing behind. The list is used only
 * during the call; the open window holds copies of the texts and does not follow later changes.
 */
#include "filelist/widgets/file_properties_window.h"

#include <sys/stat.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "core/filetimes.h"
#include "filelist/detail/date_pattern.h"
#include "filelist/file_list.h"
#include "filesearch/file_times.h"
#include "platform/gui/reading_order.h"

namespace orv {

QDialog* ShowFilePropertiesWindow(const TFileListView& list, std::int64_t index, QWidget* parent) {
  const TFileListViewItem* item = list.Item(index);
  struct stat st {};
  if (item == nullptr || ::stat(item->Path.c_str(), &st) != 0) return nullptr;
  TFileTimes times;
  const bool timesRead = GetFileTimes(item->Path, times);
  // A date that could not be read gives an empty text, so its row stays in the form with a blank
  // value.
  const auto date = [&list, timesRead](const TFileTime& time, bool known) {
    return timesRead && known ? FormatDateTimePattern(list.DateFormat, FileTimeToLocalDateTime(time)) : std::string();
  };
  const std::string& yes = list.StrRes.TxtYes;
  const std::string& no = list.StrRes.TxtNo;
  // Folders keep the total size the list gathered for them.
  const std::int64_t size = S_ISDIR(st.st_mode) ? item->Size : static_cast<std::int64_t>(st.st_size);
  // The kind picks the caption from the list's column captions, and the name becomes the edit's
  // object name.
  const struct {
    const char* name;
    TFileListViewColumnType kind;
    std::string value;
  } rows[] = {
      {"name", flvColName, item->Name},
      {"path", flvColPath, item->Path},
      {"type", flvColType, list.GetCategoryName(item->Category, false)},
      {"size", flvColSize, list.ByteSizeText(size)},
      {"created", flvColDateCreated, date(times.Created, times.HasCreated)},
      {"modified", flvColDateModified, date(times.Modified, true)},
      {"accessed", flvColDateAccessed, date(times.Accessed, true)},
      {"hidden", flvColAttributeHidden, item->Name.starts_with('.') ? yes : no},
      {"readonly", flvColAttributeReadOnly, (st.st_mode & S_IWUSR) == 0 ? yes : no},
  };

  auto* window = new gui::TDialog(parent);
  // OK is connected to close, so it frees the window too; the returned pointer is valid until
  // then.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QString::fromStdString(list.StrRes.TxtFileProperties));
  if (parent != nullptr) window->setLayoutDirection(parent->layoutDirection());
  auto* outer = new QVBoxLayout(window);
  auto* form = new QFormLayout;
  for (const auto& row : rows) {
    auto* value = new QLineEdit(QString::fromStdString(row.value), window);
    value->setObjectName(QString::fromLatin1(row.name));
    value->setReadOnly(true);
    // A path longer than the edit shows its beginning instead of its end.
    value->setCursorPosition(0);
    value->setMinimumWidth(360);
    auto* caption = new QLabel(QString::fromStdString(list.ColumnTypeCaptions[row.kind] + ":"), window);
    caption->setBuddy(value);
    form->addRow(caption, value);
  }
  outer->addLayout(form);
  auto* buttons = new QDialogButtonBox(window);
  QPushButton* ok = buttons->addButton(QString::fromStdString(list.StrRes.TxtOK), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::close);
  outer->addWidget(buttons);
  window->show();
  return window;
}

}  // namespace orv
