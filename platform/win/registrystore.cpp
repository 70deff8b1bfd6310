/*
 * Emulates a registry-style key and value API on a JSON file that several processes may share.
 * RegistryStore keeps an in-process table, guarded by a mutex, that maps handle numbers to a root,
 * a path of key names and an access mask; the five root handles resolve without that table. Every
 * operation reloads the whole file into a Tree that holds one Node per root and then runs a lambda
 * on it. Operations that change data do this under an exclusive lock on a sibling lock file and
 * write the tree back only when the lambda reports a change. Why the calling thread's last read,
 * lock or write failed is kept thread-locally for failureCause.
 */
#include "platform/win/registrystore.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/win/wholefilereader.h"
#include "platform/win/wholefilewriter.h"

namespace platform::win {

namespace {

// One named value; the type is stored and returned unchanged, and the data is raw bytes that are
// base64-encoded only in the file.
struct Value
{
    QString name;
    uint32_t type = RegNone;
    QByteArray data;
};

// A key. Values keep insertion order, while subkeys stay sorted by addKey and fromJson; every name
// lookup ignores case.
struct Node
{
    QString name;
    std::vector<Value> values;
    std::vector<Node> keys; // sorted by name, ignoring case
};

using Tree = std::map<HKey, Node>;

// The fixed root handles with their display names. Those names are the member names under "roots"
// in the file, and membership here marks a handle as a root rather than an opened key.
const std::map<HKey, QString> &rootNames()
{
    static const std::map<HKey, QString> names = {
        {HKeyClassesRoot, QStringLiteral("HKEY_CLASSES_ROOT")},
        {HKeyCurrentUser, QStringLiteral("HKEY_CURRENT_USER")},
        {HKeyLocalMachine, QStringLiteral("HKEY_LOCAL_MACHINE")},
        {HKeyUsers, QStringLiteral("HKEY_USERS")},
        {HKeyCurrentConfig, QStringLiteral("HKEY_CURRENT_CONFIG")}};
    return names;
}

// Keys and values are matched case-insensitively, so "Run" and "RUN" name the same item.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Empty segments are dropped, so "a\\\\b\\" gives ["a","b"] and an empty string gives an empty
// list, which callers treat as the starting key itself.
QStringList splitPath(const QString &path)
{
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('\\'))) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts;
}

// Each subkey's name goes inside its own object, but this node's own name is not written; save
// uses the root's name as the member key instead.
QJsonObject toJson(const Node &node)
{
    QJsonArray values;
    for (const Value &value : node.values) {
        values.append(
            QJsonObject{{QStringLiteral("name"), value.name},
                        {QStringLiteral("type"), static_cast<qint64>(value.type)},
                        {QStringLiteral("data"), QString::fromLatin1(value.data.toBase64())}});
    }
    QJsonArray keys;
    for (const Node &key : node.keys) {
        QJsonObject object = toJson(key);
        object.insert(QStringLiteral("name"), key.name);
        keys.append(object);
    }
    return QJsonObject{{QStringLiteral("values"), values}, {QStringLiteral("keys"), keys}};
}

// fromDocument treats any other "version" value as a corrupt file.
constexpr int FileVersion = 1;

// Returns true when every member of object appears in members, so an empty object passes; missing
// members are not detected here, and callers check each required member's type separately.
bool hasOnlyMembers(const QJsonObject &object, std::initializer_list<const char *> members)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::none_of(members.begin(), members.end(),
                         [&](const char *member) { return it.key() == QLatin1String(member); })) {
            return false;
        }
    }
    return true;
}

// A value exactly as save() writes it: a name, a 32-bit type and base64 data.
std::optional<Value> valueFromJson(const QJsonValue &item)
{
    // toObject on a non-object gives an empty object; the isObject test below still rejects that
    // case.
    const QJsonObject value = item.toObject();
    const QJsonValue name = value.value(QStringLiteral("name"));
    const QJsonValue type = value.value(QStringLiteral("type"));
    const QJsonValue data = value.value(QStringLiteral("data"));
    if (!item.isObject() || !hasOnlyMembers(value, {"name", "type", "data"}) || !name.isString() ||
        !type.isDouble() || !data.isString()) {
        return std::nullopt;
    }
    // JSON numbers arrive as doubles. The range test keeps the value inside 32 bits, and comparing
    // it with its integer conversion rejects fractions such as 4.5, while 4.0 passes.
    const double number = type.toDouble();
    if (number < 0 || number > UINT32_MAX || number != static_cast<double>(type.toInteger())) {
        return std::nullopt;
    }
    // With AbortOnBase64DecodingErrors, malformed base64 fails the decode instead of having its
    // bad characters skipped.
    const auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return Value{name.toString(), static_cast<uint32_t>(number), *decoded};
}

// A key exactly as save() writes it; nothing unknown, no name twice, no name a path cannot reach.
// Anything else is another program's file, which we must not rewrite.
bool fromJson(const QJsonObject &object, Node &node, bool named)
{
    const QJsonValue values = object.value(QStringLiteral("values"));
    const QJsonValue keys = object.value(QStringLiteral("keys"));
    // Root objects carry no "name", because a root's name comes from rootNames; subkey objects
    // must have one.
    if (!hasOnlyMembers(object, named ? std::initializer_list<const char *>{"name", "values", "keys"}
                                      : std::initializer_list<const char *>{"values", "keys"}) ||
        !values.isArray() || !keys.isArray()) {
        return false;
    }
    if (named) {
        const QJsonValue name = object.value(QStringLiteral("name"));
        // An empty name, or one containing a backslash, could never be reached through splitPath,
        // so the whole file is refused.
        if (!name.isString() || name.toString().isEmpty() ||
            name.toString().contains(QLatin1Char('\\'))) {
            return false;
        }
        node.name = name.toString();
    }
    for (const QJsonValue &item : values.toArray()) {
        std::optional<Value> value = valueFromJson(item);
        // A second value whose name differs only in case also rejects the file.
        if (!value || std::any_of(node.values.begin(), node.values.end(), [&](const Value &v) {
                return sameName(v.name, value->name);
            })) {
            return false;
        }
        node.values.push_back(std::move(*value));
    }
    for (const QJsonValue &item : keys.toArray()) {
        Node key;
        if (!item.isObject() || !fromJson(item.toObject(), key, true) ||
            std::any_of(node.keys.begin(), node.keys.end(),
                        [&](const Node &k) { return sameName(k.name, key.name); })) {
            return false;
        }
        node.keys.push_back(std::move(key));
    }
    // The file may list subkeys in any order. Sorting restores the order that addKey keeps, so
    // enumKey indexes follow the same case-insensitive order every time.
    std::stable_sort(node.keys.begin(), node.keys.end(), [](const Node &a, const Node &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return true;
}

// loadError maps Corrupt to RegCorrupt and Failed to RegIoFailed.
enum class Loaded { Ok, Corrupt, Failed };

// Expects tree to hold the empty root nodes that load creates. A root member must match a display
// name exactly, including case, and roots missing from the file stay empty.
Loaded fromDocument(const QByteArray &bytes, Tree &tree)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return Loaded::Corrupt;
    }
    const QJsonObject top = document.object();
    const QJsonValue version = top.value(QStringLiteral("version"));
    const QJsonValue roots = top.value(QStringLiteral("roots"));
    if (!hasOnlyMembers(top, {"version", "roots"}) || !version.isDouble() ||
        version.toDouble() != FileVersion || !roots.isObject()) {
        return Loaded::Corrupt;
    }
    const QJsonObject rootObjects = roots.toObject();
    for (auto it = rootObjects.begin(); it != rootObjects.end(); ++it) {
        const auto root = std::find_if(tree.begin(), tree.end(),
                                       [&](const auto &entry) { return entry.second.name == it.key(); });
        if (root == tree.end() || !it.value().isObject()) {
            return Loaded::Corrupt;
        }
        // The root is parsed into a fresh node and moved into the tree only on success. Roots
        // replaced earlier stay replaced when a later one fails, but callers drop the tree on any
        // result other than Ok.
        Node node{root->second.name, {}, {}};
        if (!fromJson(it.value().toObject(), node, false)) {
            return Loaded::Corrupt;
        }
        root->second = std::move(node);
    }
    return Loaded::Ok;
}

// Why the calling thread's last call failed to read, lock or write the file.
thread_local QString lastFailure;

// The tree is reset to the five empty roots first, so a missing file loads as an empty registry
// instead of an error.
Loaded load(const QString &fileName, Tree &tree)
{
    tree.clear();
    for (const auto &[root, name] : rootNames()) {
        tree[root] = Node{name, {}, {}};
    }
    QByteArray bytes;
    // readWholeFile writes its failure text straight into lastFailure.
    switch (readWholeFile(fileName, bytes, &lastFailure)) {
    case FileRead::Missing:
        return Loaded::Ok;
    case FileRead::Failed:
        return Loaded::Failed;
    case FileRead::Read:
        break;
    }
    return fromDocument(bytes, tree);
}

// Roots with no values and no subkeys are left out of the file. load recreates them empty, so a
// save followed by a load gives back the same tree.
bool save(const QString &fileName, const Tree &tree)
{
    QJsonObject roots;
    for (const auto &[root, node] : tree) {
        if (!node.values.empty() || !node.keys.empty()) {
            roots.insert(node.name, toJson(node));
        }
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("version"), FileVersion}, {QStringLiteral("roots"), roots}})
            .toJson(QJsonDocument::Indented);
    return WholeFileWriter::writeFile(fileName, bytes, &lastFailure);
}

// Linear search that ignores case; null when no subkey matches.
Node *findKey(Node &parent, const QString &name)
{
    for (Node &key : parent.keys) {
        if (sameName(key.name, name)) {
            return &key;
        }
    }
    return nullptr;
}

// An empty path returns the root node itself. Any missing segment returns null, as does an unknown
// root handle.
Node *findPath(Tree &tree, HKey root, const QStringList &path)
{
    const auto it = tree.find(root);
    if (it == tree.end()) {
        return nullptr;
    }
    Node *node = &it->second;
    for (const QString &part : path) {
        node = findKey(*node, part);
        if (!node) {
            return nullptr;
        }
    }
    return node;
}

// Inserts before the first subkey whose name sorts after the new one. For example, with [Alpha,
// Gamma], adding "beta" gives [Alpha, beta, Gamma]. The caller must first check that the name is
// absent, and the returned reference lasts only until parent.keys next changes.
Node &addKey(Node &parent, const QString &name)
{
    const auto at = std::find_if(parent.keys.begin(), parent.keys.end(), [&](const Node &key) {
        return key.name.compare(name, Qt::CaseInsensitive) > 0;
    });
    return *parent.keys.insert(at, Node{name, {}, {}});
}

Value *findValue(Node &node, const QString &name)
{
    for (Value &value : node.values) {
        if (sameName(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

// Only called with a result other than Ok; anything but Corrupt counts as an I/O failure.
long loadError(Loaded loaded)
{
    return loaded == Loaded::Corrupt ? RegCorrupt : RegIoFailed;
}

// The lock of the programs that share a file: a lock on "NAME.lock", which the system drops when
// its holder ends, so a crash leaves nothing stale, and which needs no room on the disk.
class FileLock
{
public:
    // Opens the lock file, creating it if needed; the file is never removed. If the open fails,
    // the reason goes to lastFailure and descriptor_ stays negative, so tryLock fails at once.
    explicit FileLock(const QString &fileName)
        : descriptor_(::open(QFile::encodeName(fileName + QStringLiteral(".lock")).constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (descriptor_ < 0) {
            lastFailure = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    // Closing the descriptor also releases the flock, so the lock lasts exactly as long as this
    // object.
    ~FileLock()
    {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    // Copies would close the same descriptor twice.
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Polls a non-blocking flock every 10 ms. waited counts only sleep time, so 5000 gives
    // attempts at 0, 10, …, 5000, which is 501 tries. An interrupted call is retried like a busy
    // lock, while any other error fails at once.
    bool tryLock(int milliseconds)
    {
        if (descriptor_ < 0) {
            return false;
        }
        for (int waited = 0;; waited += PollMilliseconds) {
            if (flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
                return true;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                lastFailure = QString::fromLocal8Bit(std::strerror(errno));
                return false;
            }
            if (waited >= milliseconds) {
                lastFailure = QStringLiteral("The file is in use by another program");
                return false;
            }
            QThread::msleep(PollMilliseconds);
        }
    }

private:
    static constexpr int PollMilliseconds = 10;
    // Negative when the lock file could not be opened.
    int descriptor_;
};

// Runs change on the file's tree under the lock and writes the tree back when change asks for it.
template <typename Change>
long modify(const QString &fileName, Change change)
{
    // The directory must exist before the lock file can be created beside the data file. An
    // existing directory is not an error.
    std::error_code made;
    std::filesystem::create_directories(
        QFile::encodeName(QFileInfo(fileName).absolutePath()).toStdString(), made);
    if (made) {
        lastFailure = QString::fromStdString(made.message());
        return RegIoFailed;
    }
    // The lock is held across load, change and save, so writers in other processes cannot
    // interleave and lose each other's changes. Readers in inspect take no lock.
    FileLock lock(fileName);
    if (!lock.tryLock(5000)) {
        return RegIoFailed;
    }
    Tree tree;
    // A corrupt or unreadable file returns before change runs, so it is never overwritten.
    if (const Loaded loaded = load(fileName, tree); loaded != Loaded::Ok) {
        return loadError(loaded);
    }
    bool changed = false;
    const long result = change(tree, changed);
    // A failing change leaves the file untouched even if it edited the tree, and a successful
    // change that reports no edit skips the write.
    if (result == RegSuccess && changed && !save(fileName, tree)) {
        return RegIoFailed;
    }
    return result;
}

// Loads a fresh tree on every call without the lock and without creating directories. A missing
// file reads as an empty registry.
template <typename Look>
long inspect(const QString &fileName, Look look)
{
    Tree tree;
    if (const Loaded loaded = load(fileName, tree); loaded != Loaded::Ok) {
        return loadError(loaded);
    }
    return look(tree);
}

// Runs look on the open key's node, which may have been deleted since it was opened.
template <typename Look>
long inspectNode(const QString &fileName, HKey root, const QStringList &path, Look look)
{
    return inspect(fileName, [&](Tree &tree) {
        Node *node = findPath(tree, root, path);
        // RegKeyDeleted when the handle's path no longer exists in the file.
        return node ? look(*node) : RegKeyDeleted;
    });
}

// Same as inspectNode, but under modify, so the change may edit the node and ask for a save.
template <typename Change>
long modifyNode(const QString &fileName, HKey root, const QStringList &path, Change change)
{
    return modify(fileName, [&](Tree &tree, bool &changed) {
        Node *node = findPath(tree, root, path);
        return node ? change(*node, changed) : RegKeyDeleted;
    });
}

// The length is in QString UTF-16 units and is 0 for an empty list.
template <typename Item>
uint32_t longestName(const std::vector<Item> &items)
{
    uint32_t longest = 0;
    for (const Item &item : items) {
        longest = std::max(longest, static_cast<uint32_t>(item.name.size()));
    }
    return longest;
}

// The name of item `index` of a key's values or subkeys.
template <typename Item>
long nameAt(const std::vector<Item> &items, uint32_t index, QString &name)
{
    // An index past the end gives RegNoMoreItems, which ends enumeration loops that count up from
    // 0.
    if (index >= items.size()) {
        return RegNoMoreItems;
    }
    name = items[index].name;
    return RegSuccess;
}

// A null target means the caller does not want that output.
template <typename Count>
void put(Count *target, Count value)
{
    if (target) {
        *target = value;
    }
}

// Byte i takes bits 8i to 8i+7, and higher bits are dropped. For example, 0x01020304 over 4 bytes
// gives 04 03 02 01.
QByteArray littleEndian(uint64_t value, int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i) {
        data[i] = static_cast<char>(value >> (8 * i));
    }
    return data;
}

} // namespace

RegistryStore::RegistryStore(QString fileName) : fileName_(std::move(fileName)) {}

QString RegistryStore::userFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/HXR Toolkit/registry.json");
}

// Reports only the calling thread's last failure. Successful calls do not clear it, so it
// describes the last failure rather than the last call.
QString RegistryStore::failureCause()
{
    return lastFailure;
}

// A function-local static, built once on first use, that every caller of user() shares.
RegistryStore &RegistryStore::user()
{
    static RegistryStore store(userFileName());
    return store;
}

// Root handles resolve without the mutex, with an empty path and full access. Opened handles are
// copied out under the mutex, so a closeKey running in parallel cannot change the copy.
bool RegistryStore::resolve(HKey key, Handle &handle) const
{
    if (rootNames().count(key)) {
        handle = Handle{key, {}, KeyAllAccess};
        return true;
    }
    std::lock_guard lock(mutex_);
    const auto it = handles_.find(key);
    if (it == handles_.end()) {
        return false;
    }
    handle = it->second;
    return true;
}

// right is a bit of the access mask, and any shared bit grants the request.
long RegistryStore::resolve(HKey key, uint32_t right, Handle &handle) const
{
    if (!resolve(key, handle)) {
        return RegInvalidHandle;
    }
    return (handle.access & right) ? RegSuccess : RegAccessDenied;
}

// Each call takes the next counter value under the mutex, so handles from different threads never
// collide.
HKey RegistryStore::newHandle(Handle handle)
{
    std::lock_guard lock(mutex_);
    const HKey key = nextHandle_++;
    handles_[key] = std::move(handle);
    return key;
}

// The new handle gets the access passed in, whatever the parent's access is. Only existence is
// checked here; if the key is deleted later, calls on the handle return RegKeyDeleted.
long RegistryStore::openKey(HKey parent, const QString &subKey, uint32_t access, HKey &result)
{
    Handle handle;
    if (!resolve(parent, handle)) {
        return RegInvalidHandle;
    }
    handle.path += splitPath(subKey);
    handle.access = access;
    const long found = inspect(fileName_, [&](Tree &tree) {
        return findPath(tree, handle.root, handle.path) ? RegSuccess : RegFileNotFound;
    });
    if (found == RegSuccess) {
        result = newHandle(std::move(handle));
    }
    return found;
}

// Creates any missing keys along subKey, for example both "a" and "b" for "a\\b". The file is
// written only when at least one key was added, and an empty subKey just opens another handle to
// the parent.
long RegistryStore::createKey(HKey parent, const QString &subKey, uint32_t access, HKey &result)
{
    Handle handle;
    if (!resolve(parent, handle)) {
        return RegInvalidHandle;
    }
    const QStringList parts = splitPath(subKey);
    // The create right is needed only when something might be created.
    if (!parts.isEmpty() && !(handle.access & KeyCreateSubKey)) {
        return RegAccessDenied;
    }
    const QStringList base = handle.path;
    handle.path += parts;
    handle.access = access;
    const long created = modify(fileName_, [&](Tree &tree, bool &changed) {
        // The parent is looked up again in the freshly loaded tree, because another process may
        // have removed it.
        Node *node = findPath(tree, handle.root, base);
        if (!node) {
            return RegKeyDeleted;
        }
        for (const QString &part : parts) {
            Node *next = findKey(*node, part);
            if (!next) {
                next = &addKey(*node, part);
                changed = true;
            }
            node = next;
        }
        return RegSuccess;
    });
    if (created == RegSuccess) {
        result = newHandle(std::move(handle));
    }
    return created;
}

// Closing a root succeeds and does nothing. Closing the same opened handle twice gives
// RegInvalidHandle the second time.
long RegistryStore::closeKey(HKey key)
{
    if (rootNames().count(key)) {
        return RegSuccess;
    }
    std::lock_guard lock(mutex_);
    return handles_.erase(key) ? RegSuccess : RegInvalidHandle;
}

long RegistryStore::deleteKey(HKey parent, const QString &subKey)
{
    Handle handle;
    if (!resolve(parent, handle)) {
        return RegInvalidHandle;
    }
    const QStringList parts = splitPath(subKey);
    // An empty subKey would name the parent itself, and this call cannot delete that.
    if (parts.isEmpty()) {
        return RegInvalidParameter;
    }
    QStringList path = handle.path + parts;
    const QString name = path.takeLast();
    return modify(fileName_, [&](Tree &tree, bool &changed) {
        Node *owner = findPath(tree, handle.root, path);
        Node *key = owner ? findKey(*owner, name) : nullptr;
        if (!key) {
            return RegFileNotFound;
        }
        // Only keys without subkeys can be deleted; a key's values are removed along with it.
        if (!key->keys.empty()) {
            return RegAccessDenied;
        }
        // The pointer difference from data() gives the key's index in owner->keys.
        owner->keys.erase(owner->keys.begin() + (key - owner->keys.data()));
        changed = true;
        return RegSuccess;
    });
}

// An existing value keeps its stored spelling and position and gets the new type and data. A new
// value is appended, and the file is rewritten even when nothing differs.
long RegistryStore::setValue(HKey key, const QString &name, uint32_t type, const QByteArray &data)
{
    Handle handle;
    if (const long opened = resolve(key, KeySetValue, handle); opened != RegSuccess) {
        return opened;
    }
    return modifyNode(fileName_, handle.root, handle.path, [&](Node &node, bool &changed) {
        if (Value *value = findValue(node, name)) {
            value->type = type;
            value->data = data;
        } else {
            node.values.push_back({name, type, data});
        }
        changed = true;
        return RegSuccess;
    });
}

// type and data may each be null when the caller needs only the other, or only to know that the
// value exists.
long RegistryStore::queryValue(HKey key, const QString &name, uint32_t *type, QByteArray *data)
{
    Handle handle;
    if (const long opened = resolve(key, KeyQueryValue, handle); opened != RegSuccess) {
        return opened;
    }
    return inspectNode(fileName_, handle.root, handle.path, [&](Node &node) {
        const Value *value = findValue(node, name);
        if (!value) {
            return RegFileNotFound;
        }
        put(type, value->type);
        put(data, value->data);
        return RegSuccess;
    });
}

// Deleting a value needs the same right as setting one.
long RegistryStore::deleteValue(HKey key, const QString &name)
{
    Handle handle;
    if (const long opened = resolve(key, KeySetValue, handle); opened != RegSuccess) {
        return opened;
    }
    return modifyNode(fileName_, handle.root, handle.path, [&](Node &node, bool &changed) {
        const Value *value = findValue(node, name);
        if (!value) {
            return RegFileNotFound;
        }
        node.values.erase(node.values.begin() + (value - node.values.data()));
        changed = true;
        return RegSuccess;
    });
}

// Values are indexed in insertion order, while enumKey indexes the sorted subkeys.
long RegistryStore::enumValue(HKey key, uint32_t index, QString &name)
{
    Handle handle;
    if (const long opened = resolve(key, KeyQueryValue, handle); opened != RegSuccess) {
        return opened;
    }
    return inspectNode(fileName_, handle.root, handle.path,
                       [&](Node &node) { return nameAt(node.values, index, name); });
}

long RegistryStore::enumKey(HKey key, uint32_t index, QString &name)
{
    Handle handle;
    if (const long opened = resolve(key, KeyEnumerateSubKeys, handle); opened != RegSuccess) {
        return opened;
    }
    return inspectNode(fileName_, handle.root, handle.path,
                       [&](Node &node) { return nameAt(node.keys, index, name); });
}

// Any of the four outputs may be null; the counts reflect the file as loaded by this call.
long RegistryStore::queryInfoKey(HKey key, uint32_t *subKeys, uint32_t *maxSubKeyLength,
                                 uint32_t *values, uint32_t *maxValueNameLength)
{
    Handle handle;
    if (const long opened = resolve(key, KeyQueryValue, handle); opened != RegSuccess) {
        return opened;
    }
    return inspectNode(fileName_, handle.root, handle.path, [&](Node &node) {
        put(subKeys, static_cast<uint32_t>(node.keys.size()));
        put(maxSubKeyLength, longestName(node.keys));
        put(values, static_cast<uint32_t>(node.values.size()));
        put(maxValueNameLength, longestName(node.values));
        return RegSuccess;
    });
}

// UTF-8 with one terminating zero byte, so "ab" becomes 61 62 00.
QByteArray RegistryStore::textData(const QString &text)
{
    QByteArray data = text.toUtf8();
    data.append('\0');
    return data;
}

// Each string ends in its own zero and one more zero ends the list. For example, ["a","b"] becomes
// 61 00 62 00 00, and an empty list becomes a single 00.
QByteArray RegistryStore::multiTextData(const QStringList &texts)
{
    QByteArray data;
    for (const QString &text : texts) {
        data += textData(text);
    }
    data.append('\0');
    return data;
}

QByteArray RegistryStore::dwordData(uint32_t value)
{
    return littleEndian(value, 4);
}

QByteArray RegistryStore::qwordData(uint64_t value)
{
    return littleEndian(value, 8);
}

} // namespace platform::win
