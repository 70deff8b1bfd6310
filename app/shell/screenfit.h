#ifndef APP_SHELL_SCREENFIT_H
#define APP_SHELL_SCREENFIT_H

#include <QSize>

namespace app::shell {

// How much smaller than now the program must draw for a window of windowSize logical pixels,
// shown at devicePixelRatio device pixels each, to fit into available device pixels: 1 when it
// fits already, else the largest factor below 1 that makes both sides fit.
double ShrinkToFit(QSize windowSize, double devicePixelRatio, QSize available);

// Run once after the application object is made and before any window: when a window of
// windowSize would not fit the primary screen's available area (panels left out) at the
// current scale, the whole program is drawn smaller by ShrinkToFit. Returns the factor applied.
double FitProgramToScreen(QSize windowSize);

} // namespace app::shell

#endif
