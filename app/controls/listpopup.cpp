/*
 * Shows a frameless popup list of strings under a field, coloured from a ListLook, and reports the
 * outcome through two signals: chosen(row) when a row is picked by click or Enter, dismissed()
 * when the popup hides any other way. open() rebuilds the items, palette and scroll bar style on
 * each call, sizes the popup to whole rows and takes the focus. choose() sets choiceMade_ before
 * hiding, so that hideEvent can tell a choice from a dismissal, and hideEvent then clears the flag
 * for the next opening. The helpers at the top blend colours and pick a scroll bar thumb that
 * stands out from its track.
 */
#include "app/controls/listpopup.h"

#include <algorithm>

#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "app/common/colours.h"
#include "platform/win/gui/qcolour.h"

namespace app::controls {

namespace {

// Blends each RGB channel linearly and rounds to nearest: weight 0 gives from, 1 gives to. For
// example, channels 0 and 255 at weight 0.5 give 127.5 + 0.5, which truncates to 128. The result
// is opaque, since alpha is not carried over.
QColor mix(const QColor &from, const QColor &to, double weight)
{
    const auto channel = [weight](int a, int b) {
        return static_cast<int>(a + (b - a) * weight + 0.5);
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// Converts both colours to the platform colour type and leaves the ratio to ContrastRatio.
double contrast(const QColor &a, const QColor &b)
{
    return app::common::ContrastRatio(platform::win::gui::fromQColor(a),
                                      platform::win::gui::fromQColor(b));
}

// The thumb: the palest step from the track towards the text colour that still stands out
// from the track as a mark must; black or white when the text colour is too weak for that.
QColor thumbColour(const QColor &track, const QColor &text)
{
    // Weights below 0.5 are never tried. The first blend that meets MarkContrast wins, so a lower
    // weight, nearer the track, is always preferred.
    for (double weight = 0.5; weight <= 1.0; weight += 0.1) {
        const QColor thumb = mix(track, text, weight);
        if (contrast(thumb, track) >= app::common::MarkContrast)
            return thumb;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // When no blend passes, the fallback is whichever of black or white contrasts more with the
    // track. A tie goes to black.
    return contrast(black, track) >= contrast(white, track) ? black : white;
}

} // namespace

// Qt::Popup makes this a top-level window that closes on a click outside it, and that close
// reaches hideEvent as a dismissal. Mouse tracking is what lets itemEntered fire with no button
// held.
ListPopup::ListPopup(QWidget *owner) : QListWidget(owner)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSpacing(0);
    setMouseTracking(true);
    // A single click chooses at once; there is no separate confirm step.
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choose(row(item)); });
    // Hovering moves the highlight, so Enter then picks the row under the mouse.
    connect(this, &QListWidget::itemEntered, this,
            [this](QListWidgetItem *item) { setCurrentItem(item); });
}

// Adds 4 pixels to the font height; a 16-pixel font gives 20-pixel rows. The same value sizes both
// the items and the popup, so the two always agree.
int ListPopup::rowHeight() const
{
    return fontMetrics().height() + 4;
}

void ListPopup::open(const QPoint &topLeft, int width, const QStringList &entries, int current,
                     const ListLook &look)
{
    // Without this, reopening would append to the previous entries.
    clear();
    setFont(look.font);
    // Every row the same given height, so that the list shows whole rows and no empty band.
    const int row = rowHeight();
    for (const QString &entry : entries) {
        auto *item = new QListWidgetItem(entry, this);
        item->setTextAlignment(look.alignment | Qt::AlignVCenter);
        // The width is left at 0 because only the height is meant to matter here.
        item->setSizeHint(QSize(0, row));
    }
    QPalette palette = this->palette();
    // Both groups are set so the colours hold whether or not the popup window is active.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, look.background);
        palette.setColor(group, QPalette::Window, look.background);
        palette.setColor(group, QPalette::Text, look.text);
        palette.setColor(group, QPalette::WindowText, look.text);
        palette.setColor(group, QPalette::Highlight, look.accent);
        // The highlighted entry keeps the text colour, drawn on the accent.
        palette.setColor(group, QPalette::HighlightedText, look.text);
    }
    setPalette(palette);
    styleScrollBar(look);
    // An out-of-range current, including -1, leaves no row highlighted.
    if (current >= 0 && current < count())
        setCurrentRow(current);
    else
        setCurrentRow(-1);

    // For example, 30 entries give 12 rows and a scroll bar, 5 entries give 5 rows, and no entries
    // still give one row of height.
    const int rows = std::clamp(static_cast<int>(count()), 1, MaxVisibleRows);
    setVerticalScrollBarPolicy(count() > MaxVisibleRows ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
    // For example, 12 rows of 20 pixels inside a 1-pixel frame give 240 + 2 = 242. The width never
    // goes below 20.
    resize(std::max(width, 20), rows * row + 2 * frameWidth());
    move(topLeft);
    choiceMade_ = false;
    show();
    // Done after show(), once the view has its size, so the highlighted row is scrolled into
    // sight.
    if (currentItem())
        scrollToItem(currentItem());
    // Takes the focus so that Enter and Escape reach keyPressEvent.
    setFocus(Qt::PopupFocusReason);
}

void ListPopup::styleScrollBar(const ListLook &look)
{
    // The style draws the thumb and the track from the list's own colours, which leaves the
    // thumb unseen; both are given here, the track a shade off the list.
    const QColor track = mix(look.background, look.text, 0.12);
    const QColor thumb = thumbColour(track, look.text);
    // The style sheet would otherwise fix its own width; this keeps the bar as wide as the style
    // normally draws it. %3 sets both that width and the thumb's least height.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The arrow buttons collapse to zero height and the page areas are transparent, so only the
    // track colour and the thumb show.
    verticalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical { background: %1; width: %3px; margin: 0; border: none; }"
            "QScrollBar::handle:vertical { background: %2; min-height: %3px;"
            " margin: 0 2px; border-radius: 3px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
            " { height: 0; border: none; background: none; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
            " { background: none; }")
            .arg(track.name(), thumb.name())
            .arg(extent));
}

// Rows out of range, and calls while already hidden, are ignored, so a late click cannot emit
// chosen twice. The flag is set before hide() because hideEvent reads it during the hide. chosen
// is emitted after the popup has closed.
void ListPopup::choose(int row)
{
    if (row < 0 || row >= count() || !isVisible())
        return;
    choiceMade_ = true;
    hide();
    emit chosen(row);
}

void ListPopup::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with nothing highlighted just hides, which counts as a dismissal.
        event->accept();
        if (currentRow() >= 0)
            choose(currentRow());
        else
            hide();
        return;
    case Qt::Key_Escape:
        event->accept();
        hide();
        return;
    default:
        // Every other key, such as the arrows, moves the highlight as the base list does.
        QListWidget::keyPressEvent(event);
    }
}

// Every hide passes through here, including Qt::Popup's close on an outside click. The flag is
// cleared either way, so each opening starts fresh.
void ListPopup::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    if (!choiceMade_)
        emit dismissed();
    choiceMade_ = false;
}

} // namespace app::controls
