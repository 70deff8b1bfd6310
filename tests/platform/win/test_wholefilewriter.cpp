/*
 * Tests WholeFileWriter, which replaces a file's whole content at once. open() makes a temporary
 * beside the target, write() appends to it, and commit() puts it in the target's place; cancel(),
 * or destroying an uncommitted writer, removes the temporary and leaves the target as it was. The
 * static canWrite() tells whether a write would succeed without making anything, and writeFile()
 * does open, write and commit in one call; both can return the system's text for a refusal through
 * an optional QString. The tests cover the mode a file ends with, links and the sticky-folder link
 * rule, permissions, full and read-only disks, descriptors kept from child programs, and cleanup
 * of temporaries left by killed writers.
 */
#include "platform/win/wholefilewriter.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/filebytes.h"
#include "support/ordinaryuser.h"
#include "support/smallfilesystem.h"

namespace {

using platform::win::WholeFileWriter;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// The system's text for an errno value, which is the form in which the writer reports causes.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

using testsupport::readAll;
using testsupport::writeAll;

// Permission bits of a path, including setuid, setgid and sticky. It returns 0 when stat fails, so
// a missing file never matches a real mode.
unsigned modeOf(const QString &path)
{
    struct stat seen = {};
    return stat(QFile::encodeName(path).constData(), &seen) == 0 ? seen.st_mode & 07777 : 0u;
}

// Sets the umask for one test and gives the old one back.
class Umask
{
public:
    // umask() returns the mask it replaces, and the destructor puts that mask back. Copying is
    // deleted so the old mask is restored only once.
    explicit Umask(mode_t mask) : previous_(umask(mask)) {}
    ~Umask() { umask(previous_); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t previous_;
};

// What canWrite() and writeFile() answer for a name, and the causes they give.
struct Attempt
{
    bool writable = false;
    bool wrote = false;
    QString checked;
    QString written;

    // Asks canWrite() first and then lets writeFile() write "new", keeping each answer and each
    // cause so a test can check that they agree.
    static Attempt of(const QString &file)
    {
        Attempt attempt;
        attempt.writable = WholeFileWriter::canWrite(file, &attempt.checked);
        attempt.wrote = WholeFileWriter::writeFile(file, "new", &attempt.written);
        return attempt;
    }
    // Both say the same: written, or refused with the system's words for error.
    void expect(int error, const char *what) const
    {
        // An error of 0 means both calls succeeded with an empty cause. Any other value means both
        // refused with exactly that errno's strerror text.
        const QString cause = error != 0 ? systemText(error) : QString();
        EXPECT_EQ(writable, error == 0) << what;
        EXPECT_EQ(wrote, error == 0) << what;
        EXPECT_EQ(checked, cause) << what;
        EXPECT_EQ(written, cause) << what;
    }
};

class WholeFile : public testing::Test
{
protected:
    // Every name in the test folder, hidden and system entries included, so a leftover temporary
    // or lock would show up.
    QStringList entries() const
    {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QString path(const char *name) const { return dir_.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir_;
    // Declared after dir_ so the folder's path is ready when the name is formed.
    QString target_ = dir_.filePath(QStringLiteral("data.hcf"));
};

TEST_F(WholeFile, ANewFileGetsTheModeTheUmaskGives)
{
    // Each mask gives a fresh file a different mode; for example, 0666 & ~077 is 0600. The file is
    // removed first so that each round makes a new file instead of replacing one.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        const Umask scoped(mask);
        QFile::remove(target_);
        ASSERT_TRUE(WholeFileWriter::writeFile(target_, "new"));
        EXPECT_EQ(modeOf(target_), 0666u & ~mask) << std::oct << mask;
        EXPECT_EQ(readAll(target_), "new");
    }
    // Only the target remains after three writes, so no temporary was left.
    EXPECT_THAT(entries(), ElementsAre(QStringLiteral("data.hcf")));
}

TEST_F(WholeFile, AReplacedFileKeepsItsModeAndLosesItsOldContent)
{
    // With umask 077 a new file would get 0600, so any other mode seen afterwards came from the
    // old file.
    const Umask scoped(077);
    std::vector<unsigned> modes = {0644u, 0600u, 0664u};
    // As root the write goes through even to a 0444 file, and the test then checks that this mode
    // survives too.
    if (geteuid() == 0)
        modes.push_back(0444u); // the system lets root write it
    for (const unsigned mode : modes) {
        // The old content is 5000 bytes and the new one is 5, which shows that nothing of the old
        // file trails after the new content.
        writeAll(target_, QByteArray(5000, 'o'));
        ASSERT_EQ(chmod(QFile::encodeName(target_).constData(), mode), 0);
        ASSERT_TRUE(WholeFileWriter::writeFile(target_, "short")) << std::oct << mode;
        EXPECT_EQ(modeOf(target_), mode) << std::oct << mode;
        EXPECT_EQ(readAll(target_), "short");
        // Set back to 0644 so writeAll() can refill the file in the next round.
        ASSERT_EQ(chmod(QFile::encodeName(target_).constData(), 0644), 0);
    }
}

TEST_F(WholeFile, ALinkIsWrittenThroughToTheFileItNames)
{
    const QString real = path("real.ini");
    writeAll(real, "old");
    const QString link = path("link.ini");
    ASSERT_TRUE(QFile::link(real, link));
    // The write lands in real.ini, and the link stays a link instead of being replaced by a
    // regular file.
    ASSERT_TRUE(WholeFileWriter::writeFile(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), "new");

    // A link that names a file not made yet makes it, through a chain of links and a name
    // relative to the link's folder alike.
    ASSERT_TRUE(QFile::link(QStringLiteral("made.ini"), path("dangling.ini")));
    ASSERT_TRUE(QFile::link(path("dangling.ini"), path("chain.ini")));
    // chain.ini names dangling.ini, which names the relative "made.ini"; that name is resolved in
    // the folder holding the link.
    WholeFileWriter writer(path("chain.ini"));
    ASSERT_TRUE(writer.open()) << writer.errorString().toStdString();
    // After open(), fileName() is the absolute path at the end of the chain, where the temporary
    // will be committed.
    EXPECT_EQ(writer.fileName(), QFileInfo(path("made.ini")).absoluteFilePath());
    ASSERT_TRUE(writer.write("made") && writer.commit());
    EXPECT_EQ(readAll(path("made.ini")), "made");
    EXPECT_TRUE(QFileInfo(path("dangling.ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("chain.ini")).isSymLink());

    // One whose folder is missing has nowhere to make it; a loop has no end.
    ASSERT_TRUE(QFile::link(path("nowhere/none.ini"), path("lost.ini")));
    ASSERT_TRUE(QFile::link(path("loop.ini"), path("loop.ini")));
    // A missing folder gives ENOENT and a self-link gives ELOOP, from canWrite() and writeFile()
    // alike.
    for (const auto &[name, error] :
         {std::pair{"lost.ini", ENOENT}, std::pair{"loop.ini", ELOOP}}) {
        QString cause;
        EXPECT_FALSE(WholeFileWriter::canWrite(path(name), &cause)) << name;
        EXPECT_EQ(cause, systemText(error)) << name;
        EXPECT_FALSE(WholeFileWriter::writeFile(path(name), "x", &cause)) << name;
        EXPECT_EQ(cause, systemText(error)) << name;
    }
    // The folder holds just the links and files, with no temporary from any refused or finished
    // write.
    EXPECT_THAT(entries(),
                UnorderedElementsAre(QStringLiteral("real.ini"), QStringLiteral("link.ini"),
                                     QStringLiteral("dangling.ini"), QStringLiteral("chain.ini"),
                                     QStringLiteral("made.ini"), QStringLiteral("lost.ini"),
                                     QStringLiteral("loop.ini")));
}

// In a sticky folder that everyone may write (/tmp), a link is followed only for its owner or
// when the folder's owner made it, as the system's rule has it; anyone else is refused with the
// system's cause, and the file the link names stays as it was. Making a link of another user
// needs root.
TEST_F(WholeFile, ALinkInAStickyFolderIsFollowedOnlyAsTheSystemAllows)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a link of another user needs root";
    // An arbitrary user id standing for another user, who owns nothing else here.
    constexpr uid_t Other = 4242;
    constexpr uid_t Nobody = testsupport::OrdinaryFileUser::Nobody;
    struct Case
    {
        const char *what;
        unsigned folderMode; // the link's folder, owned by root
        uid_t linkOwner;
        bool asNobody; // else followed as root
        int error;     // 0: written through
    };
    // Only a link in a folder that is both sticky and writable by everyone, and owned by neither
    // the follower nor the folder's owner, is refused, and root is refused too. Dropping either
    // the sticky bit or the others-write bit lets root follow another user's link.
    const Case cases[] = {
        {"another user's link, followed by root", 01777, Other, false, EACCES},
        {"another user's link, followed by nobody", 01777, Other, true, EACCES},
        {"the follower's own link", 01777, Nobody, true, 0},
        {"the folder owner's link", 01777, 0, true, 0},
        {"not sticky", 0777, Other, false, 0},
        {"sticky, not writable by everyone", 01775, Other, false, 0},
    };
    // The test folder and the targets folder belong to the ordinary user, so that user can reach
    // and write a target in every case where the link is followed.
    ASSERT_TRUE(testsupport::OrdinaryFileUser::own(dir_.path()));
    const QString targets = path("targets");
    ASSERT_TRUE(QDir().mkdir(targets));
    ASSERT_TRUE(testsupport::OrdinaryFileUser::own(targets));
    int index = 0;
    for (const Case &c : cases) {
        const QString number = QString::number(index++);
        const QString target = targets + QStringLiteral("/t") + number;
        writeAll(target, "old");
        ASSERT_TRUE(testsupport::OrdinaryFileUser::own(target));
        const QString folder = dir_.filePath(QStringLiteral("shared") + number);
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        const QString link = folder + QStringLiteral("/x.hcf");
        ASSERT_TRUE(QFile::link(target, link));
        // lchown changes the owner of the link itself, not of the file it names.
        ASSERT_EQ(lchown(QFile::encodeName(link).constData(), c.linkOwner, c.linkOwner), 0);

        Attempt attempt;
        {
            // Only a case that asks for it runs the attempt as the ordinary user; the other cases
            // run as root.
            std::optional<testsupport::OrdinaryFileUser> user;
            if (c.asNobody) {
                user.emplace();
                SKIP_UNLESS_ORDINARY(*user);
            }
            attempt = Attempt::of(link);
        }
        attempt.expect(c.error, c.what);
        // The target holds "new" only in the cases where the link was followed.
        EXPECT_EQ(readAll(target), c.error == 0 ? "new" : "old") << c.what;
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.what;
    }
    // One file per case in the targets folder means no temporary was left there, whether the write
    // was refused or not.
    EXPECT_EQ(
        QDir(targets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        static_cast<qsizetype>(std::size(cases)))
        << "no temporary left";
}

// As an ordinary user (root passes every permission bit): a read-only file, and a folder that
// takes no file, are refused with the system's cause and left as they were. canWrite() finds it
// out first without making anything.
TEST_F(WholeFile, WhatTheUserMayNotWriteIsRefusedWithTheSystemsCause)
{
    struct Case
    {
        const char *what;
        unsigned folderMode;
        unsigned fileMode; // 0: no file there yet
        int error;         // 0: written
    };
    // A 0555 folder refuses the write even when a writable file is already there, because the
    // writer makes its temporary in that folder.
    const Case cases[] = {
        {"read-only file", 0755, 0444, EACCES},
        {"file in a read-only folder", 0555, 0644, EACCES},
        {"new file in a read-only folder", 0555, 0, EACCES},
        {"writable file", 0755, 0644, 0},
        {"new file", 0755, 0, 0},
    };
    ASSERT_TRUE(testsupport::OrdinaryFileUser::own(dir_.path()));
    int index = 0;
    for (const Case &c : cases) {
        const QString folder = dir_.filePath(QString::number(index++));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString file = folder + QStringLiteral("/a.ini");
        // A fileMode of 0 leaves no file, so the attempt must make one.
        if (c.fileMode != 0) {
            writeAll(file, "old");
            ASSERT_TRUE(testsupport::OrdinaryFileUser::own(file));
            ASSERT_EQ(chmod(QFile::encodeName(file).constData(), c.fileMode), 0);
        }
        // The folder is handed over and restricted only after the file is in place, since a 0555
        // folder would refuse making the file.
        ASSERT_TRUE(testsupport::OrdinaryFileUser::own(folder));
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);

        Attempt attempt;
        {
            const testsupport::OrdinaryFileUser user;
            SKIP_UNLESS_ORDINARY(user);
            attempt = Attempt::of(file);
        }
        attempt.expect(c.error, c.what);
        // readAll() is expected to give "<missing>" when no file exists, which is the case where a
        // refused write made nothing.
        const QByteArray expected = c.error == 0 ? "new" : c.fileMode != 0 ? "old" : "<missing>";
        EXPECT_EQ(readAll(file), expected) << c.what;
        // The folder holds at most the target, so neither canWrite() nor writeFile() left a
        // temporary behind.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QFile::exists(file) ? QStringList{QStringLiteral("a.ini")} : QStringList())
            << c.what;
        // Put back to 0755 so the next case, and the temporary folder's removal at the end, can
        // work in it.
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
}

// A program the user starts later inherits none of the writer's descriptors.
TEST_F(WholeFile, EveryDescriptorItHoldsIsClosedOnExec)
{
    WholeFileWriter writer(target_);
    ASSERT_TRUE(writer.open());
    int held = 0;
    // Scans descriptors 0 to 1023. F_GETFD fails on unused ones, and /proc/self/fd names the file
    // behind each used one, so only descriptors open on a name ending in .hxrtmp are counted.
    for (int descriptor = 0; descriptor < 1024; ++descriptor) {
        const int flags = fcntl(descriptor, F_GETFD);
        const QString named =
            QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(descriptor));
        if (flags < 0 || !named.endsWith(QStringLiteral(".hxrtmp")))
            continue;
        ++held;
        EXPECT_NE(flags & FD_CLOEXEC, 0) << descriptor;
    }
    EXPECT_EQ(held, 2) << "the temporary and its lock";
    // cancel() removes the temporary so nothing is left in the folder.
    writer.cancel();
}

TEST_F(WholeFile, RefusesWhatIsNotARegularFileAndNamesTheCause)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.hcf")));
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.hcf")).constData(), 0644), 0);
    // A folder gives EISDIR, a FIFO gets the writer's own "Not a regular file" text, and a missing
    // folder or an empty name gives ENOENT.
    const struct
    {
        const char *name;
        QString cause;
    } cases[] = {{"folder.hcf", systemText(EISDIR)},
                 {"pipe.hcf", QStringLiteral("Not a regular file")},
                 {"missing/x.hcf", systemText(ENOENT)},
                 {"", systemText(ENOENT)}};
    for (const auto &c : cases) {
        QString cause;
        // An empty case name is passed as an empty QString, not as the test folder's path.
        const QString name = *c.name ? path(c.name) : QString();
        EXPECT_FALSE(WholeFileWriter::writeFile(name, "x", &cause)) << c.name;
        EXPECT_EQ(cause, c.cause) << c.name;
    }
    // Nothing was made besides the folder and the pipe.
    EXPECT_THAT(entries(),
                UnorderedElementsAre(QStringLiteral("folder.hcf"), QStringLiteral("pipe.hcf")));
}

TEST_F(WholeFile, TheStreamingFormCommitsOrCancelsWhole)
{
    writeAll(target_, "old");
    {
        WholeFileWriter cancelled(target_);
        ASSERT_TRUE(cancelled.open());
        ASSERT_TRUE(cancelled.write("part one"));
        // size() counts the bytes written so far, 8 for "part one", and handle() is a valid
        // descriptor while the writer is open.
        EXPECT_EQ(cancelled.size(), 8);
        EXPECT_GE(cancelled.handle(), 0);
        EXPECT_EQ(entries().size(), 2) << "the temporary beside the target";
        // cancel() removes the temporary and closes the writer, so a later commit() has nothing to
        // commit and fails.
        cancelled.cancel();
        EXPECT_FALSE(cancelled.isOpen());
        EXPECT_FALSE(cancelled.commit()) << "nothing left to commit";
    }
    EXPECT_EQ(readAll(target_), "old");
    {
        WholeFileWriter dropped(target_); // neither committed nor cancelled
        ASSERT_TRUE(dropped.open());
        ASSERT_TRUE(dropped.write("part"));
    }
    // Destroying an uncommitted writer acts like cancel(): the target is unchanged and its
    // temporary is gone.
    EXPECT_EQ(readAll(target_), "old");
    EXPECT_THAT(entries(), ElementsAre(QStringLiteral("data.hcf")));

    WholeFileWriter writer(target_);
    ASSERT_TRUE(writer.open());
    // The three blocks build up "one,two,three" in the temporary, in order.
    for (const char *block : {"one,", "two,", "three"})
        ASSERT_TRUE(writer.write(block));
    EXPECT_EQ(readAll(target_), "old") << "the target changes only at the commit";
    ASSERT_TRUE(writer.commit());
    // A successful commit leaves errorString() empty.
    EXPECT_TRUE(writer.errorString().isEmpty());
    EXPECT_EQ(readAll(target_), "one,two,three");
    EXPECT_THAT(entries(), ElementsAre(QStringLiteral("data.hcf")));
}

// Temporaries of writers that died are removed by the next write in their folder; those of a
// writer still at work, and every other file, stay.
TEST_F(WholeFile, TheNextWriteRemovesTemporariesThatWritersLeftWhenTheyDied)
{
    writeAll(target_, "old");
    // The child opens a writer, writes part of the file and kills itself with SIGKILL, so no
    // destructor or cleanup runs. _exit(1) covers a failed open or write, which the parent's
    // status check then catches.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WholeFileWriter writer(target_);
        if (writer.open() && writer.write("half of it"))
            raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was killed";
    const QStringList left = entries();
    // The target plus the killed writer's temporary.
    ASSERT_EQ(left.size(), 2) << "the killed writer's temporary";
    EXPECT_EQ(readAll(target_), "old");

    // Files named like a temporary only in part: without the leading dot, without the .hxrtmp
    // ending, with a further ending after it, or with a '-' in the middle part. None of them may
    // be taken for a leftover.
    const QStringList others = {
        QStringLiteral("Config.ini.Ab12Cd"), QStringLiteral(".data.hcf.Ab12Cd"),
        QStringLiteral(".data.hcf.Ab12Cd.hxrtmp.bak"), QStringLiteral(".data.hcf.Ab-2Cd.hxrtmp")};
    for (const QString &name : others)
        writeAll(dir_.filePath(name), "not ours");
    // A writer still open in the same folder; its temporary must survive the cleanup that the next
    // write does.
    WholeFileWriter running(path("other.ini"));
    ASSERT_TRUE(running.open());
    ASSERT_TRUE(running.write("still going"));

    ASSERT_TRUE(WholeFileWriter::writeFile(target_, "new"));
    EXPECT_EQ(readAll(target_), "new");
    const QStringList now = entries();
    for (const QString &name : left)
        EXPECT_EQ(now.contains(name), name == QStringLiteral("data.hcf")) << name.toStdString();
    for (const QString &name : others)
        EXPECT_TRUE(now.contains(name)) << name.toStdString();
    // The target, the four look-alikes and the running writer's temporary remain, so the dead
    // writer's temporary is the only file removed.
    EXPECT_EQ(now.size(), 1 + others.size() + 1) << "the running writer's temporary stays";

    // The running writer still commits normally after the cleanup.
    ASSERT_TRUE(running.commit());
    EXPECT_EQ(readAll(path("other.ini")), "still going");
}

TEST_F(WholeFile, ALongNameStillGetsATemporaryBesideIt)
{
    // 120 letters of two bytes each in UTF-8, plus ".hcf", make a 244-byte name. That is close to
    // the usual 255-byte name limit, which leaves little room for a temporary name built from it.
    const QString name = QString(120, QChar(0x00e9)) + QStringLiteral(".hcf"); // 244 bytes
    const QString target = dir_.filePath(name);
    ASSERT_TRUE(WholeFileWriter::writeFile(target, "x"));
    EXPECT_EQ(readAll(target), "x");
    // Only the target stays, so the temporary was placed in the same folder and then renamed or
    // removed.
    EXPECT_THAT(entries(), ElementsAre(name));
}

TEST(WholeFileOnASmallDisk, AFullDiskFailsWithTheCauseAndKeepsTheOldFile)
{
    testsupport::SmallFileSystem disk;
    SKIP_UNLESS_MOUNTED(disk);
    const QString target = disk.filePath(QStringLiteral("Config.ini"));
    const QByteArray old(3000, 'o');
    writeAll(target, old);
    // Whether the room left is none or 8192 bytes, the 32768 bytes written below exceed it.
    for (const qint64 room : {qint64(0), qint64(8192)}) {
        ASSERT_TRUE(disk.fill(room));
        // Larger than the room left, written in blocks as a data file is.
        WholeFileWriter writer(target);
        ASSERT_TRUE(writer.open()) << writer.errorString().toStdString();
        // The failure may come at any write or only at commit. The loop stops at the first refused
        // write, and commit() is tried only if every write went through.
        bool written = true;
        for (int block = 0; block < 8 && written; ++block)
            written = writer.write(QByteArray(4096, 'n'));
        written = written && writer.commit();
        EXPECT_FALSE(written) << room;
        EXPECT_EQ(writer.errorString(), systemText(ENOSPC)) << room;
        EXPECT_FALSE(writer.write("more")) << "a failed writer stays failed";
        EXPECT_EQ(writer.errorString(), systemText(ENOSPC));
        EXPECT_EQ(readAll(target), old) << room;
        // Only the old file remains, so the failed writer's temporary is already gone.
        EXPECT_THAT(disk.entries(), ElementsAre(QStringLiteral("Config.ini"))) << room;
    }
}

TEST(WholeFileOnASmallDisk, AReadOnlyFolderGivesTheCause)
{
    QTemporaryDir plain;
    testsupport::SmallFileSystem disk;
    QString folder;
    int expected = EROFS;
    // Root passes permission bits, so for root the test uses a file system mounted read-only,
    // which fails with EROFS.
    if (geteuid() == 0) {
        SKIP_UNLESS_MOUNTED(disk);
        writeAll(disk.filePath(QStringLiteral("a.ini")), "old");
        ASSERT_TRUE(disk.makeReadOnly());
        folder = disk.path();
    } else {
        // Without root the permission bits hold.
        folder = plain.path();
        writeAll(plain.filePath(QStringLiteral("a.ini")), "old");
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
        expected = EACCES;
    }
    QString cause;
    EXPECT_FALSE(WholeFileWriter::writeFile(folder + QStringLiteral("/a.ini"), "new", &cause));
    EXPECT_EQ(cause, systemText(expected));
    EXPECT_EQ(readAll(folder + QStringLiteral("/a.ini")), "old");
    (void)chmod(QFile::encodeName(plain.path()).constData(), 0755);
}

} // namespace
