// Shared set-up of the control tests: one QApplication (offscreen) with DejaVu Sans 9 pt,
// and a canvas that measures 10 pixels per code point and 15 pixels per line.
#pragma once

#include <QApplication>
#include <QFont>
#include <string_view>

#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_controls";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans", 9));
    gui::InstallProgramStyle();
    return a;
  }();
  return *app;
}

class TFixedCanvas : public gui::TCanvas {
 public:
  TFixedCanvas() : gui::TCanvas((App(), QFont("DejaVu Sans", 9))) {}
  int TextWidth(std::string_view text) const override {
    int n = 0;
    for (char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return 10 * n;
  }
  int TextHeight(std::string_view) const override { return 15; }
};

}  // namespace orv::test
