// The progress windows: the throttled refresh, the rows each kind shows, and the two
// questions with their remembered decisions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "controls/qt_env.h"
#include "filelist/widgets/progress_window.h"
#include "filelist_widgets/question_replies.h"

namespace orv {
namespace progress_window_test {

// Fixture for the progress window tests. A progress window's question blocks its caller in a modal
// loop, so the replies have to be queued with Answer before the call that asks. The hook that
// delivers them is a static member of TBaseProgressWindow, shared by the windows of every test.
class ProgressWindowTest : public ::testing::Test {
 protected:
  // Qt stops the program when a widget is built without an application object, so this call
  // precedes the body of each test.
  void SetUp() override { test::App(); }
  // The hook may hold a lambda that captured this fixture or a test's locals. Left in place, it
  // would be called with dangling references by a question in a later test.
  void TearDown() override { TBaseProgressWindow::OnQuestionShowing = nullptr; }
  void Answer(std::vector<test::TQuestionReply> replies) {
    // The count starts again with each call, while kinds keeps growing, so a second call within
    // one test would append to the earlier kinds.
    asked = 0;
    test::AnswerQuestions(std::move(replies), [this](TProgressQuestion kind) {
      ++asked;
      kinds.push_back(kind);
    });
  }
  int asked = 0;
  std::vector<TProgressQuestion> kinds;
};

TEST_F(ProgressWindowTest, RefreshIsThrottledAndSurvivesAWrappedCounter) {
  TFileProcessProgressWindow w(nullptr, 12, true);
  std::uint32_t now = 1000;
  w.TickCount = [&now] { return now; };
  w.Show();
  // The steps fit an interval of 200 ticks: 1199 is 199 after the refresh at 1000 and is held
  // back, 1200 is exactly 200 after it and refreshes. At tick 5 the counter has wrapped: 5 - 1200
  // in 32-bit unsigned arithmetic is 4294966101, far beyond the interval, so it refreshes. Tick
  // 100 is 95 after that and is held back.
  struct Step {
    std::uint32_t tick;
    int refreshes;  // after an update at that tick
  } steps[] = {{1000, 1}, {1050, 1}, {1199, 1}, {1200, 2}, {1210, 2}, {5, 3}, {100, 3}};
  for (const Step& s : steps) {
    now = s.tick;
    w.UpdateFile("/src/a.txt", "/out/a.txt");
    EXPECT_EQ(w.RefreshCount(), s.refreshes) << "tick " << s.tick;
  }
  // Throttling holds back the display, not the counting: seven updates gave three refreshes but
  // file number 7.
  EXPECT_EQ(w.CurrentFileNumber(), 7);
}

TEST_F(ProgressWindowTest, StatusCountsFilesAndTheBarFollows) {
  TFileProcessProgressWindow counted(nullptr, 12, true);
  // With no interval each update refreshes at once. Otherwise the labels read after the loop could
  // still show an earlier file.
  counted.RefreshGUIInterval = 0;
  counted.Show();
  for (int i = 0; i < 3; ++i) counted.UpdateFile("/a/f" + std::to_string(i), "/b/f");
  EXPECT_EQ(counted.RowValue(prStatus)->text(), "3 / 12");
  ASSERT_NE(counted.ProgressBar(), nullptr);
  EXPECT_EQ(counted.ProgressBar()->value(), 3);

  // A total of 0 means the number of files is unknown: there is no bar, and the status is the bare
  // count instead of "3 / 12".
  TBaseProgressWindow open(nullptr, 0);
  open.ShowRows = {true, true, false, false, false, false};
  open.RefreshGUIInterval = 0;
  open.Show();
  EXPECT_EQ(open.ProgressBar(), nullptr);
  for (int i = 0; i < 3; ++i) open.SetCurrentFile("same");  // the same text still counts
  EXPECT_EQ(open.RowValue(prStatus)->text(), "3");
}

TEST_F(ProgressWindowTest, RowsAndCaptionsOfEachKind) {
  TFileSearchProgressWindow search(nullptr);
  search.Show();
  EXPECT_EQ(search.RowCaption(prStatus)->text(), "Found:");
  EXPECT_EQ(search.RowCaption(prCurrentFile)->text(), "Last found:");
  // A row that its kind of window does not show has no caption label, so absence is tested as a
  // null pointer.
  EXPECT_EQ(search.RowCaption(prTargetFile), nullptr);
  EXPECT_NE(search.RowCaption(prSearchedFolders), nullptr);

  // The last argument decides two things together: whether there is a target row, and whether the
  // current file is captioned "Source File:" or "Current File:".
  TFileProcessProgressWindow withTarget(nullptr, 1, true);
  withTarget.Show();
  EXPECT_EQ(withTarget.RowCaption(prCurrentFile)->text(), "Source File:");
  EXPECT_NE(withTarget.RowCaption(prTargetFile), nullptr);
  EXPECT_EQ(withTarget.RowCaption(prCurrentFolder), nullptr);
  TFileProcessProgressWindow without(nullptr, 1, false);
  without.Show();
  EXPECT_EQ(without.RowCaption(prCurrentFile)->text(), "Current File:");
  EXPECT_EQ(without.RowCaption(prTargetFile), nullptr);
}

TEST_F(ProgressWindowTest, OverwriteTextNamesTheFileAndItsFolder) {
  // <Y> takes just the last folder name, "Out", not the path "/data/Out".
  EXPECT_EQ(OverwriteQuestionText("\"<X>\" in \"<Y>\"", "/data/Out/notes.txt"), "\"notes.txt\" in \"Out\"");
  EXPECT_EQ(OverwriteQuestionText("no placeholders", "/x/y"), "no placeholders");
}

TEST_F(ProgressWindowTest, CaptionAndValueStandApartInBothDirections) {
  for (const bool rightToLeft : {false, true}) {
    TFileProcessProgressWindow w(nullptr, 5, true);
    w.RightToLeft = rightToLeft;
    w.Texts.Status = "\xD8\xA7\xD9\x84\xD8\xAD\xD8\xA7\xD9\x84\xD8\xA9:";  // Arabic "Status:"
    w.RefreshGUIInterval = 0;
    w.Show();
    w.UpdateFile("/in/a.txt", "/out/a.txt");
    // The extra width gives the layout spare room to hand out, and activate() applies it at once.
    // Without that the geometries below could be stale, as no event loop runs here.
    w.Window()->resize(700, w.Window()->height());
    w.Window()->layout()->activate();
    QLabel* caption = w.RowCaption(prStatus);
    QLabel* value = w.RowValue(prStatus);
    EXPECT_EQ(w.Window()->layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The value begins on the caption's far side, with a gap, and its text on that side.
    const QRect c = caption->geometry();
    const QRect v = value->geometry();
    if (rightToLeft) {
      // QRect::right() is left + width - 1, so touching rectangles already differ by 1: a caption
      // ending at 99 has its neighbour start at 100. A real gap therefore needs more than 1.
      EXPECT_GT(c.left() - v.right(), 1) << "caption " << c.left() << " value " << v.right();
    } else {
      EXPECT_GT(v.left() - c.right(), 1) << "caption " << c.right() << " value " << v.left();
    }
    for (QLabel* l : {caption, value}) {
      // In a right-to-left label Qt shows AlignLeft on the right, so the stored alignment has to
      // be resolved with the label's direction before it tells the visible side.
      const Qt::Alignment shown = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
      EXPECT_TRUE(shown & (rightToLeft ? Qt::AlignRight : Qt::AlignLeft)) << rightToLeft;
    }
    // The question's check box is mirrored with the window.
    QCheckBox* remember = w.Window()->findChild<QCheckBox*>();
    ASSERT_NE(remember, nullptr);
    EXPECT_EQ(remember->layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  }
}

TEST_F(ProgressWindowTest, RememberedYesAppliesOnlyToItsOwnQuestion) {
  TFileProcessProgressWindow w(nullptr, 3, true);
  w.Show();
  w.UpdateFile("/in/a.txt", "/out/a.txt");
  // Two replies serve three calls. The second AskOverwrite uses the remembered Yes and takes no
  // reply, which leaves "No" for the lossy question. Were the decision shared between the kinds,
  // the lossy call would return true and asked would stay 1.
  Answer({{"Yes", true}, {"No", false}});
  EXPECT_TRUE(w.AskOverwrite());
  EXPECT_TRUE(w.AskOverwrite());  // remembered: no window
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(w.RememberedDecision(pqOverwrite), kDecisionYesToAll);
  EXPECT_FALSE(w.AskLossyEncoding("WINDOWS-1252", {"x"}));  // still asks
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(kinds, (std::vector<TProgressQuestion>{pqOverwrite, pqLossy}));
  EXPECT_FALSE(w.Canceled());
  EXPECT_TRUE(w.Window()->isVisible());  // back to progress
}

TEST_F(ProgressWindowTest, NoWithoutTheBoxAsksAgainAndCancelStops) {
  TFileProcessProgressWindow w(nullptr, 3, true);
  w.Show();
  w.UpdateFile("/in/a.txt", "/out/a.txt");
  Answer({{"No", false}, {"No", false}, {"Cancel", false}});
  EXPECT_FALSE(w.AskOverwrite());
  EXPECT_FALSE(w.AskOverwrite());
  EXPECT_EQ(w.RememberedDecision(pqOverwrite), kDecisionAsk);
  EXPECT_FALSE(w.Canceled());
  // Cancel returns false just like No, so a caller has to look at Canceled() to tell skipping one
  // file from stopping.
  EXPECT_FALSE(w.AskOverwrite());
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(w.Canceled());
  EXPECT_FALSE(w.Window()->isVisible());
}

TEST_F(ProgressWindowTest, LossyQuestionSplitsItsDescriptionIntoTwoParagraphs) {
  TFileProcessProgressWindow w(nullptr, 1, true);
  w.Show();
  w.UpdateFile("/in/a.txt", "/out/notes.txt");
  std::string first, second;
  // This hook is set directly instead of through Answer, because the labels must be read while the
  // question is up. AskLossyEncoding does not return until it is answered.
  TBaseProgressWindow::OnQuestionShowing = [&](QDialog& window, TProgressQuestion) {
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    for (QLabel* l : labels) {
      // Word wrap tells the description labels from the short row labels, and isVisibleTo leaves
      // out those that belong to the hidden progress view.
      if (!l->isVisibleTo(&window) || !l->wordWrap()) continue;
      (first.empty() ? first : second) = l->text().toStdString();
    }
    // The click is posted for the modal loop to run later, so the hook can return first.
    test::ReplyLater(window, {"Yes", false});
  };
  EXPECT_TRUE(w.AskLossyEncoding("ISO-8859-1", {"a", "b", "c"}));
  // The last two characters are joined by "and", the others by commas. The file named is the
  // target, notes.txt, not the source a.txt.
  EXPECT_EQ(first,
            "With the encoding ISO-8859-1, the characters a, b and c contained in the file \"notes.txt\" can not be "
            "represented and would be lost during storage.");
  // rfind with position 0 can match at the start alone, so this is a test for the beginning of the
  // text.
  EXPECT_EQ(second.rfind("If you click \"Yes\", the file will be stored without the affected characters.", 0), 0u)
      << second;
}

}  // namespace progress_window_test
}  // namespace orv
