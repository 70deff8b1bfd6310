/*
 * Tests RegistryStore, which keeps a registry-style tree of keys and typed values under
 * HKeyCurrentUser in one JSON file whose path the constructor takes. Each test creates or opens a
 * key to get an HKey handle, reads or changes values through it, closes it, and checks the
 * Windows-style result codes those calls return. Several tests build a second store on the same
 * path to show that changes reached the file. Others damage the file, make it unwritable or fill
 * its disk, and check that a refused change leaves the file's bytes as they were and reports the
 * system's cause through the static failureCause().
 */
#include "platform/win/registrystore.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/filebytes.h"
#include "support/ordinaryuser.h"
#include "support/smallfilesystem.h"

namespace {

using namespace platform::win;

// Fixture whose store file sits in a subfolder of a temporary folder that does not exist yet, so
// the first change must also make that subfolder.
class RegistryFile : public testing::Test
{
protected:
    // Creates or opens a key below HKeyCurrentUser and returns its handle. A failure is recorded
    // as a non-fatal expectation and the returned handle stays 0.
    HKey create(const char *path, uint32_t access = KeyAllAccess)
    {
        HKey key = 0;
        EXPECT_EQ(store_.createKey(HKeyCurrentUser, QString::fromUtf8(path), access, key),
                  RegSuccess);
        return key;
    }

    QTemporaryDir dir_;
    // Declared after dir_ so the folder exists when the path is formed, since members are
    // initialized in declaration order.
    QString path_ = dir_.filePath(QStringLiteral("sub/registry.json"));
    // Built from path_, which is declared above it so that it is already set.
    RegistryStore store_{path_};
};

TEST_F(RegistryFile, TypedValuesPersistInTheFile)
{
    const HKey key = create("Software\\VXLiveUpdate\\HXR Toolkit");
    ASSERT_EQ(store_.setValue(key, QStringLiteral("ID"), RegSz,
                              RegistryStore::textData(QStringLiteral("caf\u00E9"))),
              RegSuccess);
    ASSERT_EQ(store_.setValue(key, QStringLiteral("Count"), RegDword,
                              RegistryStore::dwordData(0x12345678)),
              RegSuccess);
    ASSERT_EQ(store_.setValue(key, QStringLiteral("Big"), RegQword,
                              RegistryStore::qwordData(0x0102030405060708ull)),
              RegSuccess);
    ASSERT_EQ(
        store_.setValue(key, QStringLiteral("List"), RegMultiSz,
                        RegistryStore::multiTextData({QStringLiteral("a"), QStringLiteral("b")})),
        RegSuccess);
    ASSERT_EQ(store_.setValue(key, QString(), RegBinary, QByteArray("\0\xFF", 2)), RegSuccess);
    EXPECT_EQ(store_.closeKey(key), RegSuccess);

    // A second store on the same path sees only what the first one wrote to the file. The path
    // below uses different letter case, so key names must match without regard to case.
    RegistryStore reopened(path_);
    HKey again = 0;
    ASSERT_EQ(reopened.openKey(HKeyCurrentUser,
                               QStringLiteral("software\\vxliveupdate\\HXR TOOLKIT"), KeyRead,
                               again),
              RegSuccess);
    // The raw bytes expected for each value, looked up by names in a different case. Text is UTF-8
    // ending in one zero byte (6 bytes for "café"). DWORD and QWORD are little-endian. A
    // multi-string ends each string with a zero byte and ends the list with one more. The empty
    // name is the key's default value, and its binary zero byte survives.
    const struct
    {
        const char *name;
        uint32_t type;
        QByteArray data;
    } expected[] = {{"id", RegSz, QByteArray("caf\xC3\xA9\0", 6)},
                    {"COUNT", RegDword, QByteArray("\x78\x56\x34\x12", 4)},
                    {"big", RegQword, QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8)},
                    {"list", RegMultiSz, QByteArray("a\0b\0\0", 5)},
                    {"", RegBinary, QByteArray("\0\xFF", 2)}};
    for (const auto &e : expected) {
        uint32_t type = 0;
        QByteArray data;
        EXPECT_EQ(reopened.queryValue(again, QString::fromUtf8(e.name), &type, &data), RegSuccess)
            << e.name;
        EXPECT_EQ(type, e.type) << e.name;
        EXPECT_EQ(data, e.data) << e.name;
    }
}

TEST_F(RegistryFile, EnumeratesValuesInWritingOrderAndKeysAlphabetically)
{
    const HKey key = create("Software\\App");
    // "ZETA" differs from "Zeta" only in case, so it overwrites that value instead of adding a new
    // one. The key ends up with three values, and the value keeps its first spelling and first
    // position.
    for (const char *name : {"Zeta", "alpha", "Mid", "ZETA"}) {
        store_.setValue(key, QString::fromUtf8(name), RegSz, RegistryStore::textData(QString()));
    }
    // Subkeys are made in the order b, C, a and closed at once. Enumeration sorts them without
    // regard to case, so C comes last.
    for (const char *sub : {"Software\\App\\b", "Software\\App\\C", "Software\\App\\a"}) {
        store_.closeKey(create(sub));
    }
    QStringList values;
    QString name;
    // Indices are walked from 0 until a code other than RegSuccess ends the list.
    for (uint32_t i = 0; store_.enumValue(key, i, name) == RegSuccess; ++i) {
        values.append(name);
    }
    EXPECT_EQ(values, (QStringList{QStringLiteral("Zeta"), QStringLiteral("alpha"),
                                   QStringLiteral("Mid")}));
    QStringList keys;
    for (uint32_t i = 0; store_.enumKey(key, i, name) == RegSuccess; ++i) {
        keys.append(name);
    }
    EXPECT_EQ(keys, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
    // Index 3 is one past the last of the three subkeys.
    EXPECT_EQ(store_.enumKey(key, 3, name), RegNoMoreItems);
    uint32_t subKeys = 0, valueCount = 0, longestValue = 0;
    // The second out-parameter is passed as null to skip it. longestValue is the length of the
    // longest value name, 5 for "alpha".
    EXPECT_EQ(store_.queryInfoKey(key, &subKeys, nullptr, &valueCount, &longestValue), RegSuccess);
    EXPECT_EQ(subKeys, 3u);
    EXPECT_EQ(valueCount, 3u);
    EXPECT_EQ(longestValue, 5u);
}

TEST_F(RegistryFile, ReportsTheSystemsErrorCodes)
{
    HKey key = 0;
    EXPECT_EQ(store_.openKey(HKeyCurrentUser, QStringLiteral("Missing"), KeyRead, key),
              RegFileNotFound);
    const HKey parent = create("Software\\P");
    store_.closeKey(create("Software\\P\\Child"));
    // A key that still has a subkey cannot be deleted; the test removes Child first near its end
    // before the same call succeeds.
    EXPECT_EQ(store_.deleteKey(HKeyCurrentUser, QStringLiteral("Software\\P")), RegAccessDenied);
    EXPECT_EQ(store_.deleteKey(HKeyCurrentUser, QStringLiteral("Software\\None")), RegFileNotFound);
    // An empty subkey path is refused as a bad parameter rather than reported as not found.
    EXPECT_EQ(store_.deleteKey(HKeyCurrentUser, QString()), RegInvalidParameter);

    uint32_t type = 0;
    EXPECT_EQ(store_.queryValue(parent, QStringLiteral("none"), &type, nullptr), RegFileNotFound);
    EXPECT_EQ(store_.deleteValue(parent, QStringLiteral("none")), RegFileNotFound);

    // Opened with query-only access. Setting a value and enumerating subkeys both need rights this
    // handle lacks.
    HKey readOnly = 0;
    ASSERT_EQ(
        store_.openKey(HKeyCurrentUser, QStringLiteral("Software\\P"), KeyQueryValue, readOnly),
        RegSuccess);
    EXPECT_EQ(store_.setValue(readOnly, QStringLiteral("v"), RegSz, QByteArray()), RegAccessDenied);
    QString name;
    EXPECT_EQ(store_.enumKey(readOnly, 0, name), RegAccessDenied);

    // deleteKey also takes a path relative to an open key's handle, not only to the root.
    EXPECT_EQ(store_.deleteKey(parent, QStringLiteral("Child")), RegSuccess);
    EXPECT_EQ(store_.deleteKey(HKeyCurrentUser, QStringLiteral("Software\\P")), RegSuccess);
    // The handle to the deleted key is still a handle, but a change through it reports the key as
    // deleted. Once the handle is closed, the same number is refused as an invalid handle.
    EXPECT_EQ(store_.setValue(parent, QStringLiteral("v"), RegSz, QByteArray()), RegKeyDeleted);

    EXPECT_EQ(store_.closeKey(parent), RegSuccess);
    EXPECT_EQ(store_.closeKey(parent), RegInvalidHandle);
    EXPECT_EQ(store_.setValue(parent, QStringLiteral("v"), RegSz, QByteArray()), RegInvalidHandle);
}

TEST_F(RegistryFile, AFileNotOfOurShapeIsNeitherReadNorOverwritten)
{
    // Each text breaks one or more of the shapes the store accepts. The faults are: not JSON, not
    // an object, a version other than 1 or no version, roots not an object, a member besides
    // version and roots, an unknown root name, keys not an array, a subkey without its keys list,
    // a type that is not a whole number, data that does not decode, two value names equal but for
    // case, and a key name containing a backslash.
    const char *const files[] = {
        "{ not json",
        "[]",
        R"({"version":2,"roots":{}})",
        R"({"roots":{}})",
        R"({"version":1,"roots":[1,2,3]})",
        R"({"version":2,"roots":[1,2,3],"other":"x"})",
        R"({"version":1,"roots":{},"other":"x"})",
        R"({"version":1,"roots":{"HKEY_NOWHERE":{"values":[],"keys":[]}}})",
        R"({"version":1,"roots":{"HKEY_CURRENT_USER":{"values":[],"keys":{"a":1}}}})",
        R"({"version":1,"roots":{"HKEY_CURRENT_USER":{"values":[],"keys":[{"name":"a","values":[]}]}}})",
        R"({"version":1,"roots":{"HKEY_CURRENT_USER":{"values":[{"name":"v","type":1.5,"data":""}],"keys":[]}}})",
        R"({"version":1,"roots":{"HKEY_CURRENT_USER":{"values":[{"name":"v","type":1,"data":"*"}],"keys":[]}}})",
        R"({"version":1,"roots":{"HKEY_CURRENT_USER":{"values":[{"name":"v","type":1,"data":""},{"name":"V","type":1,"data":""}],"keys":[]}}})",
        R"({"version":1,"roots":{"HKEY_CURRENT_USER":{"values":[],"keys":[{"name":"a\\b","values":[],"keys":[]}]}}})",
    };
    // Makes the file exist once with valid content; each loop round then overwrites it with broken
    // text.
    store_.closeKey(create("Software"));
    for (const char *text : files) {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        HKey key = 0;
        // Reads and writes are both refused with RegCorrupt, including setValue on the root
        // handle. The read-back after the calls shows that no refused write touched the text.
        EXPECT_EQ(store_.openKey(HKeyCurrentUser, QStringLiteral("Software"), KeyRead, key),
                  RegCorrupt)
            << text;
        EXPECT_EQ(store_.createKey(HKeyCurrentUser, QStringLiteral("Other"), KeyAllAccess, key),
                  RegCorrupt)
            << text;
        EXPECT_EQ(store_.setValue(HKeyCurrentUser, QStringLiteral("v"), RegSz, QByteArray()),
                  RegCorrupt)
            << text;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray(text));
    }
}

// A registry.json that is a link to a file not made yet holds no keys, and the first change makes
// the file the link names, leaving the link in place.
TEST_F(RegistryFile, ALinkToAFileNotMadeYetIsMadeAtItsTarget)
{
    const QString link = dir_.filePath(QStringLiteral("registry.json"));
    const QString target = dir_.filePath(QStringLiteral("elsewhere.json"));
    ASSERT_TRUE(QFile::link(target, link));
    RegistryStore store(link);
    HKey key = 0;
    // Before any change the link's target does not exist, so the key is simply not found rather
    // than the file being called corrupt.
    EXPECT_EQ(store.openKey(HKeyCurrentUser, QStringLiteral("Software"), KeyRead, key),
              RegFileNotFound);
    // failureCause() is printed only if the create fails, to show why.
    ASSERT_EQ(store.createKey(HKeyCurrentUser, QStringLiteral("Software\\P"), KeyAllAccess, key),
              RegSuccess)
        << RegistryStore::failureCause().toStdString();
    EXPECT_EQ(store.closeKey(key), RegSuccess);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(target).isFile());
    // A store opened on the target path itself sees the key, so the change went through the link.
    EXPECT_EQ(
        RegistryStore(target).openKey(HKeyCurrentUser, QStringLiteral("Software\\P"), KeyRead, key),
        RegSuccess);
}

TEST_F(RegistryFile, AFileThatCannotBeWrittenGivesTheCause)
{
    // "plain" is made as an ordinary file. Any path that uses it as a folder fails with ENOTDIR
    // when the store tries to make its folders or its file.
    QFile blocker(dir_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    RegistryStore store(dir_.filePath(QStringLiteral("plain/sub/registry.json")));
    HKey key = 0;
    EXPECT_EQ(store.createKey(HKeyCurrentUser, QStringLiteral("Software"), KeyAllAccess, key),
              RegIoFailed);
    // failureCause() is static and holds the system's text for the last failure, compared here
    // with strerror in the local encoding.
    EXPECT_EQ(RegistryStore::failureCause(), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
}

// As an ordinary user (root passes every permission bit), a read-only file takes no change: the
// system's cause, and the file as it was.
TEST_F(RegistryFile, AReadOnlyFileIsRefusedWithTheSystemsCause)
{
    const HKey key = create("Software\\VXLiveUpdate\\P");
    ASSERT_EQ(store_.setValue(key, QStringLiteral("ID"), RegSz,
                              RegistryStore::textData(QStringLiteral("6"))),
              RegSuccess);
    // The folder and every file already in it are handed to the ordinary user, so only the
    // read-only bits on the file stand in the way.
    const QDir folder = QFileInfo(path_).dir();
    ASSERT_TRUE(testsupport::OrdinaryFileUser::own(dir_.path()));
    ASSERT_TRUE(testsupport::OrdinaryFileUser::own(folder.path()));
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : before)
        ASSERT_TRUE(testsupport::OrdinaryFileUser::own(folder.filePath(name)));
    // Read bits only, for owner and group: the ordinary user who now owns the file may read it but
    // not write it.
    ASSERT_TRUE(QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup));
    const QByteArray old = testsupport::readAll(path_);
    long result = RegSuccess;
    {
        // The change is tried only while the OrdinaryFileUser object lives; the checks below run
        // after it is gone.
        const testsupport::OrdinaryFileUser user;
        SKIP_UNLESS_ORDINARY(user);
        result = store_.setValue(key, QStringLiteral("ID"), RegSz,
                                 RegistryStore::textData(QStringLiteral("7")));
    }
    EXPECT_EQ(result, RegIoFailed);
    EXPECT_EQ(RegistryStore::failureCause(), QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(testsupport::readAll(path_), old);
    // The same listing as before shows that no temporary file was left beside the store file.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), before);
}

TEST(RegistryOnAFullDisk, ChangesAreRefusedWithTheCauseAndTheFileKept)
{
    // A small mounted file system that can be filled; the test is skipped where it cannot be
    // mounted.
    testsupport::SmallFileSystem disk;
    SKIP_UNLESS_MOUNTED(disk);
    RegistryStore store(disk.filePath(QStringLiteral("registry.json")));
    HKey key = 0;
    ASSERT_EQ(store.createKey(HKeyCurrentUser, QStringLiteral("Software\\VXLiveUpdate\\P"),
                              KeyAllAccess, key),
              RegSuccess);
    ASSERT_EQ(store.setValue(key, QStringLiteral("ID"), RegSz,
                             RegistryStore::textData(QStringLiteral("6"))),
              RegSuccess);
    QFile file(store.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    const QStringList before = disk.entries();
    // From here on no room is left, so each change below must fail.
    ASSERT_TRUE(disk.fill());

    HKey other = 0;
    // Four kinds of change, each of which needs the file rewritten: replacing a value, adding a
    // value, adding a key and deleting a value.
    const long results[] = {
        store.setValue(key, QStringLiteral("ID"), RegSz,
                       RegistryStore::textData(QStringLiteral("7"))),
        store.setValue(key, QStringLiteral("TEMP"), RegSz,
                       RegistryStore::textData(QStringLiteral("/tmp/x"))),
        store.createKey(HKeyCurrentUser, QStringLiteral("Software\\Other"), KeyAllAccess, other),
        store.deleteValue(key, QStringLiteral("ID"))};
    for (const long result : results) {
        EXPECT_EQ(result, RegIoFailed);
    }
    EXPECT_EQ(RegistryStore::failureCause(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(disk.entries(), before) << "the file and its lock, nothing else";
    uint32_t type = 0;
    QByteArray data;
    // After the refused changes the store still returns "6", the value the file holds, not the "7"
    // it was asked to set.
    EXPECT_EQ(store.queryValue(key, QStringLiteral("ID"), &type, &data), RegSuccess);
    EXPECT_EQ(data, RegistryStore::textData(QStringLiteral("6")));
}

TEST(RegistryStore, UserStoreLivesInTheConfigFolder)
{
    // user() keeps its file under the generic config location, in a "HXR Toolkit" folder.
    EXPECT_EQ(RegistryStore::user().fileName(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/HXR Toolkit/registry.json"));
}

} // namespace
