#include "platform/win/wholefilereader.h"

#include "platform/win/wholefilewriter.h"

#include <cerrno>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::win {

namespace {

FileRead failed(const QString &why, QString *cause)
{
    if (cause) {
        *cause = why;
    }
    return FileRead::Failed;
}

FileRead failed(int error, QString *cause)
{
    return failed(errnoText(error), cause);
}

// The file's bytes to its end; false with errno set when a read fails.
bool readToEnd(int descriptor, QByteArray &bytes)
{
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.append(chunk, got);
    }
}

} // namespace

FileRead readWholeFile(const QString &fileName, QByteArray &bytes, QString *cause)
{
    bytes.clear();
    // Opened rather than first asked whether it exists: a link that names nothing "exists" as a
    // name, and only the open tells a missing file from one that may not be read.
    const int descriptor = ::open(QFile::encodeName(fileName).constData(),
                                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return errno == ENOENT ? FileRead::Missing : failed(errno, cause);
    }
    struct stat seen = {};
    FileRead result = FileRead::Read;
    if (fstat(descriptor, &seen) != 0) {
        result = failed(errno, cause);
    } else if (S_ISDIR(seen.st_mode)) {
        result = failed(EISDIR, cause);
    } else if (!S_ISREG(seen.st_mode)) {
        result = failed(QStringLiteral("Not a regular file"), cause);
    } else if (!readToEnd(descriptor, bytes)) {
        result = failed(errno, cause);
        bytes.clear();
    }
    close(descriptor);
    return result;
}

} // namespace platform::win
