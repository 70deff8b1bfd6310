// The manuals as the user gets them: typeset PDFs in the program folder whose every quoted
// caption and message is a text of the program, with a section for every page of the page bar.
// The manuals put each caption and message they name in curly double quotes.

#include <memory>
#include <set>
#include <utility>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextDocumentFragment>

#include <gmock/gmock.h>

#include "app/shell/device.h"
#include "app/shell/devicecontrol.h"
#include "app/shell/programcontext.h"

namespace {

const char *const StandardManual = "PLMUSB Standard Manual.pdf";
const char *const AdvancedManual = "PLMUSB Advanced Manual.pdf";

QString programFile(const char *name)
{
    return QStringLiteral(HXR_PROGRAM_DIR "/") + QString::fromUtf8(name);
}

// The text of a typeset PDF, as a reader's copy and paste would give it.
QString typesetText(const QString &pdf)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-nopgbrk"), pdf,
                   QStringLiteral("-")});
    if (!extract.waitForFinished(60000) || extract.exitCode() != 0)
        return QString();
    // Ligatures ("fi" typeset as one glyph) back to their letters, and without the page numbers
    // at the pages' feet, which fall into a sentence that runs on to the next page.
    static const QRegularExpression pageNumber(QStringLiteral(R"(^\d+ / \d+$)"),
                                               QRegularExpression::MultilineOption);
    return QString::fromUtf8(extract.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .remove(pageNumber);
}

QString unescape(const QString &literal)
{
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != QLatin1Char('\\') || i + 1 == literal.size()) {
            text += literal[i];
            continue;
        }
        const QChar next = literal[++i];
        text +=
            next == QLatin1Char('n') || next == QLatin1Char('r') ? QChar(QLatin1Char('\n')) : next;
    }
    return text;
}

// Each text as the user sees it: "&&" is an ampersand, a single "&" marks a key; a "*" parts a
// tip's title from its body, a line break the lines of a message, a "|" the items of a list.
void addShownForms(const QString &literal, std::set<QString> &texts)
{
    QString shown = literal;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    texts.insert(shown.simplified());
    for (const QString &part : shown.split(QRegularExpression(QStringLiteral("[*\n|]+")))) {
        const QString trimmed = part.simplified();
        texts.insert(trimmed);
        if (trimmed.endsWith(QLatin1Char(':')))
            texts.insert(trimmed.chopped(1));
    }
}

// Every string literal of the program's sources (adjacent literals joined), in the forms the
// user sees: the one table of the program's captions and messages, read where they live.
std::set<QString> programTexts()
{
    static const QRegularExpression literals(
        QStringLiteral(R"re(("(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*))re"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    std::set<QString> texts;
    for (const char *folder : {"app", "driver", "updater", "platform"}) {
        QDirIterator files(QStringLiteral(HXR_SOURCE_DIR "/") + QLatin1String(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (auto match = literals.globalMatch(source); match.hasNext();) {
                QString joined;
                for (auto p = piece.globalMatch(match.next().captured(1)); p.hasNext();)
                    joined += p.next().captured(1);
                addShownForms(unescape(joined), texts);
            }
        }
    }
    return texts;
}

// A program text matches a quote when it is the quote, "%1" and the like standing for any text.
// A text that is little more than its placeholders ("%1", "%1: %2") would match any quote: such
// texts are no captions and match none.
bool isProgramText(const QString &quote, const std::set<QString> &texts)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(%\d)"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3}"));
    if (texts.count(quote))
        return true;
    for (const QString &text : texts) {
        if (!text.contains(placeholder) || !QString(text).remove(placeholder).contains(word))
            continue;
        QString pattern = QRegularExpression::escape(text);
        pattern.replace(QRegularExpression(QStringLiteral(R"(\\%\d)")), QStringLiteral(".+"));
        if (QRegularExpression(QRegularExpression::anchoredPattern(pattern))
                .match(quote)
                .hasMatch())
            return true;
    }
    return false;
}

// The quotes of a manual's text that are no text of the program.
QStringList unknownQuotes(const QString &manualText, const std::set<QString> &texts)
{
    static const QRegularExpression quoted(QStringLiteral("\u201C([^\u201D]*)\u201D"));
    // The typesetter may break a line after the slash of a path: that break is no space.
    static const QRegularExpression brokenPath(QStringLiteral("/[ \\t]*\\n\\s*"));
    const QString joined = QString(manualText).replace(brokenPath, QStringLiteral("/"));
    QStringList unknown;
    for (auto match = quoted.globalMatch(joined.simplified()); match.hasNext();) {
        const QString quote = match.next().captured(1).simplified();
        if (!isProgramText(quote, texts))
            unknown << quote;
    }
    return unknown;
}

// Quotes in the manual's own text, to check that there is something to check.
int quoteCount(const QString &manualText)
{
    return static_cast<int>(manualText.count(QChar(0x201C)));
}

// The pages (by their button's title) that have no section headed "<number> <title> page".
QStringList pagesWithoutSection(const QString &manualText, const QStringList &titles)
{
    QStringList missing;
    for (const QString &title : titles) {
        const QRegularExpression heading(
            QStringLiteral(R"(^\d+(\.\d+)*\s+%1 page$)").arg(QRegularExpression::escape(title)),
            QRegularExpression::MultilineOption);
        if (!heading.match(manualText).hasMatch())
            missing << title;
    }
    return missing;
}

// The titles of the page bar's buttons, as its tips show them, of every page set.
QStringList pageTitles(bool factoryPages)
{
    app::shell::ProgramContext context;
    app::shell::BuildDeviceList(factoryPages);
    std::set<QString> seen;
    QStringList titles;
    for (const QString &set : {app::shell::HomeSetKey, app::shell::ModuleSetKey}) {
        app::shell::SelectDevice(set);
        const app::shell::Device *device = app::shell::CurrentDevice();
        for (int i = 1; i <= device->ButtonCount(); ++i) {
            QString title = device->ButtonToolTip(i).section(QLatin1Char('*'), 0, 0);
            title.replace(QStringLiteral("&&"), QStringLiteral("&"));
            if (seen.insert(title).second)
                titles << title;
        }
    }
    app::shell::ClearDevices();
    return titles;
}

class ManualTest : public ::testing::TestWithParam<const char *>
{};

TEST_P(ManualTest, IsATypesetPdfInTheProgramFolder)
{
    QFile manual(programFile(GetParam()));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << qPrintable(manual.fileName());
    const QByteArray pdf = manual.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/Type /Page")); // at least one page
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_LE(pdf.size(), 5 * 1024 * 1024);
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595")); // A4
    EXPECT_TRUE(pdf.contains("/FontFile2"));         // the fonts travel with the file
    // The contents list jumps to the chapters.
    EXPECT_TRUE(pdf.contains("/Dest ["));
    EXPECT_FALSE(pdf.contains("/URI (#"));
}

TEST_P(ManualTest, QuotesOnlyTheProgramsOwnCaptionsAndMessages)
{
    const QString text = typesetText(programFile(GetParam()));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read " << GetParam();
    EXPECT_GE(quoteCount(text), 10); // the extraction found the quotes
    const QStringList unknown = unknownQuotes(text, programTexts());
    EXPECT_TRUE(unknown.isEmpty())
        << "not texts of the program: " << qPrintable(unknown.join(" | "));
}

INSTANTIATE_TEST_SUITE_P(Manuals, ManualTest, ::testing::Values(StandardManual, AdvancedManual));

// Text compared as words, without the hyphens a line break may drop.
QString comparable(const QString &text)
{
    return QString(text)
        .normalized(QString::NormalizationForm_KC)
        .remove(QLatin1Char('-'))
        .simplified();
}

// The start and the end of each paragraph and list item of a manual's source.
QStringList paragraphEnds(const QString &htmlFile)
{
    QFile file(htmlFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression paragraph(
        QStringLiteral(R"(<(?:p|li)\b[^>]*>(.*?)(?=</?(?:p|li|ul|ol|h\d|body)\b))"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList ends;
    const QString html = QString::fromUtf8(file.readAll());
    for (auto match = paragraph.globalMatch(html); match.hasNext();) {
        const QStringList words =
            comparable(QTextDocumentFragment::fromHtml(match.next().captured(1)).toPlainText())
                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 4)
            continue;
        ends << words.mid(0, 4).join(QLatin1Char(' '))
             << words.mid(words.size() - 4).join(QLatin1Char(' '));
    }
    return ends;
}

// Typesetting loses nothing: every paragraph of the source is in the manual, whole.
TEST(ManualText, HoldsEveryParagraphOfItsSource)
{
    const std::pair<const char *, const char *> manuals[] = {{StandardManual, "standard.html"},
                                                             {AdvancedManual, "advanced.html"}};
    for (const auto &[pdf, source] : manuals) {
        const QString text = comparable(typesetText(programFile(pdf)));
        const QStringList ends = paragraphEnds(
            QStringLiteral(HXR_SOURCE_DIR "/resources/manuals/") + QLatin1String(source));
        EXPECT_GT(ends.size(), 40) << source;
        QStringList lost;
        for (const QString &end : ends)
            if (!text.contains(end))
                lost << end;
        EXPECT_TRUE(lost.isEmpty()) << pdf << " lacks: " << qPrintable(lost.join(" | "));
    }
}

TEST(ManualPages, EveryPageOfThePageBarHasItsSection)
{
    const QStringList everyday = pageTitles(false);
    ASSERT_TRUE(everyday.contains(QStringLiteral("Save & Restore")));
    const QStringList missing =
        pagesWithoutSection(typesetText(programFile(StandardManual)), everyday);
    EXPECT_TRUE(missing.isEmpty())
        << "pages without a section: " << qPrintable(missing.join(" | "));

    QStringList factoryOnly = pageTitles(true);
    for (const QString &title : everyday)
        factoryOnly.removeAll(title);
    ASSERT_EQ(factoryOnly.join(" | ").toStdString(), "Factory Only");
    EXPECT_TRUE(
        pagesWithoutSection(typesetText(programFile(AdvancedManual)), factoryOnly).isEmpty());
}

// The checks themselves catch a quote the program does not have and a page without a section.
TEST(ManualChecks, FindAForeignQuoteAndAMissingSection)
{
    std::set<QString> texts;
    addShownForms(QStringLiteral("Save && Restore*This allows saving."), texts);
    addShownForms(QStringLiteral("Copy Chart &Image"), texts);
    addShownForms(QStringLiteral("Found %1Hz"), texts);
    addShownForms(QStringLiteral("%1: %2"), texts);
    addShownForms(QStringLiteral("There has been a problem!\r\nThe values may be zero."), texts);
    const QString manual = QStringLiteral(
        "2.1  Save & Restore page\n"
        "Click \u201CSave & Restore\u201D, then \u201CCopy Chart Image\u201D; it says \u201CFound "
        "12.5Hz\u201D and \u201CThe values\nmay be zero.\u201D but never \u201CSave Now\u201D.\n");
    EXPECT_EQ(unknownQuotes(manual, texts).join(" | ").toStdString(), "Save Now");
    EXPECT_EQ(
        pagesWithoutSection(manual, {QStringLiteral("Save & Restore"), QStringLiteral("Lock")})
            .join(" | ")
            .toStdString(),
        "Lock");
}

} // namespace
