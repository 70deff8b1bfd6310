/*
 * Tests ListPopup, a list widget opened at a global point with a width, entries, a current entry
 * and a ListLook of font and colours. The fixture shows a plain owner widget to place the popup
 * against and reuses one popup across each test's loop, hiding it between openings. The checks
 * cover three things. The viewport must hold only whole rows before and after scrolling. Rows must
 * be centred, drawn in the look's colours and show the current one on the accent. The scroll bar's
 * thumb must contrast with its empty track on three backgrounds at scales 1 and 2. drawScrollBar
 * and mostCommonColour do the drawing and sampling for that last check.
 */
#include "app/controls/listpopup.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/common/colours.h"
#include "platform/win/gui/qcolour.h"

namespace app::controls {
namespace {

class ListPopupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The owner is shown so that mapToGlobal gives a screen position to open the popup at.
        owner_ = std::make_unique<QWidget>();
        owner_->resize(300, 100);
        owner_->show();
        // Created with owner_ as its parent and held by a raw pointer.
        popup_ = new ListPopup(owner_.get());
        look_.font = QApplication::font();
        look_.background = QColor(0xD9, 0xE3, 0xEC);
        look_.text = QColor(0x14, 0x18, 0x1C);
        look_.accent = QColor(0x4F, 0xC3, 0xF7);
    }

    static QStringList entries(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("tons metric (T) %1").arg(i);
        return list;
    }

    std::unique_ptr<QWidget> owner_;
    ListPopup *popup_ = nullptr;
    ListLook look_;
};

TEST_F(ListPopupTest, ShowsWholeRowsWhateverTheCountAndScrollPosition)
{
    // Counts from one row to well past MaxVisibleRows cover lists that fit and lists that scroll.
    for (const int count : {1, 3, 11, 12, 13, 40}) {
        popup_->open(owner_->mapToGlobal(QPoint(0, 0)), 200, entries(count), 0, look_);
        const int row = popup_->rowHeight();
        // The viewport holds exactly the rows shown, each rowHeight high: count rows when there
        // are few, MaxVisibleRows when there are more.
        const int rows = std::min(count, ListPopup::MaxVisibleRows);
        EXPECT_EQ(popup_->viewport()->height(), rows * row) << count << " entries";
        // bottom() is inclusive, so a whole last row ends at height - 1.
        EXPECT_EQ(popup_->visualItemRect(popup_->item(rows - 1)).bottom(),
                  popup_->viewport()->height() - 1)
            << count << " entries: the last row shown is whole and nothing is left below it";
        EXPECT_EQ(popup_->verticalScrollBar()->isVisible(), count > ListPopup::MaxVisibleRows);
        popup_->scrollToBottom();
        EXPECT_EQ(popup_->visualItemRect(popup_->item(count - 1)).bottom(),
                  popup_->viewport()->height() - 1)
            << count << " entries, scrolled to the end";
        // Hidden so the next count opens afresh.
        popup_->hide();
    }
}

TEST_F(ListPopupTest, DrawsInTheFieldsLookWithTheCurrentEntryOnTheAccent)
{
    popup_->open(owner_->mapToGlobal(QPoint(0, 0)), 200, entries(4), 2, look_);
    ASSERT_TRUE(popup_->isVisible());
    for (int i = 0; i < popup_->count(); ++i)
        EXPECT_TRUE(popup_->item(i)->textAlignment() & Qt::AlignHCenter) << i;
    const QImage image = popup_->viewport()->grab().toImage();
    // Samples 2 pixels in from a row's left edge at mid height, clear of the centred text.
    const auto leftOf = [this](int row) {
        const QRect r = popup_->visualItemRect(popup_->item(row));
        return QPoint(r.left() + 2, r.center().y());
    };
    // The style may shade the highlight a little; it stays the accent to the eye.
    const QColor current = image.pixelColor(leftOf(2));
    EXPECT_NEAR(current.red(), look_.accent.red(), 16);
    EXPECT_NEAR(current.green(), look_.accent.green(), 16);
    EXPECT_NEAR(current.blue(), look_.accent.blue(), 16);
    // A row that isn't current keeps the exact background colour.
    EXPECT_EQ(image.pixelColor(leftOf(0)), look_.background);
}

// The list as it shows, drawn at a device pixel ratio, with where its scroll bar's thumb and
// empty track are in it.
struct ScrollBarPicture
{
    QImage image;
    QRect thumb;
    QRect emptyTrack;
};

// Rebuilds the style option the scroll bar paints with, so the style reports where the thumb and
// groove lie in bar coordinates. Both are then moved into list coordinates by the bar's origin.
ScrollBarPicture drawScrollBar(QListWidget &list, qreal ratio)
{
    QScrollBar &bar = *list.verticalScrollBar();
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.upsideDown = bar.invertedAppearance();
    option.subControls = QStyle::SC_All;
    QStyle *style = bar.style();
    const QPoint origin = bar.mapTo(&list, QPoint(0, 0));
    ScrollBarPicture picture;
    picture.thumb =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    const QRect groove =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
    // The empty track is the part of the groove below the thumb, from one past the thumb's bottom
    // to the groove's bottom.
    picture.emptyTrack = QRect(groove.left(), picture.thumb.bottom() + 1, groove.width(),
                               groove.bottom() - picture.thumb.bottom());
    picture.thumb.translate(origin);
    picture.emptyTrack.translate(origin);
    // The image is ratio times the list's size in device pixels and carries the ratio, so render
    // draws logical coordinates at that scale. Magenta shows wherever nothing was drawn.
    picture.image = QImage(list.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(ratio);
    picture.image.fill(Qt::magenta);
    list.render(&picture.image);
    return picture;
}

// The colour most pixels of the area have (edges and shading aside).
QColor mostCommonColour(const QImage &image, const QRect &logical)
{
    const qreal ratio = image.devicePixelRatio();
    // Converts logical to device pixels: at ratio 2, a logical rect at (100, 10) of 8 × 20 becomes
    // (200, 20) of 16 × 40.
    const QRect area(QPointF(logical.topLeft()).toPoint() * ratio, logical.size() * ratio);
    // Counts exact RGB values and keeps the most frequent. An empty area gives an invalid QColor.
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

TEST_F(ListPopupTest, ScrollBarThumbStandsOutFromItsTrackAtEveryScale)
{
    const std::pair<const char *, QColor> backgrounds[] = {
        {"light", look_.background}, {"dark", QColor(0x20, 0x24, 0x30)}, {"white", Qt::white}};
    for (const auto &[name, background] : backgrounds) {
        ListLook look = look_;
        look.background = background;
        // Text is dark on a light background and white on a dark one, split at lightness 128.
        look.text = background.lightness() > 128 ? QColor(0x14, 0x18, 0x1C) : QColor(Qt::white);
        popup_->open(owner_->mapToGlobal(QPoint(0, 0)), 200, entries(40), 0, look);
        ASSERT_TRUE(popup_->verticalScrollBar()->isVisible());
        for (const qreal ratio : {1.0, 2.0}) {
            const ScrollBarPicture picture = drawScrollBar(*popup_, ratio);
            // More than 4 pixels, so that some remain after the 2-pixel inset on each side.
            ASSERT_GT(picture.thumb.height(), 4) << name;
            ASSERT_GT(picture.emptyTrack.height(), 4) << name;
            const QColor thumb =
                mostCommonColour(picture.image, picture.thumb.adjusted(2, 2, -2, -2));
            const QColor track =
                mostCommonColour(picture.image, picture.emptyTrack.adjusted(2, 2, -2, -2));
            const double contrast = app::common::ContrastRatio(
                platform::win::gui::fromQColor(thumb), platform::win::gui::fromQColor(track));
            // The contrast ratio between the thumb and track colours must reach MarkContrast.
            EXPECT_GE(contrast, app::common::MarkContrast)
                << name << " list at scale " << ratio << ": thumb " << thumb.name().toStdString()
                << " on track " << track.name().toStdString();
        }
        popup_->hide();
    }
}

} // namespace
} // namespace app::controls
