#ifndef APP_PAGES_TWOPOINTACQUIRE_H
#define APP_PAGES_TWOPOINTACQUIRE_H

#include <array>
#include <functional>

namespace app::controls {
class VXBtn;
}

namespace app::device {
class HXR;
}

namespace app::pages {

// The two presses of a two-point calibration: the user's (known loads, the module's mV/V input)
// and the factory's (known mV/V inputs, the A/D counts). The values entered for the two points
// must ascend; each press waits for the input to settle and reads it; the first keeps its
// reading, the second calibrates from both once its reading is above the first's. The Acquire
// buttons let the presses come only in that order: point 1 first.
class TwoPointAcquire
{
public:
    // A point: the value entered for it and the input read there, in single precision.
    struct Point
    {
        float entered = 0.0f;
        float reading = 0.0f;
    };

    // What differs between the calibrations. beforeCheck and beforeSettle may be empty.
    struct Steps
    {
        std::function<void(app::device::HXR &)> beforeCheck{};  // first of all
        std::function<void(app::device::HXR &)> beforeSettle{}; // once the points are checked
        std::function<double(app::device::HXR &)> read{};       // the input, after the wait
        std::function<void(app::device::HXR &, Point, Point)> calibrate{}; // writes the module
    };

    // Point 1's button is enabled, point 2's not.
    TwoPointAcquire(const std::array<app::controls::VXBtn *, 2> &fields,
                    const std::array<app::controls::VXBtn *, 2> &buttons, int settleMs,
                    Steps steps);

    // A press of the Acquire button of point 1 or 2. True when it wrote a calibration; a
    // refusal has said why.
    bool press(app::device::HXR &hxr, int point);

private:
    // Which button takes the next press.
    void expect(int point);

    std::array<app::controls::VXBtn *, 2> fields_;
    std::array<app::controls::VXBtn *, 2> buttons_;
    int settleMs_;
    Steps steps_;
    std::array<float, 2> readings_{};
};

} // namespace app::pages

#endif
