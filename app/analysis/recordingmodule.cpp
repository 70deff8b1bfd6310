/*
 * Builds the recording display's status from the stream state, the ring's reading count and a
 * stall watch, and hands it to the display the main window installs. The watch lives in the
 * current AnalysisState. readingsStalled compares the ring's write position and wrap flag with
 * those it saw last. WatchReadings calls UpdateRecordingStatus only when the stalled or lost flag
 * changed, while UpdateRecordingStatus always redraws.
 */
#include "app/analysis/recordingmodule.h"

#include <utility>

#include "app/analysis/analysisstate.h"
#include "app/analysis/circularbuffermodule.h"
#include "app/common/formatting.h"
#include "app/device/clock.h"
#include "app/device/drv_hxr.h"
#include "app/device/hxr.h"
#include "app/device/linkhealth.h"

namespace app::analysis {

namespace {

constexpr uint32_t Recording = 0x0000FF;
constexpr uint32_t NotRecording = 0x000040;

RecordingDisplay &display()
{
    return AnalysisState::current().recordingDisplay;
}

// Monotonic milliseconds from the device object's clock when one exists, else from the system
// clock.
int64_t nowMs()
{
    if (const app::device::HXR *hxr = app::device::HXRObject())
        return hxr->clock().monotonicMs();
    return app::device::systemClock()->monotonicMs();
}

// One look at the ring: true when a stream is expected and no reading came for the stall time.
// The write position moves with every reading (a reset moves it too, which only restarts the
// wait); the wait also starts when a stream comes to be expected.
bool readingsStalled()
{
    AnalysisState &state = AnalysisState::current();
    AnalysisState::ReadingWatch &watch = state.readingWatch;
    const bool expected = app::device::StreamRunning();
    const int64_t now = nowMs();
    const bool arrived =
        state.ring.writePos != watch.writePos || state.ring.wrapped != watch.wrapped;
    // The arrival time is restamped while no stream is expected and on the first look after one
    // becomes expected, so the wait counts from the stream's start. Example: with the stall time
    // at 1000 ms, a stream expected from 5000 ms that brings no reading shows stalled from 6000
    // ms.
    if (arrived || !expected || !watch.expected)
        watch.lastArrivalMs = now;
    watch.expected = expected;
    watch.writePos = state.ring.writePos;
    watch.wrapped = state.ring.wrapped;
    watch.stalled = expected && now - watch.lastArrivalMs >= ReadingsStalledAfterMs;
    return watch.stalled;
}

bool readingsLost()
{
    AnalysisState::ReadingWatch &watch = AnalysisState::current().readingWatch;
    watch.lost = app::device::StreamRunning() && app::device::StreamLosses().losses() > 0;
    return watch.lost;
}

} // namespace

RecordingStatus CurrentRecordingStatus(bool streamRunning, bool readingsStalled,
                                       bool readingsLost)
{
    RecordingStatus status;
    const int32_t count = BufferCount();
    // Integer division: part of a second of readings is dropped before formatting.
    const QString time = app::common::FormatMS(count / ReadingsPerSecond);
    // A stall outranks losses, and neither is shown once the stream stops.
    if (streamRunning && readingsStalled) {
        status.ledColour = NotRecording;
        status.text = QStringLiteral("No readings... ") + time;
    } else if (streamRunning && readingsLost) {
        status.ledColour = Recording;
        status.text = QStringLiteral("Readings lost... ") + time;
    } else if (streamRunning) {
        status.ledColour = Recording;
        status.text = QStringLiteral("Recording... ") + time;
    } else {
        status.ledColour = NotRecording;
        status.text = QStringLiteral("Recorded ") + time;
    }
    status.captureEnabled = count > 0;
    return status;
}

void SetRecordingDisplay(RecordingDisplay display)
{
    app::analysis::display() = std::move(display);
}

void UpdateRecordingStatus()
{
    const bool stalled = readingsStalled();
    const bool lost = readingsLost();
    // An empty std::function tests false, so nothing is shown until a display is installed.
    if (const RecordingDisplay &show = display())
        show(CurrentRecordingStatus(app::device::StreamRunning(), stalled, lost));
}

void WatchReadings()
{
    // Copied before readingsStalled rewrites the shared watch, so the new flags can be compared
    // with the old ones.
    const AnalysisState::ReadingWatch before = AnalysisState::current().readingWatch;
    const bool stalled = readingsStalled();
    if (stalled != before.stalled || readingsLost() != before.lost)
        UpdateRecordingStatus();
}

} // namespace app::analysis
