// The colour edit's "..." button opens Qt's colour dialog; the test answers the dialog once it
// shows. A colour picked there is the user's change as much as a typed one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "controls/color_edit.h"
#include "qt_env.h"

namespace orv {
namespace color_edit_dialog_test {

// Answers every colour dialog that shows while it exists, from the event loop of the dialog.
class TColorDialogAnswer : public QObject {
 public:
  explicit TColorDialogAnswer(std::function<void(QColorDialog&)> answer) : answer_(std::move(answer)) {
    qApp->installEventFilter(this);
  }
  ~TColorDialogAnswer() override { qApp->removeEventFilter(this); }
  int Shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QColorDialog*>(watched)) {
        ++Shown;
        QMetaObject::invokeMethod(dialog, [this, dialog] { answer_(*dialog); }, Qt::QueuedConnection);
      }
    return false;
  }

 private:
  std::function<void(QColorDialog&)> answer_;
};

TEST(ColorEditDialogTest, PickedColourRaisesOnChangeOnce) {
  test::App();
  struct Case {
    const char* name;
    QColor picked;
    bool accept;
    const char* shown;  // the edit's text afterwards
    int changes;
  } cases[] = {
      {"another colour", QColor(0x12, 0x34, 0x56), true, "#123456", 1},
      {"the colour it has", QColor(0xFF, 0x80, 0x00), true, "#FF8000", 0},
      {"cancelled", QColor(0x00, 0x00, 0xFF), false, "#FF8000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TColorEdit box;
    box.SetColorAsHexColor("FF8000");
    std::vector<std::string> changes;  // the colour each OnChange saw
    box.OnChange = [&](QObject* sender) {
      EXPECT_EQ(sender, &box);
      changes.push_back(box.ColorAsHexColor());
    };
    TColorDialogAnswer answer([&c](QColorDialog& dialog) {
      dialog.setCurrentColor(c.picked);
      if (c.accept)
        dialog.accept();
      else
        dialog.reject();
    });
    QTest::mouseClick(box.Button(), Qt::LeftButton);
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_EQ(box.Edit()->text().toStdString(), c.shown);
    ASSERT_EQ(changes.size(), static_cast<std::size_t>(c.changes));
    if (c.changes > 0) {
      EXPECT_EQ("#" + changes[0], c.shown);  // raised after the colour was taken
    }
  }
}

}  // namespace color_edit_dialog_test
}  // namespace orv
