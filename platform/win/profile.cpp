/*
 * Reads and writes INI-style profile files. Their bytes are decoded as UTF-8 or UTF-16 with a
 * byte-order mark, plain UTF-8, or CP1252 as a fallback, kept as a list of lines, and written back
 * in the same encoding when the text survives it. Section and key names are trimmed and matched
 * case-insensitively, and the first match wins. The two write functions edit one value through
 * locate and setValue and leave other lines as they are. ParsedProfile instead parses a file once
 * into a case-folded string store with hash-sorted sections and keys; getPrivateProfileString
 * builds one for a single lookup.
 */
#include "platform/win/profile.h"

#include <algorithm>
#include <optional>

#include <QByteArray>
#include <QHashFunctions>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include "platform/vb/cp1252.h"
#include "platform/win/wholefilereader.h"
#include "platform/win/wholefilewriter.h"

namespace platform::win {

namespace {

// Remembered from reading, so that the file is written back the same way.
enum class Encoding { Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom, Cp1252 };

struct ProfileText
{
    QStringList lines;
    Encoding encoding = Encoding::Utf8;
};

const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QByteArray Utf16LeBom("\xFF\xFE");
const QByteArray Utf16BeBom("\xFE\xFF");

// A byte-order mark decides first; otherwise the bytes are UTF-8 if they decode without error, and
// CP1252 if not. encoding is set on every path.
QString decode(const QByteArray &bytes, Encoding &encoding)
{
    if (bytes.startsWith(Utf8Bom)) {
        encoding = Encoding::Utf8Bom;
        return QString::fromUtf8(bytes.mid(Utf8Bom.size()));
    }
    if (bytes.startsWith(Utf16LeBom)) {
        encoding = Encoding::Utf16LeBom;
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes.mid(Utf16LeBom.size()));
    }
    if (bytes.startsWith(Utf16BeBom)) {
        encoding = Encoding::Utf16BeBom;
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder(bytes.mid(Utf16BeBom.size()));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    // A single invalid UTF-8 sequence anywhere sends the whole file to CP1252; for example, a lone
    // 0xE9 byte.
    if (!utf8.hasError()) {
        encoding = Encoding::Utf8;
        return text;
    }
    encoding = Encoding::Cp1252;
    return vb::fromCp1252(bytes);
}

QByteArray encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Cp1252:
        // Text with characters that CP1252 cannot hold goes out as UTF-8 rather than losing them.
        if (vb::fitsCp1252(text)) {
            return vb::toCp1252(text);
        }
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return Utf8Bom + text.toUtf8();
    case Encoding::Utf16LeBom: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return Utf16LeBom + QByteArray(encoder(text));
    }
    case Encoding::Utf16BeBom: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        return Utf16BeBom + QByteArray(encoder(text));
    }
    // Plain UTF-8 falls through to the shared return below.
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

// The bytes for the text, read back as the same text. A legacy file is told from UTF-8 by its
// bytes, so a write that removes its last non-UTF-8 byte would change how every other line
// reads: such a file is written as UTF-8 instead (with a byte-order mark as the last resort,
// for a text that would still read otherwise).
QByteArray encodeReadingBack(const QString &text, Encoding encoding)
{
    // Each candidate's bytes are decoded again and kept only if they read back as the same text.
    // For example, the text "Ã©" in CP1252 gives bytes that read as UTF-8 "é", so it is written as
    // UTF-8 instead.
    for (const Encoding candidate : {encoding, Encoding::Utf8}) {
        QByteArray bytes = encode(text, candidate);
        Encoding seen = candidate;
        if (decode(bytes, seen) == text) {
            return bytes;
        }
    }
    // For example, a text that itself begins with U+FEFF, whose plain UTF-8 bytes would be read as
    // a byte-order mark and lose it.
    return encode(text, Encoding::Utf8Bom);
}

ProfileText parse(const QByteArray &bytes)
{
    ProfileText profile;
    QString text = decode(bytes, profile.encoding);
    // CRLF is replaced first, so a CRLF pair becomes one break rather than two; lone CRs then
    // become breaks too.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    profile.lines = text.split(QLatin1Char('\n'));
    // So "a\r\nb\r\n" gives two lines, not three, and an empty file gives no lines at all.
    if (!profile.lines.isEmpty() && profile.lines.last().isEmpty()) {
        profile.lines.removeLast(); // the final line break
    }
    return profile;
}

// The file's lines; an empty text for a missing file; nothing when the file cannot be read.
std::optional<ProfileText> load(const QString &fileName, QString *cause = nullptr)
{
    QByteArray bytes;
    switch (readWholeFile(fileName, bytes, cause)) {
    case FileRead::Missing:
        return ProfileText{};
    case FileRead::Failed:
        return std::nullopt;
    case FileRead::Read:
        break;
    }
    return parse(bytes);
}

// Every line, the last included, ends in CRLF, whatever line breaks the file had.
QByteArray bytesOf(const ProfileText &profile)
{
    QString text;
    for (const QString &line : profile.lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return encodeReadingBack(text, profile.encoding);
}

bool save(const QString &fileName, const ProfileText &profile, QString *cause)
{
    // The writer refuses a file the user may not write, as writing into it would.
    return WholeFileWriter::writeFile(fileName, bytesOf(profile), cause);
}

// The name of a section header line.
std::optional<QString> sectionOf(const QString &line)
{
    // A line is a header if it starts with '[' after trimming. A missing ']' takes the rest of the
    // line, so "[ Ports " gives "Ports"; anything after ']' is ignored.
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('['))) {
        return std::nullopt;
    }
    qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0) {
        close = trimmed.size();
    }
    return trimmed.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line (section headers are not keys).
std::optional<QString> keyOf(const QString &line)
{
    // The key is everything before the first '=', trimmed, so "a=b=c" has key "a" and "=x" has an
    // empty key. A line with no '=' is neither a key nor a header.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || line.trimmed().startsWith(QLatin1Char('['))) {
        return std::nullopt;
    }
    return line.left(equals).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Location
{
    qsizetype section = -1;    // line of the first matching section header
    qsizetype sectionEnd = -1; // one past its last non-blank line
    qsizetype key = -1;        // line of the first matching key in it
};

// Scans to the first header with the section's name, then stops at the next header of any name, so
// only the first of duplicate sections is searched. sectionEnd trails the last non-blank line, so
// a new key goes in before any blank lines that separate the section from the next one.
Location locate(const QStringList &lines, const QString &section, const QString &key)
{
    Location at;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionOf(lines[i])) {
            if (at.section >= 0) {
                break;
            }
            if (sameName(*name, section)) {
                at.section = i;
                at.sectionEnd = i + 1;
            }
            continue;
        }
        if (at.section < 0) {
            continue;
        }
        if (!lines[i].trimmed().isEmpty()) {
            at.sectionEnd = i + 1;
        }
        if (at.key < 0) {
            if (const auto name = keyOf(lines[i]); name && sameName(*name, key)) {
                at.key = i;
            }
        }
    }
    return at;
}

QString unquoted(const QString &value)
{
    // Strips one pair of matching quotes: ' "a b" ' gives a b, while "a' is kept as it is.
    const QString trimmed = value.trimmed();
    if (trimmed.size() >= 2 && trimmed.front() == trimmed.back() &&
        (trimmed.front() == QLatin1Char('"') || trimmed.front() == QLatin1Char('\''))) {
        return trimmed.mid(1, trimmed.size() - 2);
    }
    return trimmed;
}

// Cuts the text to at most size - 1 characters without splitting a surrogate pair.
int copyCut(const QString &text, QString &result, int size)
{
    // One place is kept free, so size 5 keeps at most 4 characters and a size of 0 or less keeps
    // none.
    qsizetype length = size > 0 ? std::min<qsizetype>(text.size(), size - 1) : 0;
    // For example, size 3 on "a" followed by an emoji (3 UTF-16 units) keeps only "a" and returns
    // 1, rather than half of the pair.
    if (length > 0 && length < text.size() && text[length - 1].isHighSurrogate()) {
        --length;
    }
    result = text.left(length);
    return static_cast<int>(length);
}

bool breaksLines(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool acceptsNames(const QString &section, const QString &key, const QString &value)
{
    // Refuses names that would not read back as the same section and key: an empty key, a key
    // containing '=' or starting with '[', a section containing ']', and any line break in the
    // section, key or value.
    return !key.isEmpty() && !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char('[')) &&
           !section.contains(QLatin1Char(']')) && !breaksLines(section) && !breaksLines(key) &&
           !breaksLines(value);
}

void setValue(ProfileText &profile, const QString &sectionName, const QString &keyName,
              const QString &value)
{
    QStringList &lines = profile.lines;
    const Location at = locate(lines, sectionName, keyName);
    // An existing key keeps its written name, trimmed, and everything after its old '=' is
    // replaced by the new value.
    if (at.key >= 0) {
        const QString &line = lines[at.key];
        lines[at.key] =
            line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
    } else if (at.section >= 0) {
        // A missing key in an existing section goes right after the section's last non-blank line.
        lines.insert(at.sectionEnd, keyName + QLatin1Char('=') + value);
    } else {
        // A missing section is appended at the end of the file, together with the key.
        lines.append(QLatin1Char('[') + sectionName + QLatin1Char(']'));
        lines.append(keyName + QLatin1Char('=') + value);
    }
}

// Orders names by their hashes, for searches by a hash alone.
struct HashOrder
{
    // The size_t overload lets equal_range compare entries against a bare hash on either side.
    static size_t hashOf(size_t hash) { return hash; }
    template <typename Entry>
    static size_t hashOf(const Entry &entry)
    {
        return entry.name.hash;
    }
    template <typename A, typename B>
    bool operator()(const A &a, const B &b) const
    {
        return hashOf(a) < hashOf(b);
    }
};

} // namespace

int getPrivateProfileString(const QString &section, const QString &key, const QString &defaultValue,
                            QString &result, int size, const QString &fileName)
{
    // The whole file is parsed for this one lookup; a missing or unreadable file yields the
    // default.
    return ParsedProfile(fileName).getString(section, key, defaultValue, result, size);
}

ParsedProfile::ParsedProfile(const QString &fileName)
{
    const std::optional<ProfileText> profile = load(fileName);
    // An unreadable file leaves the tables empty, so every lookup falls back to the default.
    if (!profile) {
        return;
    }
    // Every section and key line is kept; a lookup takes the first of equal names, so a later
    // section or key of the same name is never found, as if it were not there.
    for (const QString &line : profile->lines) {
        if (const auto name = sectionOf(line)) {
            if (!sections_.empty()) {
                // Each section holds the half-open key range [firstKey, endKey); each new header
                // closes the previous section's range.
                sections_.back().endKey = keys_.size();
            }
            sections_.push_back({store(*name), keys_.size(), keys_.size()});
            continue;
        }
        if (sections_.empty()) {
            continue; // keys before the first section belong to none
        }
        if (const auto name = keyOf(line)) {
            Key entry;
            entry.name = store(*name);
            // The value is everything after the first '=', trimmed and unquoted, and it is stored
            // in store_ next to the names.
            const QString value = unquoted(line.mid(line.indexOf(QLatin1Char('=')) + 1));
            entry.valueAt = store_.size();
            entry.valueLength = value.size();
            store_ += value;
            keys_.push_back(entry);
        }
    }
    if (!sections_.empty()) {
        sections_.back().endKey = keys_.size();
    }
    // Stable, so that names of equal hashes keep their file order.
    for (const Section &section : sections_) {
        // Keys are sorted only within their section's range, so the ranges stay valid and find can
        // binary-search each one by hash.
        std::stable_sort(keys_.begin() + static_cast<std::ptrdiff_t>(section.firstKey),
                         keys_.begin() + static_cast<std::ptrdiff_t>(section.endKey), HashOrder{});
    }
    // Sections are sorted last; each carries its own key range, so moving them does not disturb
    // the keys.
    std::stable_sort(sections_.begin(), sections_.end(), HashOrder{});
}

int ParsedProfile::getString(const QString &section, const QString &key,
                             const QString &defaultValue, QString &result, int size) const
{
    // Both names are trimmed, as the write side trims them.
    if (const std::optional<QStringView> value = find(section.trimmed(), key.trimmed())) {
        return copyCut(value->toString(), result, size);
    }
    QString fallback = defaultValue;
    // Only trailing spaces are removed from the default, not leading spaces or other whitespace;
    // for example, "abc  " gives "abc".
    while (!fallback.isEmpty() && fallback.back() == QLatin1Char(' ')) {
        fallback.chop(1);
    }
    return copyCut(fallback, result, size);
}

// Names are stored folded, so that equal folded texts are the names that match
// case-insensitively.
ParsedProfile::Name ParsedProfile::store(const QString &name)
{
    const QString folded = name.toCaseFolded();
    // The hash is taken of the folded text, so names that match ignoring case hash alike.
    const Name stored{qHash(folded), store_.size(), folded.size()};
    store_ += folded;
    return stored;
}

QStringView ParsedProfile::text(qsizetype at, qsizetype length) const
{
    // The view points into store_, which is only appended to during construction.
    return QStringView(store_).mid(at, length);
}

std::optional<QStringView> ParsedProfile::find(const QString &section, const QString &key) const
{
    const QString sectionName = section.toCaseFolded();
    const auto [first, last] =
        std::equal_range(sections_.begin(), sections_.end(), qHash(sectionName), HashOrder{});
    const auto found = std::find_if(first, last, [&](const Section &candidate) {
        return text(candidate.name.at, candidate.name.length) == sectionName;
    });
    if (found == last) {
        return std::nullopt;
    }
    const QString keyName = key.toCaseFolded();
    const auto keysBegin = keys_.begin() + static_cast<std::ptrdiff_t>(found->firstKey);
    const auto keysEnd = keys_.begin() + static_cast<std::ptrdiff_t>(found->endKey);
    // The same two-step search, limited to the found section's key range.
    const auto [from, to] = std::equal_range(keysBegin, keysEnd, qHash(keyName), HashOrder{});
    const auto entry = std::find_if(from, to, [&](const Key &candidate) {
        return text(candidate.name.at, candidate.name.length) == keyName;
    });
    if (entry == to) {
        return std::nullopt;
    }
    return text(entry->valueAt, entry->valueLength);
}

bool writePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &fileName, QString *cause)
{
    // cause is cleared, so that a refused name returns false with an empty cause.
    if (cause) {
        cause->clear();
    }
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // Refused names leave the file untouched.
    if (!acceptsNames(sectionName, keyName, value)) {
        return false;
    }
    // A missing file loads as empty text, so the write creates it with just this section and key.
    std::optional<ProfileText> profile = load(fileName, cause);
    if (!profile) {
        return false;
    }
    setValue(*profile, sectionName, keyName, value);
    return save(fileName, *profile, cause);
}

bool writeProfileString(QByteArray &bytes, const QString &section, const QString &key,
                        const QString &value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (!acceptsNames(sectionName, keyName, value)) {
        return false;
    }
    // Works on bytes in memory instead of a file; the encoding detected from them is used again
    // for the result.
    ProfileText profile = parse(bytes);
    setValue(profile, sectionName, keyName, value);
    bytes = bytesOf(profile);
    return true;
}

} // namespace platform::win
