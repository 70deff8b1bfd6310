/*
 * Tests VXTab, a tab control with a strip of captions over one frame per tab, where only the
 * current tab's frame is shown. clickTab clicks the strip child under a tab's centre, as a user
 * would. The tests check tab choice and frame visibility, the enabled state, that ApplyTabColours
 * sets declared properties the control paints with, and that a focused strip draws a ring and
 * follows the arrow keys.
 */
#include "app/controls/vxtab.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

#include "app/common/colours.h"
#include "app/common/desktop/systemhelpers.h"
#include "platform/win/gui/qcolour.h"
#include "support/focuscheck.h"

namespace app::controls {
namespace {

// A click on the tab's caption, where the user would click.
void clickTab(VXTab &tabs, int index)
{
    // The strip is the child under the tab centre, and the click goes to it in its own
    // coordinates. ASSERT_NE here ends only this helper, not the calling test.
    const QPoint centre = tabs.tabRect(index).center();
    QWidget *strip = tabs.childAt(centre);
    ASSERT_NE(strip, nullptr);
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->mapFrom(&tabs, centre));
}

class VXTabTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tabs.resize(400, 200);
        for (const char *caption : {"One", "Two", "Three"})
            tabs.addTab(QString::fromLatin1(caption));
        // Shown so tab rects, the strip child and grab() have real geometry.
        tabs.show();
    }

    VXTab tabs;
};

TEST_F(VXTabTest, OnlyTheCurrentFrameShows)
{
    EXPECT_EQ(tabs.tabCount(), 3);
    EXPECT_EQ(tabs.currentTab(), 0);
    QSignalSpy changed(&tabs, &VXTab::currentChanged);
    clickTab(tabs, 2);
    EXPECT_EQ(tabs.currentTab(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(tabs.frame(0)->isHidden());
    EXPECT_TRUE(tabs.frame(1)->isHidden());
    EXPECT_FALSE(tabs.frame(2)->isHidden());
    // The shown frame sits below the strip; frame() returns null for an index past the last tab.
    EXPECT_GE(tabs.frame(2)->y(), tabs.stripHeight());
    EXPECT_EQ(tabs.frame(3), nullptr);
}

TEST_F(VXTabTest, DisabledTabRefusesTheUserButNotTheOwner)
{
    // A disabled tab ignores a user click, but setCurrentTab still shows it.
    tabs.setTabEnabled(1, false);
    clickTab(tabs, 1);
    EXPECT_EQ(tabs.currentTab(), 0);

    // The owner may show a disabled tab: its frame is what the user sees, greyed strip or not.
    tabs.setTabEnabled(0, false);
    tabs.setCurrentTab(0);
    EXPECT_EQ(tabs.currentTab(), 0);
    EXPECT_FALSE(tabs.isTabEnabled(0));
    EXPECT_FALSE(tabs.frame(0)->isHidden());
}

TEST_F(VXTabTest, BrandingColoursAreRealPropertiesItPaintsWith)
{
    common::desktop::TabColours colours;
    // Only TabColours fields are set here. fieldBack becomes the current tab's back, displayBack
    // the page and other tabs, and helpBack the highlight.
    colours.displayBack = 0x203040; // OLE: blue 0x20, green 0x30, red 0x40
    colours.text = 0xFFFFFF;
    colours.fieldBack = 0x00C000;
    colours.helpBack = 0x0000C0;
    common::desktop::ApplyTabColours(&tabs, colours);

    // setProperty makes a dynamic property for any name the class does not declare, so an empty
    // list shows that every name matched a declared property.
    EXPECT_TRUE(tabs.dynamicPropertyNames().isEmpty()) << "each name is a declared property";
    EXPECT_EQ(tabs.ActiveTabBackColor(), QColor(0x00, 0xC0, 0x00));
    EXPECT_EQ(tabs.PageBackColor(), QColor(0x40, 0x30, 0x20));
    EXPECT_EQ(tabs.HighlightColor(), QColor(0xC0, 0x00, 0x00));

    const QImage image = tabs.grab().toImage();
    const QRect current = tabs.tabRect(0);
    // A pixel just inside the bottom-left of each tab rect, clear of the caption text.
    EXPECT_EQ(image.pixelColor(current.left() + 4, current.bottom() - 2), QColor(0x00, 0xC0, 0x00));
    const QRect other = tabs.tabRect(1);
    EXPECT_EQ(image.pixelColor(other.left() + 4, other.bottom() - 2), QColor(0x40, 0x30, 0x20));
    EXPECT_EQ(image.pixelColor(200, 150), QColor(0x40, 0x30, 0x20)) << "the page";
}

// The strip shows where the keyboard is, readable against the tab, and its arrows still choose.
TEST_F(VXTabTest, TheFocusedStripDrawsItsFocusAndArrowsMoveAlong)
{
    common::desktop::TabColours colours;
    colours.displayBack = 0x303030;
    colours.text = 0xFFFFFF;
    colours.fieldBack = 0xE0E0E0;
    colours.helpBack = 0x800000;
    common::desktop::ApplyTabColours(&tabs, colours);
    QWidget *strip = tabs.childAt(tabs.tabRect(0).center());
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(testsupport::activate(tabs));

    // Counts pixels in the current tab rect painted in ActiveTabForeColor. Taking the count with
    // and without focus isolates the focus mark.
    auto focusPixels = [&] {
        const QImage image = tabs.grab().toImage();
        const QRect r = tabs.tabRect(tabs.currentTab());
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                count += image.pixelColor(x, y) == tabs.ActiveTabForeColor() ? 1 : 0;
        return count;
    };
    strip->clearFocus();
    const int without = focusPixels();
    strip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(strip->hasFocus());
    const int with = focusPixels();
    // More than two tab heights of extra pixels means at least both side edges are drawn, as a
    // ring would be.
    EXPECT_GT(with - without, tabs.tabRect(0).height() * 2) << "a ring around the tab";
    EXPECT_GE(common::ContrastRatio(platform::win::gui::fromQColor(tabs.ActiveTabForeColor()),
                                    platform::win::gui::fromQColor(tabs.ActiveTabBackColor())),
              common::MarkContrast);

    // Right and Left change the current tab while the strip keeps the focus, and the ring moves to
    // the new tab.
    QTest::keyClick(strip, Qt::Key_Right);
    EXPECT_EQ(tabs.currentTab(), 1);
    EXPECT_TRUE(strip->hasFocus()) << "the strip keeps the keyboard";
    EXPECT_GT(focusPixels() - without, tabs.tabRect(1).height() * 2) << "on the new tab";
    QTest::keyClick(strip, Qt::Key_Left);
    EXPECT_EQ(tabs.currentTab(), 0);
}

} // namespace
} // namespace app::controls
