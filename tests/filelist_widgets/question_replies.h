// Answers the questions of a progress window in tests: replies in order, each the text of
// the button to click and whether the "remember decision" box is ticked.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filelist/widgets/progress_window.h"

namespace orv::test {

using TQuestionReply = std::pair<std::string, bool>;

// Clicks the reply once the question's modal loop runs.
inline void ReplyLater(QDialog& window, const TQuestionReply& reply) {
  QTimer::singleShot(0, &window, [&window, reply] {
    if (QCheckBox* box = window.findChild<QCheckBox*>()) box->setChecked(reply.second);
    for (QPushButton* b : window.findChildren<QPushButton*>())
      if (b->isVisible() && b->text().toStdString() == reply.first) b->click();
  });
}

// Answers the next questions in order; onAsked sees each question first. A question beyond
// the replies fails the test and is cancelled.
inline void AnswerQuestions(std::vector<TQuestionReply> replies,
                            std::function<void(TProgressQuestion kind)> onAsked = nullptr) {
  auto queue = std::make_shared<std::vector<TQuestionReply>>(std::move(replies));
  TBaseProgressWindow::OnQuestionShowing = [queue, onAsked](QDialog& window, TProgressQuestion kind) {
    if (onAsked) onAsked(kind);
    if (queue->empty()) {
      ADD_FAILURE() << "an unexpected question";
      QTimer::singleShot(0, &window, [&window] { window.reject(); });
      return;
    }
    ReplyLater(window, queue->front());
    queue->erase(queue->begin());
  };
}

}  // namespace orv::test
