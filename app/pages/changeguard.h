#ifndef APP_PAGES_CHANGEGUARD_H
#define APP_PAGES_CHANGEGUARD_H

#include <functional>

namespace app::device {
class HXR;
}

namespace app::shell {
class ChildFormClass;
}

namespace app::pages {

// While the device object holds a communication failure it sends nothing, so a change the
// user makes would be dropped and the page would carry on as if it had been made. False then,
// after the shell's one message ("You cannot alter values while communication errors exist!");
// true while nothing is latched.
bool ChangeAllowed(const app::device::HXR &hxr);

// The frame of a page's handler that changes the module: `change` runs with the device object,
// unless there is no module or a communication failure is latched (ChangeAllowed has said so).
// An unexpected error leaves silently, logged under the page's and the handler's names.
void RunChange(const app::shell::ChildFormClass &page, const char *handler,
               const std::function<void(app::device::HXR &)> &change);

// What follows a change of the module's output chain, once the driver has re-read the stream
// scaling.
enum class AfterChainChange {
    Nothing,
    Refresh,           // the page's TimedRefresh
    ReportCalibration, // "Calibration has been completed", with errors if any write failed
};

// RunChange for a handler that writes the module's output chain: `change` says whether it wrote
// it; when it did, the stream scaling is re-read (the driver scales with what the module holds)
// and `after` follows.
void RunChainChange(app::shell::ChildFormClass &page, const char *handler, AfterChainChange after,
                    const std::function<bool(app::device::HXR &)> &change);

} // namespace app::pages

#endif
