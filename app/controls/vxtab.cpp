/*
 * A tab widget drawn in its own colours: a VXTabBar strip across the top, and one plain child
 * QWidget per tab kept in frames_ in tab order. The strip's currentChanged drives
 * showCurrentFrame, which shows the current frame, moves the keyboard focus out of any frame about
 * to hide, then hides the rest. layOutFrames places the strip and stacks every frame over the same
 * area after each add and resize. The colour setters store a colour and call recolour. The strip
 * reads the owner's colour fields directly each time it paints.
 */
#include "app/controls/vxtab.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>

#include "app/controls/focuschain.h"

namespace app::controls {

// The strip itself: QTabBar keeps the tabs, their enabled states and the keyboard and mouse
// handling; the painting follows the owner's colours.
class VXTabBar final : public QTabBar
{
public:
    // Tabs keep their own widths instead of stretching across the strip. Hover and mouse tracking
    // bring plain mouse moves to mouseMoveEvent, so the hover shading follows the cursor.
    VXTabBar(VXTab *owner) : QTabBar(owner), owner_(owner)
    {
        setDrawBase(false);
        setExpanding(false);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }

protected:
    // Draws the whole strip here, replacing QTabBar's own drawing; QTabBar still supplies the tab
    // rectangles, texts and states.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), owner_->back_);
        // -1 when the mouse is outside the strip or over no tab.
        const int hovered = underMouse() ? tabAt(mapFromGlobal(QCursor::pos())) : -1;
        for (int i = 0; i < count(); ++i) {
            // Leaves a 2-pixel band above the tabs and a 2-pixel gap to the next tab; a tab at
            // (0,0) 80×24 becomes (0,2) 78×22.
            const QRect r = tabRect(i).adjusted(0, 2, -2, 0);
            const bool current = i == currentIndex();
            // Precedence: the current tab's colour, then hover (enabled tabs only), then the plain
            // tab colour.
            QColor back = owner_->tabBack_;
            if (current)
                back = owner_->activeTabBack_;
            else if (i == hovered && isTabEnabled(i))
                back = owner_->hoverTabBack_;
            painter.fillRect(r, back);
            painter.setPen(owner_->border_);
            // Trimmed by one pixel on the right so that the outline's right edge stays inside r.
            painter.drawRect(r.adjusted(0, 0, -1, 0));
            if (current)
                painter.fillRect(QRect(r.left(), r.top(), r.width(), 3), owner_->highlight_);
            QColor fore = current ? owner_->activeTabFore_ : owner_->tabFore_;
            // Disabled captions are drawn at alpha 110 of 255 over the same background.
            if (!isTabEnabled(i))
                fore.setAlpha(110);
            painter.setPen(fore);
            painter.drawText(r, Qt::AlignCenter, tabText(i));
            // The ring shows only while the strip itself holds the focus.
            if (current && hasFocus())
                drawFocusRing(painter, r.adjusted(3, 5, -4, -3), owner_->activeTabFore_);
        }
    }

    // The keyboard's place: a ring inside the current tab, in the colour of its caption, which
    // reads against the tab as the caption does.
    static void drawFocusRing(QPainter &painter, const QRect &ring, const QColor &colour)
    {
        // Four 2-pixel filled bands instead of a pen outline. The bottom and right bands end on
        // the ring's last pixel: with top 5 and height 16, bottom() is 20, so the band covers rows
        // 19 and 20.
        constexpr int Width = 2;
        painter.fillRect(QRect(ring.left(), ring.top(), ring.width(), Width), colour);
        painter.fillRect(QRect(ring.left(), ring.bottom() - Width + 1, ring.width(), Width),
                         colour);
        painter.fillRect(QRect(ring.left(), ring.top(), Width, ring.height()), colour);
        painter.fillRect(QRect(ring.right() - Width + 1, ring.top(), Width, ring.height()),
                         colour);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        QTabBar::mouseMoveEvent(event);
        // paintEvent works out the hovered tab itself, so every move needs a repaint.
        update();
    }

    void leaveEvent(QEvent *event) override
    {
        QTabBar::leaveEvent(event);
        // Repaints so the hover shading clears once the mouse has left.
        update();
    }

private:
    VXTab *owner_;
};

// The strip is a child created before the connection. Frames switch before the widget's own signal
// goes out, so listeners already see the new frame.
VXTab::VXTab(QWidget *parent) : QWidget(parent), bar_(new VXTabBar(this))
{
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        showCurrentFrame();
        emit currentChanged(index);
    });
}

// The new frame gets its colour, geometry and visibility before the index is returned. It is shown
// only if its tab is current. Auto-fill makes it paint its palette's Window colour, which recolour
// sets to pageBack_.
int VXTab::addTab(const QString &caption)
{
    const int index = bar_->addTab(caption);
    auto *page = new QWidget(this);
    page->setAutoFillBackground(true);
    frames_.push_back(page);
    recolour();
    layOutFrames();
    showCurrentFrame();
    return index;
}

QString VXTab::tabCaption(int index) const
{
    return bar_->tabText(index);
}

// Null for any index out of range, including -1 when there is no current tab.
QWidget *VXTab::frame(int index) const
{
    if (index < 0 || index >= tabCount())
        return nullptr;
    return frames_[static_cast<size_t>(index)];
}

bool VXTab::isTabEnabled(int index) const
{
    return bar_->isTabEnabled(index);
}

void VXTab::setTabEnabled(int index, bool enabled)
{
    bar_->setTabEnabled(index, enabled);
    // Repaints so the enabled or dimmed caption shows at once.
    bar_->update();
}

int VXTab::currentTab() const
{
    return bar_->currentIndex();
}

void VXTab::setCurrentTab(int index)
{
    // Called explicitly as well, because setting the index it already has emits no currentChanged.
    bar_->setCurrentIndex(index);
    showCurrentFrame();
}

int VXTab::stripHeight() const
{
    // Four pixels added to the strip's hint. Layout and painting both use this value, so the page
    // outline meets the strip.
    return bar_->sizeHint().height() + 4;
}

QRect VXTab::tabRect(int index) const
{
    // Moves the rectangle from the strip's coordinates into this widget's.
    return bar_->tabRect(index).translated(bar_->pos());
}

void VXTab::showCurrentFrame()
{
    const int current = bar_->currentIndex();
    QWidget *shown = frame(current);
    // The new frame shows first and takes the focus from the frame that goes: a focused
    // control that hides would hand the focus to whatever comes next in the window.
    const bool focusLeaves = focusInHiddenFrame(current);
    if (shown)
        shown->setVisible(true);
    if (focusLeaves)
        focusFirstControlOf(shown);
    // The other frames hide only after the focus has moved, so it never falls through to the rest
    // of the window.
    for (int i = 0; i < tabCount(); ++i)
        if (i != current)
            frames_[static_cast<size_t>(i)]->setVisible(false);
}

bool VXTab::focusInHiddenFrame(int current) const
{
    const QWidget *focus = QApplication::focusWidget();
    for (int i = 0; i < tabCount(); ++i)
        if (i != current && frames_[static_cast<size_t>(i)]->isAncestorOf(focus))
            return true;
    return false;
}

void VXTab::focusFirstControlOf(QWidget *shown)
{
    // The control FirstControl returns for the shown frame takes the focus.
    if (QWidget *first = FirstControl(shown, false)) {
        first->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A frame without a control to take it: the strip keeps the focus in the tabs.
    bar_->setFocus(Qt::OtherFocusReason);
}

void VXTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutFrames();
}

void VXTab::layOutFrames()
{
    const int strip = stripHeight();
    bar_->setGeometry(0, 0, width(), strip);
    // Every frame gets the same rectangle, 1 pixel in from the sides and the bottom, under the
    // strip. A 300×200 widget with a 28-pixel strip gives (1,28,298,171). Sizes are clamped at 0.
    for (QWidget *page : frames_)
        page->setGeometry(1, strip, std::max(0, width() - 2), std::max(0, height() - strip - 1));
}

void VXTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), back_);
    // Starts one pixel above the strip's bottom so its top edge meets the tabs, and is one pixel
    // narrower so the outline fits. A 300×200 widget with a 28-pixel strip gives (0,27,299,172).
    const QRect page(0, stripHeight() - 1, width() - 1, height() - stripHeight());
    painter.fillRect(page, pageBack_);
    painter.setPen(border_);
    painter.drawRect(page);
}

// Only the page colour is copied into the frames. Every other colour is read at paint time, so a
// repaint of the strip and of this widget is enough.
void VXTab::recolour()
{
    for (QWidget *page : frames_) {
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, pageBack_);
        page->setPalette(palette);
    }
    bar_->update();
    update();
}

// Each setter has the same shape: store the colour, then recolour to push and repaint it.
void VXTab::setBackColor(const QColor &colour)
{
    back_ = colour;
    recolour();
}

void VXTab::setTabBackColor(const QColor &colour)
{
    tabBack_ = colour;
    recolour();
}

void VXTab::setPageBackColor(const QColor &colour)
{
    pageBack_ = colour;
    recolour();
}

void VXTab::setTabForeColor(const QColor &colour)
{
    tabFore_ = colour;
    recolour();
}

void VXTab::setActiveTabBackColor(const QColor &colour)
{
    activeTabBack_ = colour;
    recolour();
}

void VXTab::setHoverTabBackColor(const QColor &colour)
{
    hoverTabBack_ = colour;
    recolour();
}

void VXTab::setBorderColor(const QColor &colour)
{
    border_ = colour;
    recolour();
}

void VXTab::setActiveTabForeColor(const QColor &colour)
{
    activeTabFore_ = colour;
    recolour();
}

void VXTab::setHighlightColor(const QColor &colour)
{
    highlight_ = colour;
    recolour();
}

} // namespace app::controls
