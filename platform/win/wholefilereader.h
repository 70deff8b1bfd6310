#ifndef PLATFORM_WIN_WHOLEFILEREADER_H
#define PLATFORM_WIN_WHOLEFILEREADER_H

#include <QByteArray>
#include <QString>

namespace platform::win {

// What reading a settings file found.
enum class FileRead {
    Read,    // the bytes are the file's
    Missing, // no file by that name yet: the first save makes it
    Failed,  // there is something, but it cannot be read: the cause says why
};

// Reads a whole settings file that WholeFileWriter keeps. A name that leads to no file is
// Missing, also when it is a link that names no file yet: the writer makes that file at the
// link's target. A folder, a device or a pipe is no settings file and fails without being
// opened for long (nothing waits on a pipe). The cause is in the system's words.
FileRead readWholeFile(const QString &fileName, QByteArray &bytes, QString *cause = nullptr);

} // namespace platform::win

#endif
