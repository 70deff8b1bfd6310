#ifndef APP_DEVICE_LINKHEALTH_H
#define APP_DEVICE_LINKHEALTH_H

#include <cstdint>
#include <functional>

#include <QString>

#include "platform/ftd2xx/usbhealth.h"

namespace app::device {

// What the USB layer below the driver saw go wrong. The program asks the layer itself: the
// query is bound from the layer's library beside the driver library (DriverLibrary), and a
// program without it (or a test) reports nothing.
struct LinkHealth
{
    uint64_t overruns = 0;
    uint64_t parityErrors = 0;
    uint64_t framingErrors = 0;
    uint64_t breaks = 0;
    uint64_t droppedBytes = 0;
    uint32_t refusedChips = 0;

    // Events that cost readings: flagged packets and dropped bytes.
    uint64_t losses() const
    {
        return overruns + parityErrors + framingErrors + breaks + droppedBytes;
    }
};

using LinkHealthQuery = std::function<LinkHealth()>;
// Installs the query; returns the one installed before. An empty query reports nothing.
LinkHealthQuery setLinkHealthQuery(LinkHealthQuery query);
// The query over the layer's C call (null: reports nothing).
LinkHealthQuery linkHealthQueryOf(HxrUsbHealthQuery call);
LinkHealth CurrentLinkHealth();

// The losses since the stream last started: setStreamRunning(true) takes the layer's counts as
// they stand, setStreamRunning(false) names what was lost meanwhile on stderr. Zero while no
// stream runs.
LinkHealth StreamLosses();
void beginStreamLossWatch();
void endStreamLossWatch();
// The line stderr gets for the losses of a stream, empty when there were none.
QString streamLossReport(const LinkHealth &losses);

} // namespace app::device

#endif
