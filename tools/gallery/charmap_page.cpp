/*
 * Shows two code page choosers above a character map, with a second map beside them, and on
 * request opens a dialog or tool window on top. RunCharMapPage first reduces the language variants
 * of its argument to a loaded language and a plain mode word, then builds the widgets, and leaves
 * the extra window to a timer that fires once the event loop runs. The callbacks hold pointers to
 * widgets owned by the window on the stack, which lives until exec returns.
 */
#include "charmap_page.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "charmap/widgets/char_map.h"
#include "charmap/widgets/codepage_chooser.h"
#include "charmap/widgets/codepage_combo_box.h"
#include "charmap/widgets/codepage_dialog.h"
#include "i18n/lang.h"

int RunCharMapPage(std::string_view what) {
  // "dialog-de" and "dialog-ar" open the dialog in German and (mirrored) in Arabic.
  orv::LoadLanguage(what == "dialog-de" ? orv::kLangIdDE : what == "dialog-ar" ? orv::kLangIdAR : orv::kLangIdEN);
  // The language is loaded by now, so only the kind of dialog matters from here on. The new values
  // are string literals, which keeps the view valid.
  if (what == "dialog-ar") what = "dialog-rtl";
  if (what == "dialog-de") what = "dialog";
  QWidget window;
  window.setWindowTitle("Orvalis gallery - code pages");
  window.resize(1260, 860);
  auto* columns = new QHBoxLayout(&window);
  auto* left = new QVBoxLayout;
  columns->addLayout(left, 1);

  orv::TCodePageComboBoxWithDialogSpr* first = nullptr;
  orv::TCodePageComboBoxWithDialogSpr* second = nullptr;
  // The first pass builds the plain chooser with 1252 and stores it in first, which is still null;
  // the second builds the mirrored one with 932 and, first being set, stores it in second.
  for (bool mirrored : {false, true}) {
    auto* label = new QLabel(QString::fromStdString(orv::Lang(254) + ":"), &window);
    auto* chooser = new orv::TCodePageComboBoxWithDialogSpr(&window);
    chooser->SetShowItems(true, true);
    chooser->SetCodePage(mirrored ? 932 : 1252);
    if (mirrored) chooser->setLayoutDirection(Qt::RightToLeft);
    label->setBuddy(chooser->ComboBox());
    left->addWidget(label);
    left->addWidget(chooser);
    (first ? second : first) = chooser;
  }
  auto* map = new orv::TCharMap(&window);
  map->SetCodePage(65001);
  (void)map->SearchCharacter("U+20AC");
  // Filled by hand from the cell that is current after the search, because OnSelectChar is
  // assigned only below and so has not reported it.
  auto* info = new QLabel(QString::fromStdString(map->GetCellDescription(map->Model().CurrentCell())), &window);
  map->OnSelectChar = [info](orv::TCharMap* m, std::int32_t cell) {
    info->setText(QString::fromStdString(m->GetCellDescription(cell)));
  };
  left->addWidget(map, 1);
  left->addWidget(info);

  auto* right = new orv::TCharMap(&window);
  right->SetCodePage(932);
  columns->addWidget(right, 1);

  window.show();
  // The dialog opens from the mirrored chooser here and from the first one in "dialog" mode.
  if (what == "dialog-rtl") QTimer::singleShot(300, [second] { second->ExecuteDialog(); });
  if (what == "dialog") {
    // Opened with a name search and the character map section open.
    first->OnDialogShowing = [](orv::TCodePageDialogSpr& dialog) {
      // The filters go into the model before the window appears; what needs the window's own
      // widgets waits for OnShowing.
      dialog.Model().SetFilterName("win");
      dialog.Model().SetFilterByteLengths("sb8");
      dialog.OnShowing = [](orv::TCodePageDialogWindow& shown) {
        shown.CharMapSection()->setChecked(true);
        shown.SortByColumn(6);  // by the number of characters
      };
    };
    QTimer::singleShot(300, [first] { first->ExecuteDialog(); });
  } else if (what == "tool")
    QTimer::singleShot(300, [&window] { orv::ShowCharMapDialog(65001, true, true, &window); });
  return QApplication::exec();
}
