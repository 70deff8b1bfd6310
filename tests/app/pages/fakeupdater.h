#ifndef TESTS_APP_PAGES_FAKEUPDATER_H
#define TESTS_APP_PAGES_FAKEUPDATER_H

// "Check For Update" on the fake automation server built with the tests, which answers the
// update check with HXR_COMFAKE_RESULT. The class registration and the answer go with the object.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace pagetests {

class FakeUpdater
{
public:
    FakeUpdater()
    {
        const QString classes = registration_.filePath(QStringLiteral("classes.ini"));
        QFile file(classes);
        ready_ = file.open(QIODevice::WriteOnly) &&
                 file.write("[VXLiveUpdate.Update]\r\nServer=" +
                            QFile::encodeName(QCoreApplication::applicationDirPath()) +
                            "/hxr-comfake\r\n") > 0;
        qputenv("HXR_COM_CLASSES", classes.toLocal8Bit());
    }

    ~FakeUpdater()
    {
        qunsetenv("HXR_COMFAKE_RESULT");
        qunsetenv("HXR_COM_CLASSES");
    }

    FakeUpdater(const FakeUpdater &) = delete;
    FakeUpdater &operator=(const FakeUpdater &) = delete;

    bool ready() const { return ready_; }
    // "true" (an installer waits: the program closes), "false" or "error".
    static void answer(const char *result) { qputenv("HXR_COMFAKE_RESULT", result); }

private:
    QTemporaryDir registration_;
    bool ready_ = false;
};

} // namespace pagetests

#endif
