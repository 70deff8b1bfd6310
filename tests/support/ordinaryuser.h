#ifndef TESTS_SUPPORT_ORDINARYUSER_H
#define TESTS_SUPPORT_ORDINARYUSER_H

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// While it exists, the calling thread's files are checked as an ordinary user's: root passes
// every permission bit, so when the tests run as root (as on CI) the thread takes the file-system
// identity of "nobody" (65534), which also drops root's file privileges for it; other threads
// and the process's own identity stay as they were. As any other user it changes nothing.
// Files a test makes for that user go to it with own().
class OrdinaryFileUser
{
public:
    static constexpr uid_t Nobody = 65534;
    static constexpr gid_t NoGroup = 65534;

    OrdinaryFileUser()
    {
        if (geteuid() != 0) {
            active_ = true;
            return;
        }
        (void)setfsgid(NoGroup);
        (void)setfsuid(Nobody);
        // Each call answers the identity before it; an invalid one changes nothing.
        active_ = currentFsuid() == Nobody && currentFsgid() == NoGroup;
        if (!active_) {
            restore();
            whyNot_ = QStringLiteral("the file-system identity of nobody (65534) was refused");
            return;
        }
        // The tests' folders lie in the temporary folder: behind a folder nobody may not
        // enter, every file call would fail for a reason the test does not show.
        const QString closed = closedFolderAbove(QDir::tempPath());
        if (!closed.isEmpty()) {
            restore();
            active_ = false;
            whyNot_ = QStringLiteral("nobody (65534) cannot enter %1, so cannot reach the "
                                     "temporary folder %2: point TMPDIR at a folder every user "
                                     "can reach, such as /tmp")
                          .arg(closed, QDir::tempPath());
        }
    }
    ~OrdinaryFileUser()
    {
        if (geteuid() == 0)
            restore();
    }
    OrdinaryFileUser(const OrdinaryFileUser &) = delete;
    OrdinaryFileUser &operator=(const OrdinaryFileUser &) = delete;

    bool active() const { return active_; }
    const QString &whyNot() const { return whyNot_; }

    // Gives a file or folder the tests made as root to the ordinary user (nothing otherwise).
    // Call it before taking the identity, or from another object's lifetime.
    static bool own(const QString &path)
    {
        return geteuid() != 0 || lchown(QFile::encodeName(path).constData(), Nobody, NoGroup) == 0;
    }

private:
    // The first folder on the way to `path` that this thread may not pass through, or "".
    static QString closedFolderAbove(const QString &path)
    {
        QString above = QStringLiteral("/");
        // The last step, into `path` itself, reads its ".".
        const QString way = QDir(path).absolutePath() + QStringLiteral("/.");
        for (const QString &name : way.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            const QString next =
                above.endsWith(QLatin1Char('/')) ? above + name : above + QLatin1Char('/') + name;
            struct stat status;
            if (stat(QFile::encodeName(next).constData(), &status) != 0 && errno == EACCES)
                return above;
            above = next;
        }
        return {};
    }

    static uid_t currentFsuid() { return static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1))); }
    static gid_t currentFsgid() { return static_cast<gid_t>(setfsgid(static_cast<gid_t>(-1))); }
    static void restore()
    {
        (void)setfsuid(0);
        (void)setfsgid(0);
    }

    bool active_ = false;
    QString whyNot_;
};

} // namespace testsupport

// In a test body: skips the test when the ordinary user could not be taken on, and fails it on
// CI (CI set), where it must run.
#define SKIP_UNLESS_ORDINARY(user)                                                                 \
    do {                                                                                           \
        if (!(user).active()) {                                                                    \
            if (std::getenv("CI"))                                                                 \
                FAIL() << (user).whyNot().toStdString();                                           \
            GTEST_SKIP() << (user).whyNot().toStdString();                                         \
        }                                                                                          \
    } while (false)

#endif
