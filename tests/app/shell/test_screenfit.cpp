/*
 * Checks ShrinkToFit for a 1000×700 window: each screen's shrink must match, and where the area is
 * known, the window scaled by ratio times shrink must round to fit it. For "twice too large", 700
 * × 2 × 0.748 = 1047.2 rounds to 1047, within 1048 rows.
 */
#include "app/shell/screenfit.h"

#include <cmath>

#include <gtest/gtest.h>

namespace app::shell {
namespace {

struct FitCase
{
    const char *name;
    QSize available; // device pixels
    double ratio;
    double shrink;
};

TEST(ScreenFit, ShrinksOnlyWhatWouldNotFitAndNeverPastTheArea)
{
    const QSize window(1000, 700);
    const FitCase cases[] = {
        {"fits with room", QSize(2560, 1568), 2.0, 1.0},
        {"fits exactly", QSize(1000, 700), 1.0, 1.0},
        {"a laptop panel takes the last rows", QSize(1920, 1048), 1.5, 0.998},
        {"twice too large", QSize(1920, 1048), 2.0, 0.748},
        {"too narrow, high enough", QSize(800, 2000), 1.0, 0.8},
        {"nothing known of the screen", QSize(), 1.0, 1.0},
    };
    for (const FitCase &c : cases) {
        const double shrink = ShrinkToFit(window, c.ratio, c.available);
        EXPECT_DOUBLE_EQ(shrink, c.shrink) << c.name;
        // An empty size means nothing is known of the screen, so there is no bound to check.
        if (!c.available.isEmpty()) {
            const double factor = c.ratio * shrink;
            EXPECT_LE(std::lround(window.width() * factor), c.available.width()) << c.name;
            EXPECT_LE(std::lround(window.height() * factor), c.available.height()) << c.name;
        }
    }
}

} // namespace
} // namespace app::shell
