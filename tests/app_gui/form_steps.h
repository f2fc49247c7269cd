// Drives modal run-time forms in order: each form shown takes the next step, run from the
// form's own event loop once it is shown; a form without a step left fails the test and is
// closed.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>

#include "controls/dialogs.h"

namespace orv::test {

class FormSteps {
 public:
  using TStep = std::function<void(QDialog& form)>;
  FormSteps() {
    RunTimeFormHook = [this](QDialog& form) {
      TStep step;
      if (!steps_.empty()) {
        step = std::move(steps_.front());
        steps_.pop_front();
      } else {
        ADD_FAILURE() << "unexpected form: " << form.windowTitle().toStdString();
        step = [](QDialog& f) { f.reject(); };
      }
      QTimer::singleShot(0, &form, [&form, step] { step(form); });
    };
  }
  ~FormSteps() { RunTimeFormHook = nullptr; }
  FormSteps(const FormSteps&) = delete;
  FormSteps& operator=(const FormSteps&) = delete;

  void Then(TStep step) { steps_.push_back(std::move(step)); }
  // A message or question: its title and texts go to the record, then the button is clicked.
  void Answer(const std::string& button) {
    Then([this, button](QDialog& form) {
      std::string text = form.windowTitle().toStdString() + ":";
      for (QLabel* label : form.findChildren<QLabel*>())
        if (!label->text().isEmpty()) text += " " + label->text().toStdString();
      record.push_back(text);
      for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        if (b->text().toStdString() == button) {
          b->click();
          return;
        }
      }
      ADD_FAILURE() << "no button " << button << " on " << text;
      form.reject();
    });
  }
  bool Done() const { return steps_.empty(); }

  std::vector<std::string> record;

 private:
  std::deque<TStep> steps_;
};

// A child of the form by object name; fails the test when missing.
template <class T>
T* Child(QDialog& form, const char* name) {
  T* child = form.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace orv::test
