/*
 * Shows four splitter panels in one window and then changes them while they are on screen. Each
 * panel is created at the top of the window and captioned in the loaded language; a timer started
 * after the window is shown sets ratios, folds one side and turns the splitters. The language has
 * to be loaded before any caption is made, because the text is looked up once, at creation. A
 * QApplication must already exist when the page is run.
 */
#include "splitters_page.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstring>

#include "controls/collapsible_splitter_panel.h"
#include "controls/splitter_panel.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "platform/gui/layout.h"

namespace {

using orv::Lang;
using orv::gui::Props;
using orv::gui::TAlign;

void Caption(QWidget* side, int textId) {
  // Framed on the base colour, so that each side's extent shows.
  auto* text = new QLabel(QString::fromStdString(Lang(textId)), side);
  text->setFrameShape(QFrame::Box);
  text->setBackgroundRole(QPalette::Base);
  text->setAutoFillBackground(true);
  Props(text).SetAlign(TAlign::alClient);
  Props(text).SetSpacingAround(2);
}

template <class T>
T* Panel(QWidget* page, int height) {
  auto* panel = new T(page);
  Props(panel).SetAlign(TAlign::alTop);
  Props(panel).SetSpacingAround(6);
  panel->resize(600, height);
  panel->SetSplitterStyle(orv::ssStyleDots);
  return panel;
}

}  // namespace

int RunSplittersPage(const char* mode) {
  const bool rtl = std::strcmp(mode, "rtl") == 0;
  // A mode other than "rtl" and "de" falls through to English; a null mode is not allowed, since
  // strcmp reads it.
  orv::LoadLanguage(rtl ? orv::kLangIdAR : std::strcmp(mode, "de") == 0 ? orv::kLangIdDE : orv::kLangIdEN);
  orv::gui::TWinControl window;
  window.setWindowTitle("Splitter panels");
  window.resize(640, 760);

  auto* turned = Panel<orv::TSplitterPanel>(&window, 160);
  auto* back = Panel<orv::TSplitterPanel>(&window, 120);
  for (orv::TSplitterPanel* p : {turned, back}) {
    Caption(p->GetSide(0), 25);
    Caption(p->GetSide(1), 16);
  }
  auto* folding = Panel<orv::TCollapsibleSplitterPanel>(&window, 180);
  auto* folded = Panel<orv::TCollapsibleSplitterPanel>(&window, 160);
  for (orv::TCollapsibleSplitterPanel* p : {folding, folded}) {
    p->Side(0)->SetCaption(Lang(25));
    p->Side(1)->SetCaption(Lang(16));
    Caption(p->Side(0)->GetContentTab(), 26);
    Caption(p->Side(1)->GetContentTab(), 17);
  }
  if (rtl) window.FlipChildren(true);
  window.show();
  // The turns happen on the shown panels.
  QTimer::singleShot(100, [=] {
    // The pointers are copied into the lambda and stay valid because window lives until exec()
    // returns. The cast gives the braced list a single element type, which the range-for needs.
    for (orv::TSplitterPanel* p : {turned, back, static_cast<orv::TSplitterPanel*>(folding)}) p->SetRatioAsInt(3000);
    turned->SetSplitterOrientation(orv::soVertical);
    back->SetSplitterOrientation(orv::soVertical);
    back->SetSplitterOrientation(orv::soHorizontal);
    folding->SetSplitterOrientation(orv::soVertical);
    folded->Side(0)->SetOpen(false);
    folded->SetSplitterOrientation(orv::soHorizontal);
  });
  return QApplication::exec();
}
