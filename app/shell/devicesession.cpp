/*
 * Chooses a driver table: either the one given or one loaded from the program folder. It then
 * builds the HXR device on that table and wires the device's message, input and busy prompts to
 * the desktop. When it loads the library itself, it installs the library's USB link-health query,
 * and the destructor puts the previous query back.
 */
#include "app/shell/devicesession.h"

#include <utility>

#include <QApplication>

#include "app/common/desktop/messages.h"
#include "app/device/driverlibrary.h"
#include "app/device/hxr.h"

namespace app::shell {

DeviceSession::DeviceSession(const QString &programFolder,
                             const std::optional<app::device::DriverApi> &driver,
                             app::device::DeviceUi::InputPrompt input)
{
    if (driver) {
        driverApi_ = *driver;
        driverBound_ = true;
    } else {
        driverLibrary_ = std::make_unique<app::device::DriverLibrary>();
        driverLibrary_->load(programFolder);
        driverApi_ = driverLibrary_->api();
        driverBound_ = driverLibrary_->isLoaded();
        // Keeps the query that was in force so the destructor can restore it.
        previousLinkHealth_ = app::device::setLinkHealthQuery(
            app::device::linkHealthQueryOf(driverLibrary_->usbHealth()));
    }
    hxr_ = std::make_unique<app::device::HXR>(driverApi_);
    app::device::DeviceUi ui;
    ui.message = [](const QString &text, const QString &title, bool warning) {
        app::common::desktop::ShowMessage(text, title, warning, app::common::desktop::MessageOk);
    };
    ui.input = std::move(input);
    // Qt stacks override cursors, so each busy(true) must be paired with one busy(false).
    ui.busy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    hxr_->setUi(ui);
}

DeviceSession::~DeviceSession()
{
    // Only the library path installed a query, so only that path restores one.
    if (driverLibrary_)
        app::device::setLinkHealthQuery(std::move(previousLinkHealth_));
}

} // namespace app::shell
