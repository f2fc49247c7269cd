/*
 * Builds a window with a name field, a font list and a filter panel on each Execute, over one font
 * manager loaded in the constructor. The list asks the manager for its texts by index. Filter
 * controls first change the manager and then set the list's count again, which keeps the indexes
 * valid. The name field carries the result: the list writes the chosen font into it, and Execute
 * copies it to InitialFont.
 */
#include "controls/font_select_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "controls/dialogs.h"
#include "controls/font_list_box.h"
#include "core/primitives.h"
#include "i18n/lang.h"
#include "platform/gui/canvas.h"
#include "platform/gui/layout.h"
#include "platform/gui/reading_order.h"

namespace orv {
namespace {

constexpr int kAdvancedWidth = 200;

void Place(QWidget* w, gui::TAlign align, gui::TBorderSpacing spacing, bool autoSize) {
  gui::TLayoutProps& p = gui::Props(w);
  p.SetAlign(align);
  p.SetBorderSpacing(spacing);
  p.SetAutoSize(autoSize);
}

}  // namespace

TFontSelectDialog::TFontSelectDialog(bool showAdvanced)
    : manager_(std::make_unique<TFontManager>()), showAdvanced_(showAdvanced) {
  // Each font is drawn and measured once here, so repeated Execute calls share that work.
  manager_->LoadSystemFonts();
}

TFontSelectDialog::~TFontSelectDialog() = default;

bool TFontSelectDialog::Execute() {
  gui::TDialog dialog(QApplication::activeWindow(),
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog.setObjectName(QStringLiteral("FontSelectDialog"));
  dialog.setWindowTitle(gui::ToQ(StrCaption));
  dialog.setMinimumSize(350, 470);
  int w = 400;
  int h = 550;
  if (QScreen* screen = dialog.screen()) {
    const int margin = static_cast<int>(std::lround(1.4 * screen->logicalDotsPerInch()));
    const QRect area = screen->geometry();
    // At 96 dots per inch the margin is 134 (1.4 * 96 = 134.4). A screen 600 high gives 600 - 134
    // = 466, which resize raises to the minimum of 470.
    if (h + margin > area.height()) h = area.height() - margin;
    if (w + margin > area.width()) w = area.width() - margin;
  }
  dialog.resize(w, h);

  auto* frame = new QVBoxLayout(&dialog);
  frame->setContentsMargins(0, 0, 0, 0);
  auto* root = new gui::TWinControl(&dialog);
  frame->addWidget(root);

  auto* top = new gui::TWinControl(root);
  Place(top, gui::TAlign::alTop, {}, true);
  auto* nameEdit = new QLineEdit(top);
  nameEdit->setObjectName(QStringLiteral("ed_name"));
  nameEdit->setAccessibleName(gui::ToQ(StrName));
  nameEdit->setText(gui::ToQ(InitialFont));
  Place(nameEdit, gui::TAlign::alTop, {10, 10, 10, 3, 0}, true);

  auto* bottom = new gui::TWinControl(root);
  Place(bottom, gui::TAlign::alBottom, {}, true);
  const auto button = [&](const char* name, const std::string& caption, gui::TAlign align) {
    auto* b = new QPushButton(gui::ToQ(caption), bottom);
    b->setObjectName(QString::fromLatin1(name));
    Place(b, align, {10, 10, align == gui::TAlign::alRight ? 10 : 0, 10, 0}, true);
    gui::Props(b).SetMinWidth(75);
    return b;
  };
  QPushButton* ok = button("bt_ok", StrOk, gui::TAlign::alLeft);
  ok->setDefault(true);
  QPushButton* cancel = button("bt_cancel", StrCancel, gui::TAlign::alLeft);
  QPushButton* advanced = button("bt_advanced", StrAdvanced + "...", gui::TAlign::alRight);
  advanced->setVisible(showAdvanced_);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

  auto* middle = new gui::TWinControl(root);
  Place(middle, gui::TAlign::alClient, {0, 7, 0, 0, 0}, false);
  auto* filters = new gui::TWinControl(middle);
  filters->setObjectName(QStringLiteral("pn_filter"));
  Place(filters, gui::TAlign::alRight, {}, false);
  gui::Props(filters).SetMinWidth(kAdvancedWidth);
  filters->resize(kAdvancedWidth, filters->height());
  // Its controls are built even while it is hidden, because OnData reads the example text from one
  // of them.
  filters->hide();
  auto* listPanel = new gui::TWinControl(middle);
  Place(listPanel, gui::TAlign::alClient, {}, false);
  auto* list = new TFontListBox(listPanel);
  list->setObjectName(QStringLiteral("lb_fonts"));
  list->setAccessibleName(gui::ToQ(StrCaption));
  Place(list, gui::TAlign::alClient, {10, 0, 10, 0, 0}, false);
  list->SetShowFont(true);
  list->SetShowSubTitle(true);
  list->SetFontSize(16);
  // SetCount does nothing without this, so it has to come first.
  list->OwnerData = true;

  // The filter panel, one control under the other.
  int headings = 0;
  const auto heading = [&](const std::string& caption) {
    auto* label = new QLabel(gui::ToQ(caption), filters);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    Place(label, gui::TAlign::alTop, {10, headings++ > 0 ? 15 : 0, 10, 5, 0}, true);
    return label;
  };
  const auto edit = [&](const char* name, const std::string& text, QLabel* caption) {
    auto* e = new QLineEdit(gui::ToQ(text), filters);
    e->setObjectName(QString::fromLatin1(name));
    caption->setBuddy(e);
    Place(e, gui::TAlign::alTop, {10, 0, 10, 5, 0}, true);
    return e;
  };
  // Filled in order of creation and read by position in the handler below: 0 to 2 type, 3 and 4
  // character width, 5 to 7 line weight. A new box in between shifts those after it.
  std::vector<QCheckBox*> boxes;
  const auto box = [&](const char* name, const std::string& caption) {
    auto* b = new QCheckBox(gui::ToQ(caption), filters);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(true);
    Place(b, gui::TAlign::alTop, {10, 0, 10, 5, 0}, true);
    boxes.push_back(b);
  };
  QLineEdit* example = edit("ed_example", "%name%", heading(StrExampleText));
  QLineEdit* filter = edit("ed_filter", FilterNameStr, heading(StrFilter));
  filter->setToolTip(gui::ToQ(StrFilterDesMultiCommaSemicolon));
  heading(StrType);
  box("cb_serif", StrSerif);
  box("cb_sansserif", StrSansSerif);
  box("cb_others", StrOthers);
  heading(StrCharacterWidth);
  box("cb_fixed", StrFixedWidth);
  box("cb_variable", StrVariableWidth);
  heading(StrLineWeight);
  box("cb_thin", StrThin);
  box("cb_average", StrAverage);
  box("cb_thick", StrThick);

  TFontManager& manager = *manager_;
  // The manager outlives one Execute and keeps its last filter, so it is set to the text the
  // filter field starts with, before the count is read.
  manager.SetFilter(FilterNameStr);
  list->SetCount(manager.StyleFontCountVisible());
  // Entries run font by font, and within a font style by style: with 2 styles index 5 is font 2 (5
  // / 2) in style 1 (5 % 2), both counted from 0. An early return leaves the texts empty.
  list->OnData = [&manager, example](std::int32_t index, std::string& caption, TFontStyleType& style,
                                     std::string& subTitle, std::string& fontName) {
    const auto styles = static_cast<std::int32_t>(manager.Styles().size());
    TFMFontRec rec;
    if (styles == 0 || !manager.GetVisibleFontRec(index / styles, rec)) return;
    caption = rec.Name;
    fontName = rec.Name;
    style = manager.Styles()[static_cast<std::size_t>(index % styles)].StyleType;
    subTitle = ReplaceAll(gui::FromQ(example->text()), "%name%", rec.Name);
  };
  list->OnSelectFont = [nameEdit](const std::string& name) {
    // Leaves the text alone while the user types in it. A click in the list takes the focus before
    // it raises this, so the name gets through.
    if (!nameEdit->hasFocus()) nameEdit->setText(gui::ToQ(name));
  };
  for (QCheckBox* b : boxes) {
    QObject::connect(b, &QCheckBox::toggled, list, [&manager, boxes, list] {
      // SetShowFlags takes line weight before character width, hence 5, 6, 7 ahead of 3, 4.
      manager.SetShowFlags(boxes[0]->isChecked(), boxes[1]->isChecked(), boxes[2]->isChecked(), boxes[5]->isChecked(),
                           boxes[6]->isChecked(), boxes[7]->isChecked(), boxes[3]->isChecked(), boxes[4]->isChecked());
      // Also drops the selection and the current entry, whose positions may now stand for other
      // fonts.
      list->SetCount(manager.StyleFontCountVisible());
    });
  }
  QObject::connect(filter, &QLineEdit::textChanged, list, [&manager, list](const QString& text) {
    manager.SetFilter(gui::FromQ(text));
    list->SetCount(manager.StyleFontCountVisible());
  });
  // A repaint is enough: a line edit holds a single line, so the kept heights still fit.
  QObject::connect(example, &QLineEdit::textChanged, list, [list] { list->update(); });
  QObject::connect(advanced, &QPushButton::clicked, &dialog, [&dialog, filters, advanced] {
    // Grows by the panel's width, so the list keeps its own: 400 becomes 600.
    dialog.resize(dialog.width() + kAdvancedWidth, dialog.height());
    filters->show();
    advanced->hide();
  });

  if (BiDiMode == Qt::RightToLeft) root->FlipChildren(true);
  nameEdit->setFocus();
  // Called with all controls built and connected, before exec blocks until the dialog closes.
  if (RunTimeFormHook) RunTimeFormHook(dialog);
  const int result = dialog.exec();
  // Copied after Cancel too, so a caller may take InitialFont as a choice only when the result is
  // true, as ChooseFont does.
  InitialFont = gui::FromQ(nameEdit->text());
  return result == QDialog::Accepted;
}

TFontSelectDialogSpr::TFontSelectDialogSpr(bool showAdvanced) : TFontSelectDialog(showAdvanced) {
  // With no language texts the defaults stay. Execute reads the texts as it creates the controls,
  // so they have to be set before it.
  if (LangLength() == 0) return;
  StrCaption = Lang(769);
  StrOk = Lang(241);
  StrCancel = Lang(249);
  StrFilter = Lang(107);
  StrAdvanced = Lang(29);
  StrCharacterWidth = Lang(779);
  StrFixedWidth = Lang(780);
  StrVariableWidth = Lang(781);
  StrLineWeight = Lang(782);
  StrThin = Lang(817);
  StrAverage = Lang(484);
  StrThick = Lang(816);
  StrType = Lang(294);
  StrOthers = Lang(839);
  StrName = Lang(293);
  StrFilterDesMultiCommaSemicolon = Lang(111);
  StrExampleText = Lang(766);
  StrInterpretAsRegex = Lang(150);
  StrOptionen = Lang(27);
  StrFormat = Lang(358);
}

}  // namespace orv
