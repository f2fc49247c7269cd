// The run-time dialogs, driven through the hook once their loop runs.
#include "controls/dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "controls/advanced_memo.h"
#include "controls/event_waits.h"
#include "controls/file_dialog.h"
#include "platform/gui/canvas.h"
#include "qt_env.h"

namespace orv {
namespace dialogs_test {

// Runs action on the next form once its modal loop has started.
class DialogsTest : public ::testing::Test {
 protected:
  // Qt needs its application object before a widget can be built, so this runs ahead of each test
  // body.
  void SetUp() override { test::App(); }
  // The hook is global and the actions often hold references to a test's locals, so it must not
  // outlive the test that set it.
  void TearDown() override { RunTimeFormHook = nullptr; }
  // Call this before the function that opens the form, since that call blocks in its modal loop.
  // The action has to end the form itself, or the call does not return. The hook stays set until
  // the next call of Next or TearDown, so a second form would run the same action again.
  void Next(std::function<void(QDialog&)> action) {
    RunTimeFormHook = [action](QDialog& form) {
      // The hook runs before the form's loop does, so the action is posted as a zero timer and
      // fires from inside that loop. With the form as context, the timer is dropped if the form is
      // destroyed first.
      QTimer::singleShot(0, &form, [action, &form] { action(form); });
    };
  }
  // Finds a button by its exact caption. The result is null when no caption matches, which callers
  // that expect the button to exist do not test.
  static QPushButton* Button(QDialog& form, const char* text) {
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
};

TEST_F(DialogsTest, QuestionFormKeysAndButtons) {
  Next([](QDialog& f) { QTest::keyClick(&f, Qt::Key_Return); });
  EXPECT_TRUE(AskYesNo("Title", "Convert?", "Yes", "No", true));
  Next([](QDialog& f) { QTest::keyClick(&f, Qt::Key_Escape); });
  EXPECT_FALSE(AskYesNo("Title", "Convert?", "Yes", "No", true));

  // Each caption pairs with the number AskQuestion must return for it: the first button 6, the
  // second 7, the third 2.
  struct Case {
    const char* press;
    std::int32_t result;
  } cases[] = {{"Yes", 6}, {"No", 7}, {"Skip", 2}};
  for (const Case& c : cases) {
    std::string press = c.press;
    Next([press](QDialog& f) { Button(f, press.c_str())->click(); });
    EXPECT_EQ(AskQuestion("T", "M", "Yes", "No", "Skip", true), c.result) << c.press;
  }
  Next([](QDialog& f) { QTest::keyClick(&f, Qt::Key_Escape); });
  EXPECT_EQ(AskQuestion("T", "M", "Yes", "No", "Skip", true), 2);  // Escape: the third button

  // With the check box ticked the number also carries that state: 10 for yes and 9 for no, instead
  // of the 6 and 7 seen above.
  for (const Case& c : {Case{"Yes", 10}, Case{"No", 9}}) {
    std::string press = c.press;
    Next([press](QDialog& f) {
      f.findChild<QCheckBox*>()->setChecked(true);
      Button(f, press.c_str())->click();
    });
    EXPECT_EQ(QuestionForm("T", "M", "Yes", "No", "", "For all", false), c.result);
  }
  // Closing without a button gives 2 even though this form has no third button.
  Next([](QDialog& f) { f.close(); });
  EXPECT_EQ(QuestionForm("T", "M", "Yes", "No", "", "", false), 2);
}

// Geometry is read while the form is shown, because it is final only once the layout has run. The
// action stores it in locals by reference, which is sound because QuestionForm blocks until the
// form has ended.
TEST_F(DialogsTest, QuestionFormButtonsFitInsideTheForm) {
  struct Case {
    const char* yes;
    const char* no;
    const char* third;
  } cases[] = {
      {"Yes", "No", ""},
      {"Rename", "Save as new Action List", "Cancel"},
      {"All", "Only Selected", "Cancel with a caption longer than the others"},
      {"Overwrite every file that already exists", "Keep every file that already exists", "Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    std::vector<QRect> buttons;
    int width = 0;
    Next([&](QDialog& f) {
      width = f.width();
      for (QPushButton* b : f.findChildren<QPushButton*>()) {
        buttons.push_back(b->geometry());
        // The caption fits its button.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
      }
      // Ends the form after measuring; the answer itself is of no interest here and is dropped.
      QTest::keyClick(&f, Qt::Key_Escape);
    });
    (void)QuestionForm("T", "M", c.yes, c.no, c.third, "", false);
    // An empty third caption must give no third button. The count also proves that the action ran:
    // with an empty vector the loop below would check nothing and pass.
    ASSERT_EQ(buttons.size(), std::string(c.third).empty() ? 2u : 3u);
    for (const QRect& b : buttons) {
      EXPECT_GE(b.left(), 0);
      EXPECT_LE(b.right(), width);
    }
  }
}

TEST_F(DialogsTest, QuestionFormWrapsLongLines) {
  std::string longLine;
  // Thirty times five characters make 150, so a limit of 80 a line forces at least one break.
  for (int i = 0; i < 30; ++i) longLine += "word ";
  std::string shown;
  Next([&](QDialog& f) {
    // The breaks are looked for in the label's text, so wrapping done by the label while painting
    // would not satisfy this test.
    shown = f.findChild<QLabel*>()->text().toStdString();
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  (void)QuestionForm("T", longLine, "Yes", "No", "", "", false);
  std::size_t start = 0;
  int count = 0;
  // Cuts the text at each line feed. The comparison includes equality so that a text ending in a
  // line feed still yields its empty last line; substr accepts a start equal to the size.
  while (start <= shown.size()) {
    std::size_t end = shown.find('\n', start);
    std::string line = shown.substr(start, end == std::string::npos ? std::string::npos : end - start);
    EXPECT_LE(line.size(), 80u);
    ++count;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Guards against a message that was cut short: one line of 80 or fewer would pass the length
  // check alone.
  EXPECT_GE(count, 2);
}

TEST_F(DialogsTest, InputText) {
  Next([](QDialog& f) {
    auto* edit = f.findChild<QLineEdit*>();
    EXPECT_EQ(edit->text(), "start");
    edit->setText("typed");
    EXPECT_NE(Button(f, "OK"), nullptr);                  // an empty OK caption shows "OK"
    EXPECT_EQ(f.findChildren<QPushButton*>().size(), 1);  // no cancel caption: no cancel button
    EXPECT_FALSE(f.windowTitle().isEmpty());
    // Return pressed in the edit must confirm the form just as the OK button does.
    QTest::keyClick(edit, Qt::Key_Return);
  });
  // Starts with a value that neither the default nor the typed text has, so an untouched reply
  // would show.
  std::string reply = "old";
  InputTextDialog("Name", "Enter a name", "", "", "start", false, false, false, reply);
  EXPECT_EQ(reply, "typed");

  Next([](QDialog& f) {
    auto* ok = Button(f, "Go");
    auto* cancel = Button(f, "Stop");
    EXPECT_LT(ok->x(), cancel->x());  // OK stands to the left of Cancel
    // The point at the button's full width and height is its lower right corner; mapTo turns it
    // into form coordinates even if the button sits in a nested widget. It must lie 10 from both
    // edges.
    EXPECT_EQ(cancel->mapTo(&f, QPoint(cancel->width(), cancel->height())), QPoint(f.width() - 10, f.height() - 10));
    EXPECT_EQ(f.findChild<QLineEdit*>()->echoMode(), QLineEdit::Password);
    f.close();
  });
  // The reply still holds "typed" from the first form, so the empty string below proves that
  // cancelling clears it.
  InputTextDialog("Name", "Enter a name", "Go", "Stop", "start", true, false, false, reply);
  EXPECT_EQ(reply, "");  // closed: empty reply
}

TEST_F(DialogsTest, EscapeClosesTheInputDialogsAsCancelled) {
  // Escape, and nothing else: a form Escape left open is confirmed, so the reply shows it.
  const auto escape = [](QDialog& f) {
    // The choice form may have no line edit, hence the test. Where there is one, the typed text
    // would come back as the reply if the form were confirmed.
    if (auto* edit = f.findChild<QLineEdit*>()) edit->setText("typed");
    QTest::keyClick(&f, Qt::Key_Escape);
    // Ends a form that ignored Escape, so the test fails on the reply instead of waiting forever.
    if (f.isVisible()) Button(f, "Save")->click();
  };
  std::string reply = "old";
  Next(escape);
  InputTextDialog("Select Name", "Please enter a name", "Save", "Cancel", "", false, false, false, reply);
  EXPECT_EQ(reply, "");
  reply = "old";
  Next(escape);
  InputChoiceDialog("Select Profile", "Select a profile.", "Save", "Cancel", {"a", "b"}, "", false, false, reply);
  EXPECT_EQ(reply, "");
  // The classic layout's cancel button answers Escape as before.
  reply = "old";
  Next(escape);
  InputTextDialog("T", "M", "Save", "Cancel", "", false, false, true, reply);
  EXPECT_EQ(reply, "");
}

// The classic layout places every control at fixed positions: margin 10, spacing 8, the
// input across the form below the message, buttons of one width (caption plus 40, at least
// 85) 10 below it, OK left of Cancel; the form ends 8 below the buttons.
TEST_F(DialogsTest, ClassicLayoutHasFixedPositions) {
  // Measures with the application font, so the expected positions follow whatever font the machine
  // has.
  const gui::TCanvas canvas(QApplication::font());
  const int h = canvas.TextHeight("Enter a name");
  const int w = 300;
  struct Case {
    const char* name;
    bool pictures;
    const char* ok;
    const char* cancel;
    int buttonWidth;
    int buttonHeight;
  } cases[] = {
      {"plain", false, "OK", "Cancel", 85, 25},
      {"pictures", true, "OK", "Cancel", 85, 27},
      {"long captions", false, "Save the profile now", "Cancel", 0, 25},
      {"no cancel", false, "Go", "", 85, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A width of 0 in the table means the caption decides: its text width plus 40. The other rows
    // use the minimum of 85. Both buttons share the one width, so a long OK caption widens Cancel
    // too.
    const int b = c.buttonWidth != 0 ? c.buttonWidth : canvas.TextWidth(c.ok) + 40;
    Next([&](QDialog& f) {
      auto* label = f.findChild<QLabel*>();
      auto* edit = f.findChild<QLineEdit*>();
      ASSERT_NE(label, nullptr);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(f.width(), w);
      EXPECT_EQ(label->pos(), QPoint(10, 10));
      EXPECT_EQ(edit->geometry().topLeft(), QPoint(10, h + 10 + 8));
      EXPECT_EQ(edit->width(), w - 20);
      QPushButton* ok = Button(f, c.ok);
      ASSERT_NE(ok, nullptr);
      // QRect::bottom() is the last row inside the edit, so 1 is added to reach the first row
      // below it, then the gap of 10.
      const int top = edit->geometry().bottom() + 1 + 10;
      // With two buttons of 85, OK starts at 300 - 10 - 170 - 10 = 110 and Cancel at 205, which
      // leaves 10 between them. Without Cancel, OK takes the place at 205.
      EXPECT_EQ(ok->geometry(), QRect(*c.cancel != 0 ? w - 10 - 2 * b - 10 : w - 10 - b, top, b, c.buttonHeight));
      EXPECT_EQ(ok->icon().isNull(), !c.pictures);
      if (*c.cancel != 0) {
        EXPECT_EQ(Button(f, c.cancel)->geometry(), QRect(w - 10 - b, top, b, c.buttonHeight));
      }
      EXPECT_EQ(f.findChildren<QPushButton*>().size(), *c.cancel != 0 ? 2 : 1);
      EXPECT_EQ(f.height(), top + c.buttonHeight + 10 - 2);
      EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowCloseButtonHint));
      ok->click();
    });
    std::string reply;
    InputTextDialog("Name", "Enter a name", c.ok, c.cancel, "kept", false, c.pictures, true, reply);
    EXPECT_EQ(reply, "kept");
  }

  // The memo (the advanced one): 140 high; the form resizable down to the buttons' top, the
  // memo following it.
  Next([&](QDialog& f) {
    auto* memo = f.findChild<TAdvancedMemo*>();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->geometry(), QRect(10, h + 18, w - 20, 140));
    const int top = 18 + h + 140 + 10;
    // The form opens 33 higher than this minimum: the button height of 25 and the 8 below it.
    EXPECT_EQ(f.minimumSize(), QSize(w, top));
    EXPECT_EQ(f.height(), top + 25 + 8);
    f.resize(w + 100, f.height() + 50);
    // The resize reaches the child widgets through events, so these must run before the new
    // geometry is read.
    test::ProcessPendingEvents();
    // The memo takes up the whole growth: 280 + 100 = 380 wide, which is w + 80, and 140 + 50 =
    // 190 high. The buttons keep their size and move by the same amounts.
    EXPECT_EQ(memo->geometry(), QRect(10, h + 18, w + 80, 190));
    EXPECT_EQ(Button(f, "Cancel")->geometry().topLeft(), QPoint(w + 100 - 10 - 85, top + 50));
    Button(f, "OK")->click();
  });
  std::string reply;
  InputMemoDialog("T", "Enter a name", "OK", "Cancel", "text", false, true, reply);
  EXPECT_EQ(reply, "text");

  // Options (kind 5): from the margin without a message, 8 before every heading but the first.
  Next([&](QDialog& f) {
    std::vector<QLabel*> headings;
    for (QLabel* l : f.findChildren<QLabel*>())
      if (l->font().bold()) headings.push_back(l);
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[0]->y(), 10);
    auto* rb1 = f.findChild<QRadioButton*>("rb1");
    ASSERT_NE(rb1, nullptr);
    // Options are numbered across headings: rb0 and rb1 belong to "a", rb2 to "b". The second
    // heading therefore follows rb1.
    EXPECT_EQ(headings[1]->y(), rb1->geometry().bottom() + 1 + 8);
    EXPECT_TRUE(rb1->isChecked());
    f.findChild<QRadioButton*>("rb2")->setChecked(true);
    Button(f, "OK")->click();
  });
  // The default "a||y" preselects rb1, and the reply is the full entry with its heading, not just
  // the "z" on the option.
  InputDialogClassic("T", "", "OK", idkOptions, "Cancel", "a||y", {"a||x", "a||y", "b||z"}, {}, false, false, reply);
  EXPECT_EQ(reply, "b||z");
  // Kind 6 has no classic form.
  reply = "old";
  // No action is set up because no form is expected; the reply must still be overwritten with the
  // empty string.
  InputDialogClassic("T", "", "OK", idkOptionsCheck, "Cancel", "", {"x", "box"}, {}, false, false, reply);
  EXPECT_EQ(reply, "");
}

// The platform's question answers 6 and 7 for its two buttons only: closed with the close
// box or Escape it answers 2 (with a third button, Escape is that button).
TEST_F(DialogsTest, QuestionBoxClosedWithoutAButtonIsNeitherYesNorNo) {
  struct Case {
    const char* what;
    const char* third;
    std::function<void(QDialog&)> act;
    std::int32_t result;
  } cases[] = {
      {"yes", "", [](QDialog& f) { Button(f, "Ja")->click(); }, 6},
      {"no", "", [](QDialog& f) { Button(f, "Nein")->click(); }, 7},
      {"close box", "", [](QDialog& f) { f.close(); }, 2},
      {"escape", "", [](QDialog& f) { QTest::keyClick(&f, Qt::Key_Escape); }, 2},
      {"third", "Abbrechen", [](QDialog& f) { Button(f, "Abbrechen")->click(); }, 2},
      {"escape with a third", "Abbrechen", [](QDialog& f) { QTest::keyClick(&f, Qt::Key_Escape); }, 2},
      {"close box with a third", "Abbrechen", [](QDialog& f) { f.close(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case is captured by reference, which holds because the table outlives the loop and the
    // modal call.
    Next([&c](QDialog& f) {
      c.act(f);
      if (f.isVisible()) Button(f, "Nein")->click();  // left open: a wrong answer, seen below
    });
    EXPECT_EQ(QuestionBox("Frage", "Weiter?", "Ja", "Nein", c.third), c.result);
  }
  // AskYesNo has just two results, so a form closed without an answer must count as no.
  Next([](QDialog& f) { f.close(); });
  EXPECT_FALSE(AskYesNo("Frage", "Weiter?", "Ja", "Nein", false));
}

// Qt's file dialog in the interface language: a folder's type in the program's word, sizes
// and dates in the language's regional form, columns as wide as their captions and texts,
// mirrored with each value in its own reading order for Arabic.
TEST_F(DialogsTest, FileDialogSpeaksTheInterfaceLanguage) {
  // mkdtemp writes the generated name over the X characters, so this must be a writable array and
  // not a literal.
  char pattern[] = "/tmp/orv_filedialog_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const QString dir = QString::fromLatin1(pattern);
  ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("sub")));
  {
    // The inner scope closes the file, so all 3000 bytes are on disk before the dialog reads its
    // size.
    QFile file(dir + QStringLiteral("/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, 'x'));
  }
  EXPECT_TRUE(QtLocaleName(kLangIdEN).isEmpty());
  EXPECT_EQ(QtLocaleName(kLangIdPTBR), QStringLiteral("pt_BR"));
  for (const TLanguageId language : {kLangIdDE, kLangIdAR}) {
    SCOPED_TRACE(LanguageIdToCode(language));
    const bool arabic = language == kLangIdAR;
    const QString folderWord = arabic ? QStringLiteral("\u0645\u062C\u0644\u062F") : QStringLiteral("Ordner");
    QFileDialog dialog(nullptr, QStringLiteral("T"), dir);
    // The child lookups below need the dialog Qt builds from its own widgets; a native one has no
    // such children.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    PrepareFileDialog(dialog, FileDialogLookOf(language, folderWord.toStdString()));
    EXPECT_EQ(dialog.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    dialog.show();
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    // The view's own model is used, not the file system model, because the root index belongs to
    // it and the view may show a proxy.
    QAbstractItemModel* model = tree->model();
    const QModelIndex root = tree->rootIndex();
    // The folder is read on a thread of Qt's: its rows are in and its reading has ended (the
    // columns are fitted then, from the event loop).
    const auto folderLoaded = [&] {
      // The signal can also come for other folders, so the path is compared; a mere count would
      // not prove that this folder was read.
      return std::any_of(loaded.begin(), loaded.end(), [&](const QList<QVariant>& signal) {
        return QDir(signal.value(0).toString()) == QDir(dir);
      });
    };
    ASSERT_TRUE(test::WaitUntil([&] { return model->rowCount(root) == 2 && folderLoaded(); }));
    test::ProcessPendingEvents();
    const QLocale locale(QtLocaleName(language));
    // For Arabic each value is wrapped in the Unicode marks first strong isolate and pop
    // directional isolate, so its direction does not disturb the text around it.
    const auto shown = [arabic](const QString& text) {
      return arabic ? QChar(0x2068) + text + QChar(0x2069) : text;
    };
    for (int row = 0; row < 2; ++row) {
      // Row order is not assumed: the name read from column 0 decides what is expected. Columns 1,
      // 2 and 3 hold size, type and date.
      const QString name = model->index(row, 0, root).data().toString();
      const QFileInfo info(dir + "/" + name);
      EXPECT_EQ(model->index(row, 3, root).data().toString(),
                shown(locale.toString(info.lastModified(), QLocale::ShortFormat)));
      if (name == QStringLiteral("sub")) {
        EXPECT_EQ(model->index(row, 2, root).data().toString(), shown(folderWord));
      } else {
        EXPECT_EQ(model->index(row, 1, root).data().toString(), shown(locale.formattedDataSize(3000)));
      }
    }
    QHeaderView* header = tree->header();
    // Column 0, the name, is left out; this covers the size, type and date captions.
    for (int column = 1; column < 4; ++column)
      EXPECT_GE(header->sectionSize(column),
                header->fontMetrics().horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()))
          << column;
    dialog.reject();
  }
  QDir(dir).removeRecursively();
}

TEST_F(DialogsTest, InputChoiceMemoAndOptions) {
  Next([](QDialog& f) {
    EXPECT_EQ(f.findChild<QComboBox*>()->currentIndex(), 0);
    Button(f, "OK")->click();
  });
  std::string reply;
  InputChoiceDialog("T", "Pick", "OK", "Cancel", {"a", "b", "c"}, "b", false, false, reply);
  EXPECT_EQ(reply, "a");  // the first item, whatever the default

  Next([](QDialog& f) {
    // The advanced memo, with its zoom and Ctrl+Tab.
    ASSERT_NE(f.findChild<TAdvancedMemo*>(), nullptr);
    f.findChild<QPlainTextEdit*>()->setPlainText("line 1\nline 2");
    Button(f, "OK")->click();
  });
  InputMemoDialog("T", "", "OK", "Cancel", "x", false, false, reply);
  EXPECT_EQ(reply, "line 1\nline 2");

  std::vector<std::string> headings;
  Next([&](QDialog& f) {
    for (QLabel* l : f.findChildren<QLabel*>())
      if (l->font().bold()) headings.push_back(l->text().toStdString());
    ASSERT_NE(f.findChild<QRadioButton*>("rb0"), nullptr);
    ASSERT_NE(f.findChild<QRadioButton*>("rb2"), nullptr);
    // The spaces around the bars in "a || y" do not start a new heading, so "a" appears once, yet
    // the chosen text comes back with its spaces.
    f.findChild<QRadioButton*>("rb1")->setChecked(true);
    Button(f, "OK")->click();
  });
  std::string chosen;
  // Starts as true, so the false below shows that the call wrote the state of the unticked box.
  bool ticked = true;
  EXPECT_TRUE(InputOptionDialog("T", "M", "OK", "Cancel", {"a||x", "a || y", "b||z"}, {"about a"}, "", "Also", false,
                                chosen, ticked));
  EXPECT_EQ(chosen, "a || y");
  EXPECT_FALSE(ticked);
  EXPECT_EQ(headings, (std::vector<std::string>{"a", "b"}));

  // Confirming with no option selected still returns true, with an empty choice; the box keeps the
  // ticked state it was given.
  Next([](QDialog& f) { Button(f, "OK")->click(); });
  EXPECT_TRUE(InputOptionDialog("T", "M", "OK", "Cancel", {"x", "y"}, {}, "", "Also", true, chosen, ticked));
  EXPECT_EQ(chosen, "");
  EXPECT_TRUE(ticked);
  // Cancel returns false and also clears the tick, although the box was passed in as ticked.
  Next([](QDialog& f) { Button(f, "Cancel")->click(); });
  EXPECT_FALSE(InputOptionDialog("T", "M", "OK", "Cancel", {"x"}, {}, "x", "Also", true, chosen, ticked));
  EXPECT_FALSE(ticked);
}

TEST_F(DialogsTest, DebugTextChoosesTheViewer) {
  // The two sizes straddle the switch: 399 characters go to a label, 400 to a memo. The raw text
  // counts, since 399 with its quotes is already 401 and still gets the label.
  for (std::size_t size : {399u, 400u}) {
    bool memo = false;
    std::string label;
    Next([&](QDialog& f) {
      memo = f.findChild<QPlainTextEdit*>() != nullptr;
      // The label is checked for the short text alone, so a form without one is accepted here.
      if (auto* l = f.findChild<QLabel*>()) label = l->text().toStdString();
      EXPECT_EQ(f.windowTitle(), "String");
      Button(f, "OK")->click();
    });
    ShowDebugText(std::string(size, 'x'));
    EXPECT_EQ(memo, size == 400) << size;
    if (size == 399) {
      EXPECT_EQ(label, "\"" + std::string(size, 'x') + "\"");
    }
  }
}

}  // namespace dialogs_test
}  // namespace orv
