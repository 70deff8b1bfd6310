#ifndef APP_COMMON_DESKTOP_ENGLISHFILECOLUMNS_H
#define APP_COMMON_DESKTOP_ENGLISHFILECOLUMNS_H

#include <QHash>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QString>

class QFileInfo;

namespace app::common::desktop {

// A file size in English units ("448 bytes", "1.46 KiB" with the numbers' locale's decimal
// sign), as the file dialog's own texts are English whatever the user's language.
QString EnglishDataSize(qint64 bytes, const QLocale &numbers = QLocale::system());

// The English name of a file's type ("CSV document"), from the shared MIME database's own
// comment for it; a type the database does not describe is named by its suffix ("HCF file").
QString EnglishFileType(const QFileInfo &file);

// The file dialog's list with the Size and Type columns in English: the file-system model
// names them in the user's language while every label of the dialog is English.
class EnglishFileColumns : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override;

    static constexpr int SizeColumn = 1;
    static constexpr int TypeColumn = 2;

private:
    mutable QHash<QString, QString> types_; // file path to its type, read once
};

} // namespace app::common::desktop

#endif
