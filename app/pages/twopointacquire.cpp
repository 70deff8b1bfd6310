/*
 * Runs the two Acquire presses of a two-point calibration. Each press calls the optional hooks,
 * checks that the two entered values ascend, waits settleMs_ on the device clock and then reads
 * the input. Point 1's press stores its reading and hands the next press to point 2's button.
 * Point 2's press checks that the readings ascend, calibrates and hands the next press back to
 * point 1.
 */
#include "app/pages/twopointacquire.h"

#include <utility>

#include "app/controls/vxbtn.h"
#include "app/device/hxr.h"
#include "app/pages/calibrationreport.h"
#include "app/shell/inputhold.h"

namespace app::pages {

TwoPointAcquire::TwoPointAcquire(const std::array<app::controls::VXBtn *, 2> &fields,
                                 const std::array<app::controls::VXBtn *, 2> &buttons, int settleMs,
                                 Steps steps)
    : fields_(fields), buttons_(buttons), settleMs_(settleMs), steps_(std::move(steps))
{
    expect(1);
}

void TwoPointAcquire::expect(int point)
{
    // The other button is disabled only once this one can take the focus it may hold.
    const size_t next = point == 1 ? 0 : 1;
    buttons_[next]->setEnabled(true);
    buttons_[1 - next]->setEnabled(false);
}

bool TwoPointAcquire::press(app::device::HXR &hxr, int point)
{
    if (steps_.beforeCheck)
        steps_.beforeCheck(hxr);
    // Checked before the wait, so a bad entry is refused at once.
    if (fields_[0]->Value() >= fields_[1]->Value()) {
        ReportPointsNotAscending();
        return false;
    }
    if (steps_.beforeSettle)
        steps_.beforeSettle(hxr);
    app::shell::Delay(hxr.clock(), settleMs_);
    const auto reading = static_cast<float>(steps_.read(hxr));
    if (hxr.ErrorState() != 0) {
        ReportReadFailure();
        return false;
    }
    // A refused point-2 press leaves the buttons as they are, so point 2 can be pressed again and
    // point 1's reading is kept.
    readings_[point == 1 ? 0 : 1] = reading;
    if (point == 1) {
        expect(2);
        return false;
    }
    // Equal readings are refused as well.
    if (readings_[0] >= readings_[1]) {
        ReportInputNotAbove();
        return false;
    }
    const auto pointAt = [this](size_t i) {
        return Point{static_cast<float>(fields_[i]->Value()), readings_[i]};
    };
    steps_.calibrate(hxr, pointAt(0), pointAt(1));
    expect(1);
    return true;
}

} // namespace app::pages
