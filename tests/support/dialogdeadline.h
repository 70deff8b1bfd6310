#ifndef TESTS_SUPPORT_DIALOGDEADLINE_H
#define TESTS_SUPPORT_DIALOGDEADLINE_H

#include <chrono>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// A test that opens a modal dialog waits in the dialog's loop for an answer that a step of the
// test gives. When that answer never comes (a step failed, the dialog refused what was typed),
// the test would sit there until ctest's timeout and say nothing of why. These give every such
// wait a deadline: past it the test fails, naming what it waited for, and the wait ends.
namespace testsupport {

inline constexpr std::chrono::milliseconds DialogLimit{10000};

inline std::string describe(const QWidget &window)
{
    return std::string(window.metaObject()->className()) + " \"" +
           window.windowTitle().toStdString() + '"';
}

// While it lives, any modal window that stays up `limit` is closed and the test fails. The GUI
// tests' main keeps one alive around every test, so that no dialog of a test goes unwatched.
class DialogDeadline
{
public:
    explicit DialogDeadline(std::chrono::milliseconds limit = DialogLimit) : limit_(limit)
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { check(); });
        poll_.start(200);
    }
    DialogDeadline(const DialogDeadline &) = delete;
    DialogDeadline &operator=(const DialogDeadline &) = delete;

private:
    void check()
    {
        const auto now = std::chrono::steady_clock::now();
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != watched_) {
            watched_ = modal;
            since_ = now;
            return;
        }
        if (!modal || now - since_ < limit_)
            return;
        ADD_FAILURE() << "the modal " << describe(*modal) << " was still open after "
                      << limit_.count() << " ms: nothing answered it";
        watched_ = nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }

    std::chrono::milliseconds limit_;
    QTimer poll_;
    QPointer<QWidget> watched_;
    std::chrono::steady_clock::time_point since_;
};

// Runs the loop until it is quit, or fails the test and ends it after `limit`.
inline int execWithDeadline(QEventLoop &loop, const char *waitingFor,
                            std::chrono::milliseconds limit = DialogLimit)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&loop, waitingFor, limit] {
        ADD_FAILURE() << "still waiting for " << waitingFor << " after " << limit.count() << " ms";
        loop.exit(-1);
    });
    deadline.start(limit);
    return loop.exec();
}

} // namespace testsupport

#endif
