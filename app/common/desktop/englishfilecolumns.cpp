/*
 * Gives the file dialog's Size and Type columns English texts. A proxy over a QFileSystemModel
 * answers the display role for those two columns and passes every other role, column and folder
 * row to the source. Sizes use binary units with two decimals. Types come from the untranslated
 * comment in the MIME database's XML file for the type, and are cached per path in a mutable hash
 * so each file is looked up once.
 */
#include "app/common/desktop/englishfilecolumns.h"

#include <array>
#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace app::common::desktop {

namespace {

// The comment without a language in the type's own file of the shared MIME database.
QString untranslatedComment(const QString &mimeName)
{
    // Looks for mime/<type>.xml under the generic data locations; with no such file the result is
    // empty and the caller names the type by its suffix.
    QFile file(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                      QStringLiteral("mime/") + mimeName + QStringLiteral(".xml")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader xml(&file);
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("comment") &&
            !xml.attributes().hasAttribute(QStringLiteral("xml:lang")))
            return xml.readElementText().trimmed();
    }
    return QString();
}

} // namespace

QString EnglishDataSize(qint64 bytes, const QLocale &numbers)
{
    if (bytes < 1024)
        return bytes == 1 ? QStringLiteral("1 byte")
                          : numbers.toString(bytes) + QStringLiteral(" bytes");
    static const std::array<const char *, 6> units = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // A value that the two decimals would round up to 1024 is shown in the next unit.
    while (std::round(value * 100.0) >= 1024.0 * 100.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    return numbers.toString(value, 'f', 2) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString EnglishFileType(const QFileInfo &file)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    // The default type, which Qt gives to content it does not recognise, is skipped so such a file
    // is named by its suffix.
    if (!type.isDefault()) {
        const QString comment = untranslatedComment(type.name());
        if (!comment.isEmpty())
            return comment;
    }
    const QString suffix = file.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" file");
}

QVariant EnglishFileColumns::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files ||
        (index.column() != SizeColumn && index.column() != TypeColumn))
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (files->isDir(source))
        return QIdentityProxyModel::data(index, role); // no size; the type says "Folder"
    if (index.column() == SizeColumn)
        return EnglishDataSize(files->size(source));
    const QString path = files->filePath(source);
    auto known = types_.constFind(path);
    if (known == types_.constEnd())
        known = types_.insert(path, EnglishFileType(files->fileInfo(source)));
    return *known;
}

} // namespace app::common::desktop
