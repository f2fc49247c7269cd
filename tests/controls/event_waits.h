// Waiting in GUI tests without a clock in the verdict: for an end state that other threads,
// processes or the event loop bring about (bounded only against a hang), and for the events
// the work done so far has posted (a fixed number of passes of the event loop).
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace orv::test {

// Two minutes: a state not reached by then hangs; no slow machine comes near it.
inline constexpr int kHangBoundMs = 120000;

// Runs the event loop until done() holds; false when it still does not after kHangBoundMs.
// Assert the result: the state waited for is the test's subject.
template <class Done>
[[nodiscard]] bool WaitUntil(Done done) {
  return QTest::qWaitFor(done, kHangBoundMs);
}

// Hands over what is posted now and what that posts in turn (a resize's layout, a zero
// timer, a deferred delete): ten passes of the event loop, however long each takes, so a
// slow machine gets the same passes as a fast one. Work of other threads needs WaitUntil.
inline void ProcessPendingEvents() {
  for (int pass = 0; pass < 10; ++pass) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace orv::test
