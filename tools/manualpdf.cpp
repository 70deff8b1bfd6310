// Typesets a manual written in simple HTML as an A4 PDF for the program folder.
//   hxr-manualpdf <manual.html> <picture folder> <manual.pdf>
// The chapters (h2) and sections (h3) are numbered, "<!-- contents -->" becomes a contents list
// whose entries link to them, each page gets its number at the foot, and every <img src="NAME">
// is the picture NAME of the picture folder (a missing one fails the run: a manual never goes
// out without its pictures).

#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

namespace {

constexpr double MarginMm = 20.0;
constexpr int Resolution = 1200;      // the PDF's units a inch
constexpr double DocumentDpi = 96.0;  // the layout's pixels a inch, as a screen's
constexpr double FooterPixels = 24.0; // the page number's strip, in layout pixels
constexpr double PointsPerInch = 72.0;
const QString ContentsMark = QStringLiteral("<!-- contents -->");

int fail(const QString &message)
{
    std::fprintf(stderr, "hxr-manualpdf: %s\n", qPrintable(message));
    return 1;
}

struct Heading
{
    int level = 2; // 2 chapter, 3 section
    QString number;
    QString title;
    int page = 0;     // 0-based
    double top = 0.0; // layout pixels from the top of its page
};

// Numbers the h2 and h3 headings ("2", "2.1") in the text and lists them in order.
std::vector<Heading> numberHeadings(QString &html)
{
    static const QRegularExpression heading(QStringLiteral("<h([23])>(.*?)</h\\1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    std::vector<Heading> headings;
    int chapter = 0;
    int section = 0;
    QString numbered;
    qsizetype from = 0;
    for (auto match = heading.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        Heading h;
        h.level = m.captured(1).toInt();
        if (h.level == 2) {
            ++chapter;
            section = 0;
            h.number = QString::number(chapter);
        } else {
            ++section;
            h.number = QStringLiteral("%1.%2").arg(chapter).arg(section);
        }
        h.title = m.captured(2).simplified();
        numbered += html.mid(from, m.capturedStart() - from);
        // A chapter starts a page.
        const QString style =
            h.level == 2 ? QStringLiteral(" style=\"page-break-before: always\"") : QString();
        numbered += QStringLiteral("<h%1%2>%3&#160;&#160;%4</h%1>")
                        .arg(h.level)
                        .arg(style, h.number, h.title);
        from = m.capturedEnd();
        headings.push_back(h);
    }
    numbered += html.mid(from);
    html = numbered;
    return headings;
}

// The contents list: one linked line for each heading, with its page number.
QString contentsList(const std::vector<Heading> &headings)
{
    QString rows;
    for (size_t i = 0; i < headings.size(); ++i) {
        const Heading &h = headings[i];
        const QString indent =
            h.level == 2 ? QString() : QStringLiteral("&#160;&#160;&#160;&#160;");
        const QString weight = h.level == 2 ? QStringLiteral("bold") : QStringLiteral("normal");
        rows +=
            QStringLiteral("<tr><td style=\"font-weight:%1\">%2<a style=\"text-decoration: none; "
                           "color: #000000\" href=\"#h%3\">%4&#160;&#160;%5</a></td><td "
                           "align=\"right\">%6</td></tr>")
                .arg(weight, indent)
                .arg(i)
                .arg(h.number, h.title)
                .arg(h.page + 1);
    }
    return QStringLiteral("<h2>Contents</h2><table width=\"100%\" cellspacing=\"0\" "
                          "cellpadding=\"2\">%1</table>")
        .arg(rows);
}

// Loads every picture the manual shows into the document; false names the first one missing.
bool addPictures(QTextDocument &document, const QString &html, const QDir &folder, QString &missing)
{
    static const QRegularExpression image(QStringLiteral("<img[^>]*src=\"([^\"]+)\""));
    for (auto match = image.globalMatch(html); match.hasNext();) {
        const QString name = match.next().captured(1);
        const QImage picture(folder.filePath(name));
        if (picture.isNull()) {
            missing = folder.filePath(name);
            return false;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
    }
    return true;
}

// The heading blocks of the document, in order (the contents list's own heading left out).
std::vector<QTextBlock> headingBlocks(QTextDocument &document, const std::vector<Heading> &headings)
{
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid() && blocks.size() < headings.size();
         block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if ((level == 2 || level == 3) &&
            block.text().startsWith(headings[blocks.size()].number + QChar(0xA0)))
            blocks.push_back(block);
    }
    return blocks;
}

// Where a block's first line starts: the layout moves a line that does not fit to the next page
// and leaves its block's top where it was.
double firstLineTop(QTextDocument &document, const QTextBlock &block)
{
    double top = document.documentLayout()->blockBoundingRect(block).top();
    if (block.layout() && block.layout()->lineCount() > 0)
        top += block.layout()->lineAt(0).y();
    return top;
}

int pageOf(QTextDocument &document, const QTextBlock &block, double pageHeight)
{
    return static_cast<int>(std::floor(firstLineTop(document, block) / pageHeight));
}

// Whether a paragraph (outside tables) runs from one page onto the next.
bool splitAcrossPages(QTextDocument &document, const QTextBlock &block, double pageHeight)
{
    const QTextLayout *lines = block.layout();
    if (!lines || lines->lineCount() < 2 || QTextCursor(block).currentTable())
        return false;
    const double top = document.documentLayout()->blockBoundingRect(block).top();
    const auto pageAt = [&](double y) { return static_cast<int>(std::floor(y / pageHeight)); };
    const QTextLine last = lines->lineAt(lines->lineCount() - 1);
    return pageAt(top + lines->lineAt(0).y()) != pageAt(top + last.y() + last.height() - 1);
}

// Lays the document out with a page break before each block of `breaks` (by block number), and
// notes where each heading falls. A heading left alone at a page's foot, and a paragraph split
// across two pages, join `breaks`: true when one did. Paragraphs are kept whole because the
// layout draws the line before a page's first one too, clipped but present in the file's text.
bool placeHeadings(QTextDocument &document, std::vector<Heading> &headings, std::set<int> &breaks,
                   double pageHeight)
{
    for (int number : breaks) {
        const QTextBlock block = document.findBlockByNumber(number);
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);
    }
    // A changed format lays out again only part of the document; the pages need all of it.
    document.markContentsDirty(0, document.characterCount());
    bool moved = false;
    const std::vector<QTextBlock> blocks = headingBlocks(document, headings);
    for (size_t i = 0; i < blocks.size(); ++i) {
        Heading &h = headings[i];
        const double top = firstLineTop(document, blocks[i]);
        h.page = static_cast<int>(std::floor(top / pageHeight));
        h.top = top - h.page * pageHeight;
        const QTextBlock next = blocks[i].next();
        if (next.isValid() && pageOf(document, next, pageHeight) != h.page &&
            breaks.insert(blocks[i].blockNumber()).second)
            moved = true;
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (splitAcrossPages(document, block, pageHeight) &&
            breaks.insert(block.blockNumber()).second)
            moved = true;
    return moved;
}

struct Layout
{
    QPageLayout page{QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter};
    double scale = Resolution / DocumentDpi; // layout pixels to PDF units
    QRectF paint = page.paintRectPixels(Resolution);
    double width() const { return paint.width() / scale; }
    double height() const { return paint.height() / scale - FooterPixels; }
};

void draw(QTextDocument &document, QPdfWriter &writer, const Layout &layout)
{
    QPainter painter(&writer);
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        painter.scale(layout.scale, layout.scale);
        painter.translate(0, -page * layout.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // The layout also draws the last line of the page before, above the page's top: the clip
        // keeps it out of sight.
        context.clip = QRectF(0, page * layout.height(), layout.width(), layout.height());
        painter.setClipRect(context.clip);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        // The page number in the PDF's own units, where a point size is a point.
        QFont font = document.defaultFont();
        font.setPointSizeF(8);
        painter.setFont(font);
        painter.drawText(QRectF(0, layout.height() * layout.scale, layout.paint.width(),
                                FooterPixels * layout.scale),
                         Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("%1 / %2").arg(page + 1).arg(pages));
    }
}

// The page objects of the written PDF, in page order (its one page tree's /Kids).
std::vector<int> pageObjects(const QByteArray &pdf)
{
    std::vector<int> pages;
    const qsizetype kids = pdf.indexOf("/Kids");
    if (kids < 0)
        return pages;
    const qsizetype open = pdf.indexOf('[', kids);
    const qsizetype close = pdf.indexOf(']', open);
    static const QRegularExpression reference(QStringLiteral("(\\d+) 0 R"));
    const QString list = QString::fromLatin1(pdf.mid(open + 1, close - open - 1));
    for (auto match = reference.globalMatch(list); match.hasNext();)
        pages.push_back(match.next().captured(1).toInt());
    return pages;
}

// The writer exports links as web addresses; a link to "#hN" becomes a jump to heading N.
// Each is rewritten in place, padded to its old length, so the cross-reference stays exact.
bool linkHeadings(QByteArray &pdf, const std::vector<Heading> &headings, const Layout &layout,
                  QString &error)
{
    const std::vector<int> pages = pageObjects(pdf);
    const double pointsPerPixel = PointsPerInch / DocumentDpi;
    const double pageTop = layout.page.fullRect(QPageLayout::Point).height() -
                           layout.page.margins(QPageLayout::Point).top();
    static const QRegularExpression action(
        QStringLiteral("/A <<\\s*/Type /Action\\s*/S /URI\\s*/URI \\(#h(\\d+)\\)\\s*>>"));
    const QString text = QString::fromLatin1(pdf);
    QByteArray linked = pdf;
    for (auto match = action.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        const size_t index = m.captured(1).toUInt();
        if (index >= headings.size() || headings[index].page >= static_cast<int>(pages.size())) {
            error = QStringLiteral("a contents link points nowhere");
            return false;
        }
        const Heading &h = headings[index];
        const QByteArray jump = QStringLiteral("/Dest [%1 0 R /XYZ null %2 null]")
                                    .arg(pages[static_cast<size_t>(h.page)])
                                    .arg(pageTop - h.top * pointsPerPixel, 0, 'f', 1)
                                    .toLatin1();
        if (jump.size() > m.capturedLength()) {
            error = QStringLiteral("a contents link does not fit in place");
            return false;
        }
        linked.replace(m.capturedStart(), m.capturedLength(),
                       jump + QByteArray(m.capturedLength() - jump.size(), ' '));
    }
    pdf = linked;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return fail(
            QStringLiteral("usage: hxr-manualpdf <manual.html> <picture folder> <manual.pdf>"));

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(args.at(1)));
    QString html = QString::fromUtf8(source.readAll());
    std::vector<Heading> headings = numberHeadings(html);

    const Layout layout;
    QTextDocument document;
    QString missing;
    if (!addPictures(document, html, QDir(args.at(2)), missing))
        return fail(QStringLiteral("cannot read the picture %1").arg(missing));
    document.setPageSize(QSizeF(layout.width(), layout.height()));
    // The contents' page numbers and the headings kept with their text settle in a few rounds.
    std::set<int> breaks;
    for (int round = 0; round < 20; ++round) {
        const std::vector<Heading> before = headings;
        QString typeset = html;
        typeset.replace(ContentsMark, contentsList(headings));
        document.setHtml(typeset);
        const bool moved = placeHeadings(document, headings, breaks, layout.height());
        bool settled = !moved && round > 0;
        for (size_t i = 0; i < headings.size(); ++i)
            settled = settled && headings[i].page == before[i].page;
        if (settled)
            break;
    }

    // Typeset in memory: the links are rewritten before anything reaches the program folder.
    QBuffer typesetPdf;
    typesetPdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&typesetPdf);
        writer.setResolution(Resolution);
        if (!writer.setPageLayout(layout.page))
            return fail(QStringLiteral("cannot lay out the pages"));
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("HXR Toolkit"));
        draw(document, writer, layout);
    }
    QByteArray pdf = typesetPdf.data();
    if (pdf.isEmpty())
        return fail(QStringLiteral("cannot typeset %1").arg(args.at(3)));
    QString error;
    if (!linkHeadings(pdf, headings, layout, error))
        return fail(error);

    QSaveFile target(args.at(3));
    if (!target.open(QIODevice::WriteOnly) || target.write(pdf) != pdf.size() || !target.commit())
        return fail(QStringLiteral("cannot write %1").arg(args.at(3)));
    return 0;
}
