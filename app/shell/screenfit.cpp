#include "app/shell/screenfit.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>

namespace app::shell {

namespace {

// The program-wide factor that Qt took from QT_SCALE_FACTOR when the application was made.
double scaleFactorAtStart()
{
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

} // namespace

double ShrinkToFit(QSize windowSize, double devicePixelRatio, QSize available)
{
    if (windowSize.isEmpty() || available.isEmpty() || devicePixelRatio <= 0)
        return 1.0;
    const double wide = available.width() / (windowSize.width() * devicePixelRatio);
    const double high = available.height() / (windowSize.height() * devicePixelRatio);
    const double fit = std::min(wide, high);
    if (fit >= 1.0)
        return 1.0;
    // Rounded down to a thousandth, so that the rounded device size never passes the area.
    return std::floor(fit * 1000.0) / 1000.0;
}

double FitProgramToScreen(QSize windowSize)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    // In device pixels as the window system gives them: logical ones are rounded.
    const QSize available = screen->handle()->availableGeometry().size();
    const double ratio = screen->devicePixelRatio();
    const double shrink = ShrinkToFit(windowSize, ratio, available);
    if (shrink < 1.0)
        QHighDpiScaling::setGlobalFactor(scaleFactorAtStart() * shrink);
    return shrink;
}

} // namespace app::shell
