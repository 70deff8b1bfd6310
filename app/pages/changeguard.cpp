/*
 * Wraps page handlers that change the module. RunChange gets the device object, refuses the change
 * while a communication failure is latched, runs it and logs any exception instead of letting it
 * escape. RunChainChange builds on RunChange: once the change reports a write, it re-reads the
 * stream scaling and then refreshes the page or reports the calibration.
 */
#include "app/pages/changeguard.h"

#include "app/common/desktop/messages.h"
#include "app/device/drv_hxr.h"
#include "app/device/hxr.h"
#include "app/pages/calibrationreport.h"
#include "app/pages/streamscaling.h"
#include "app/shell/childformclass.h"
#include "app/shell/handlertrap.h"

namespace app::pages {

bool ChangeAllowed(const app::device::HXR &hxr)
{
    // An error state of 0 means nothing is latched.
    if (hxr.ErrorState() == 0)
        return true;
    app::common::desktop::ShowMessage(
        QStringLiteral("You cannot alter values while communication errors exist!"),
        QStringLiteral("Communications Failure"), true, app::common::desktop::MessageOk);
    return false;
}

void RunChange(const app::shell::ChildFormClass &page, const char *handler,
               const std::function<void(app::device::HXR &)> &change)
{
    try {
        app::device::HXR *hxr = app::device::HXRObject();
        if (!hxr || !ChangeAllowed(*hxr))
            return;
        change(*hxr);
    } catch (...) {
        app::shell::LogSkippedHandler(page.objectName(), handler);
    }
}

void RunChainChange(app::shell::ChildFormClass &page, const char *handler, AfterChainChange after,
                    const std::function<bool(app::device::HXR &)> &change)
{
    // Capturing by reference holds because the lambda runs before RunChange returns.
    RunChange(page, handler, [&](app::device::HXR &hxr) {
        // When nothing was written, there is no re-read and no follow-up.
        if (!change(hxr))
            return;
        // The writes' failures, before the re-read can latch one of its own.
        const bool failed = hxr.ErrorState() != 0;
        ReloadStreamScaling(hxr);
        if (after == AfterChainChange::Refresh)
            page.TimedRefresh();
        else if (after == AfterChainChange::ReportCalibration)
            ReportCalibration(failed);
    });
}

} // namespace app::pages
