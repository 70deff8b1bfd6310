/*
 * Opens Qt's own file dialog for open and save from caller parameters in which the filter is a
 * NUL-separated list of description and pattern pairs. ShowOpenDialog and ShowSaveDialog fill a
 * FileDialogSetup. ConfigureFileDialog applies it, installs the English columns and sizes the
 * dialog to its texts. The dialog is then run by the runner kept in the current DesktopState, or
 * modally when none is installed. TakeDialogResult splits the chosen path back into the caller's
 * folder and file name, and leaves both untouched on cancel.
 */
#include "app/common/desktop/filedialogs.h"

#include <algorithm>

#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

#include "app/common/desktop/desktopstate.h"
#include "app/common/desktop/englishfilecolumns.h"

namespace app::common::desktop {

namespace {

FileDialogRunner &installedRunner()
{
    return DesktopState::current().fileDialogRunner;
}

// Cancel gives an empty string; on accept only the first selected file counts.
QString runModal(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    return dialog.selectedFiles().value(0);
}

QString showDialog(QWidget *owner, const FileDialogSetup &setup, QString &initDir,
                   QString &fileName)
{
    QFileDialog dialog(owner);
    ConfigureFileDialog(dialog, setup);
    const FileDialogRunner &runner = installedRunner();
    // An installed runner gets the fully configured dialog and must return the chosen path, or an
    // empty string for cancel, just as runModal does.
    const QString chosen = runner ? runner(dialog) : runModal(dialog);
    return TakeDialogResult(chosen, initDir, fileName);
}

// What both dialogs take from their caller as it stands.
FileDialogSetup callerSetup(const QString &filter, const QString &defaultExt,
                            const QString &initDir, const QString &title, const QString &fileName)
{
    FileDialogSetup setup;
    setup.filter = filter;
    setup.defaultExt = defaultExt;
    setup.initDir = initDir;
    setup.title = title;
    setup.fileName = fileName;
    return setup;
}

// Example: "*.csv; *.*;" becomes "*.csv *": "*.*" turns into "*" so files without a dot match too,
// and blank parts drop; an all-blank pattern gives "*".
QString globs(const QString &pattern)
{
    QStringList list;
    for (const QString &part : pattern.split(QLatin1Char(';'))) {
        const QString glob = part.trimmed();
        if (glob.isEmpty()) {
            continue;
        }
        list.append(glob == QLatin1String("*.*") ? QStringLiteral("*") : glob);
    }
    return list.isEmpty() ? QStringLiteral("*") : list.join(QLatin1Char(' '));
}

// The widest texts the list's columns commonly hold: a name of 32 characters, a size, a type
// and a date as the dialog writes them.
int listWidthFor(const QTreeView &view)
{
    const QFontMetrics metrics(view.font());
    // Each text gets three average characters of room; the icon, the indentation and the scroll
    // bar are counted once for the row.
    const int padding = 3 * metrics.averageCharWidth();
    const QString texts[] = {
        QString(32, QLatin1Char('x')), EnglishDataSize(1023LL * 1024 * 1024 + 1023 * 1024 * 1000),
        QStringLiteral("OpenDocument spreadsheet"),
        QLocale::system().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58)),
                                   QLocale::ShortFormat)};
    int width =
        view.iconSize().width() + view.indentation() + view.verticalScrollBar()->sizeHint().width();
    for (const QString &text : texts)
        width += metrics.horizontalAdvance(text) + padding;
    return width;
}

// Sizes the dialog for its side panel and the list's texts, within the screen's free area;
// every column then takes the width of its texts, the list scrolling sideways for a longer one.
void fitToTexts(QFileDialog &dialog)
{
    // Without any of these children the dialog keeps its own size.
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!view || !sidebar || !splitter)
        return;
    QHeaderView *header = view->header();
    // Columns fit their contents with no stretch and no eliding, so a long name widens its column
    // and the list scrolls instead of cutting the text.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setTextElideMode(Qt::ElideNone);
    sidebar->setTextElideMode(Qt::ElideNone);

    const int sidebarWidth = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() +
                             sidebar->verticalScrollBar()->sizeHint().width();
    const int listWidth = listWidthFor(*view) + 2 * view->frameWidth();
    const QMargins around = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    const int margins = around.left() + around.right() + splitter->handleWidth();
    QSize size(sidebarWidth + listWidth + margins,
               std::max(dialog.sizeHint().height(), 28 * view->fontMetrics().height()));
    // Clamped to 95% of the free screen area, then raised to the minimum size hint, which wins on
    // a small screen.
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
    // The sidebar keeps its measured width and the list takes the rest; max with 0 stops a
    // negative size when the dialog was clamped narrower than the sidebar.
    splitter->setSizes({sidebarWidth, std::max(0, dialog.width() - margins - sidebarWidth)});
}

} // namespace

QStringList ConvertFilter(const QString &filter)
{
    // The list ends at the first empty description.
    const QStringList parts = filter.split(QChar(0));
    // A trailing parenthesised group such as " (*.csv)" is dropped, and the group is rebuilt from
    // the pattern.
    static const QRegularExpression ownGlobs(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    // Example: "Data (*.txt)", NUL, "*.csv;*.txt" gives "Data (*.csv *.txt)", so the shown globs
    // always match the pattern.
    for (qsizetype i = 0; i < parts.size() && !parts[i].isEmpty(); i += 2) {
        QString description = parts[i];
        if (i + 1 >= parts.size()) {
            filters.append(description); // a description without a pattern, as it stands
            break;
        }
        description.remove(ownGlobs);
        filters.append(description.trimmed() + QStringLiteral(" (") + globs(parts[i + 1]) +
                       QLatin1Char(')'));
    }
    return filters;
}

void ConfigureFileDialog(QFileDialog &dialog, const FileDialogSetup &setup)
{
    // Qt's own dialog, whose every label is English: its list is made to match and sized to
    // show its texts whole.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The check keeps a single proxy when a dialog is configured twice; the dialog, as the proxy's
    // parent, deletes it.
    if (!qobject_cast<EnglishFileColumns *>(dialog.proxyModel()))
        dialog.setProxyModel(new EnglishFileColumns(&dialog));
    dialog.setViewMode(QFileDialog::Detail);
    fitToTexts(dialog);
    if (!setup.title.isEmpty()) {
        dialog.setWindowTitle(setup.title);
    }
    dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only an open dialog can demand an existing file; a save dialog accepts any name.
    dialog.setFileMode(!setup.save && setup.mustExist ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, setup.save && !setup.overwritePrompt);
    const QStringList filters = ConvertFilter(setup.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    QString ext = setup.defaultExt.trimmed();
    // "csv", ".csv" and "..csv" all become "csv".
    while (ext.startsWith(QLatin1Char('.'))) {
        ext.remove(0, 1);
    }
    dialog.setDefaultSuffix(ext);
    if (!setup.initDir.isEmpty()) {
        dialog.setDirectory(setup.initDir);
    }
    if (!setup.fileName.isEmpty()) {
        dialog.selectFile(setup.fileName);
    }
}

QString TakeDialogResult(const QString &chosenPath, QString &initDir, QString &fileName)
{
    if (chosenPath.isEmpty()) {
        return QString();
    }
    // Example: "/data/run1.csv" gives initDir "/data" and fileName "run1.csv"; with no slash,
    // initDir becomes empty and fileName takes the whole path.
    const qsizetype slash = chosenPath.lastIndexOf(QLatin1Char('/'));
    initDir = slash < 0 ? QString() : chosenPath.left(slash);
    fileName = chosenPath.mid(slash + 1);
    return chosenPath;
}

FileDialogRunner setFileDialogRunner(FileDialogRunner runner)
{
    // The old runner is returned so the caller can put it back.
    FileDialogRunner previous = std::move(installedRunner());
    installedRunner() = std::move(runner);
    return previous;
}

QString ShowOpenDialog(QWidget *owner, const QString &filter, const QString &defaultExt,
                       QString &initDir, const QString &title, QString &fileName, bool mustExist)
{
    FileDialogSetup setup = callerSetup(filter, defaultExt, initDir, title, fileName);
    setup.mustExist = mustExist;
    return showDialog(owner, setup, initDir, fileName);
}

QString ShowSaveDialog(QWidget *owner, const QString &filter, const QString &defaultExt,
                       QString &initDir, const QString &title, QString &fileName,
                       bool overwritePrompt)
{
    FileDialogSetup setup = callerSetup(filter, defaultExt, initDir, title, fileName);
    setup.save = true;
    setup.overwritePrompt = overwritePrompt;
    return showDialog(owner, setup, initDir, fileName);
}

} // namespace app::common::desktop
