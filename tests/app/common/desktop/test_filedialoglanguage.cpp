// The file dialog for a French user: its labels are Qt's English ones, so its list must be
// English too, and at every scale each name, size, type and date shows whole.
#include "app/common/desktop/englishfilecolumns.h"
#include "app/common/desktop/filedialogs.h"

#include <cstdlib>
#include <limits>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtGui/private/qhighdpiscaling_p.h>

#include <gtest/gtest.h>

namespace {

// Before the application object reads them: a French user on a large screen.
const bool frenchUser = [] {
    // The lambda runs while statics are set up, before main builds the QApplication, so Qt and the
    // C library read these values at start-up. The last argument 1 overwrites whatever the
    // runner's environment already holds.
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    setenv("LANGUAGE", "fr", 1);
    // The offscreen platform gets its screen from a configuration file. The path is joined at
    // compile time from the HXR_SOURCE_DIR literal.
    setenv("QT_QPA_PLATFORM",
           "offscreen:configfile=" HXR_SOURCE_DIR "/tests/support/offscreen-2560x1600.json", 1);
    return true;
}();

void writeFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    // An ASSERT in a void helper returns only from writeFile. The calling test keeps running and
    // finds the file missing or short later.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds exactly bytes bytes, so its size column has a known text: 448 gives "448
    // bytes".
    file.write(QByteArray(bytes, 'a'));
}

// The texts of every row of the list, with each cell's place.
struct Row
{
    // Index 0 is the name, 1 the size, 2 the type and 3 the date.
    QString cells[4];
    QRect places[4];
};

// Walks the children of the view's root index, which is the folder on show rather than the model's
// top level. Places are visualRect results in viewport coordinates.
std::vector<Row> rowsOf(const QTreeView &view)
{
    std::vector<Row> rows;
    const QModelIndex root = view.rootIndex();
    for (int r = 0; r < view.model()->rowCount(root); ++r) {
        Row row;
        for (int c = 0; c < 4; ++c) {
            const QModelIndex cell = view.model()->index(r, c, root);
            row.cells[c] = cell.data().toString();
            row.places[c] = view.visualRect(cell);
        }
        rows.push_back(row);
    }
    return rows;
}

// Waits until the list shows count entries with every file's size read.
bool waitForList(const QTreeView &view, int count)
{
    // The file system model fills in asynchronously, so the list is polled. Each turn runs events
    // for up to 50 ms and then re-reads every row, for at most 10 seconds.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        const std::vector<Row> rows = rowsOf(view);
        if (static_cast<int>(rows.size()) == count &&
            std::all_of(rows.begin(), rows.end(), [](const Row &row) {
                // A row counts as read once both its type and date cells hold text.
                return !row.cells[2].isEmpty() && !row.cells[3].isEmpty();
            }))
            return true;
    }
    return false;
}

class FrenchFileDialog : public testing::TestWithParam<double>
{
protected:
    // A private Qt call that scales every window by the test's parameter. TearDown puts it back to
    // 1.0 so later tests start unscaled.
    void SetUp() override { QHighDpiScaling::setGlobalFactor(GetParam()); }
    void TearDown() override { QHighDpiScaling::setGlobalFactor(1.0); }
};

TEST_P(FrenchFileDialog, WritesSizesAndTypesInEnglishAndShowsEveryTextWhole)
{
    // Stops at once if the environment set before start-up did not make the system locale French.
    ASSERT_EQ(QLocale::system().language(), QLocale::French);
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("mesures.csv")), 448);
    // 1500 bytes is 1500 / 1024 = 1.4648 KiB, which shows as "1,46 KiB" with the French decimal
    // comma.
    writeFile(folder.filePath(QStringLiteral("configuration de la balance du quai 3.hcf")), 1500);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Archives")));

    QFileDialog dialog;
    app::common::desktop::FileDialogSetup setup;
    // The filter is built as a description, a NUL, a pattern, then two closing NULs.
    setup.filter =
        QStringLiteral("All Files (*.*)") + QChar(0) + QStringLiteral("*.*") + QChar(0) + QChar(0);
    setup.initDir = folder.path();
    setup.title = QStringLiteral("Restore Configuration");
    app::common::desktop::ConfigureFileDialog(dialog, setup);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(view);
    // Three entries: the two files written above and the Archives folder.
    ASSERT_TRUE(waitForList(*view, 3));
    // One more pass lets work queued by the last rows, such as column resizing, finish before
    // anything is measured.
    QApplication::processEvents();
    // Set HXR_SHOT_DIR to keep a picture per scale, for example filedialog-fr-scale2.png.
    if (const char *shots = std::getenv("HXR_SHOT_DIR")) // to look at
        dialog.grab().save(QStringLiteral("%1/filedialog-fr-scale%2.png")
                               .arg(QString::fromLocal8Bit(shots))
                               .arg(GetParam()));

    // Rows are looked up by name, so the checks do not depend on the list's sort order. An absent
    // name yields an empty Row, which fails the checks below instead of crashing.
    std::map<QString, Row> byName;
    for (const Row &row : rowsOf(*view))
        byName[row.cells[0]] = row;
    EXPECT_EQ(byName[QStringLiteral("mesures.csv")].cells[1].toStdString(), "448 bytes");
    EXPECT_EQ(byName[QStringLiteral("mesures.csv")].cells[2].toStdString(), "CSV document");
    EXPECT_EQ(
        byName[QStringLiteral("configuration de la balance du quai 3.hcf")].cells[1].toStdString(),
        "1,46 KiB");
    EXPECT_EQ(byName[QStringLiteral("Archives")].cells[2].toStdString(), "Folder");

    // Every text within its cell, and every cell within the list's visible width.
    const QFontMetrics metrics(view->font());
    const int viewWidth = view->viewport()->width();
    for (const auto &[name, row] : byName) {
        for (int c = 0; c < 4; ++c) {
            // The name cell also holds the file icon, so its width must cover the text plus the
            // icon's width.
            const int icon = c == 0 ? view->iconSize().width() : 0;
            EXPECT_GE(row.places[c].width(), metrics.horizontalAdvance(row.cells[c]) + icon)
                << "column " << c << " cuts \"" << row.cells[c].toStdString() << '"';
            EXPECT_LE(row.places[c].right(), viewWidth)
                << "column " << c << " of " << name.toStdString() << " lies outside the list";
        }
    }
    auto *sidebar = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    ASSERT_TRUE(sidebar);
    for (int r = 0; r < sidebar->model()->rowCount(); ++r) {
        const QModelIndex place = sidebar->model()->index(r, 0);
        const QRect rect = sidebar->visualRect(place);
        EXPECT_GE(rect.width(),
                  metrics.horizontalAdvance(place.data().toString()) + sidebar->iconSize().width())
            << "side panel cuts \"" << place.data().toString().toStdString() << '"';
        EXPECT_LE(rect.right(), sidebar->viewport()->width());
    }
    EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
}

INSTANTIATE_TEST_SUITE_P(Scales, FrenchFileDialog, testing::Values(1.0, 2.0));

TEST(EnglishDataSize, StepsUpInUnitsOf1024WithTheNumbersLocaleDecimalSign)
{
    const QLocale french(QLocale::French, QLocale::France);
    // 1023 stays in bytes. 1048575 is 1023.999 KiB, which at two decimals would round to 1024.00,
    // so it is expected as 1.00 MiB. The largest qint64, 2^63 − 1, is just under 8 EiB and rounds
    // to 8.00.
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1.00 KiB"},
        {1024 * 1024 - 1, "1.00 MiB"},
        {1024 * 1024, "1.00 MiB"},
        {3LL * 1024 * 1024 * 1024 / 2, "1.50 GiB"},
        {std::numeric_limits<qint64>::max(), "8.00 EiB"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(app::common::desktop::EnglishDataSize(bytes, QLocale::c()).toStdString(), text)
            << bytes;
    // 1536 / 1024 = 1.5, written with the decimal sign of the locale passed in.
    EXPECT_EQ(app::common::desktop::EnglishDataSize(1536, french).toStdString(), "1,50 KiB");
}

} // namespace
