/*
 * Turns the USB layer's C health call into a LinkHealthQuery held in DeviceState. It measures
 * stream losses as the counts now minus a baseline taken when the stream started. At the end of a
 * stream the losses are written to stderr, and only when there were any.
 */
#include "app/device/linkhealth.h"

#include <cstdio>
#include <utility>

#include "app/device/devicestate.h"

namespace app::device {

namespace {

DeviceState &state()
{
    return DeviceState::current();
}

// The counters are subtracted, so overruns at 7 now and 4 at the start give 3. refusedChips is
// taken as it stands, not as a change.
LinkHealth difference(const LinkHealth &now, const LinkHealth &before)
{
    LinkHealth change;
    change.overruns = now.overruns - before.overruns;
    change.parityErrors = now.parityErrors - before.parityErrors;
    change.framingErrors = now.framingErrors - before.framingErrors;
    change.breaks = now.breaks - before.breaks;
    change.droppedBytes = now.droppedBytes - before.droppedBytes;
    change.refusedChips = now.refusedChips;
    return change;
}

} // namespace

LinkHealthQuery setLinkHealthQuery(LinkHealthQuery query)
{
    return std::exchange(state().linkHealthQuery, std::move(query));
}

LinkHealthQuery linkHealthQueryOf(HxrUsbHealthQuery call)
{
    if (!call)
        return {};
    // Captures the function pointer. The struct is zeroed before the call, so any field the call
    // leaves alone reads 0.
    return [call] {
        HxrUsbHealth health{};
        call(&health);
        LinkHealth answer;
        answer.overruns = health.overruns;
        answer.parityErrors = health.parityErrors;
        answer.framingErrors = health.framingErrors;
        answer.breaks = health.breaks;
        answer.droppedBytes = health.droppedBytes;
        answer.refusedChips = health.refusedChips;
        return answer;
    };
}

LinkHealth CurrentLinkHealth()
{
    // With no query installed, every count reads 0.
    if (const LinkHealthQuery &query = state().linkHealthQuery)
        return query();
    return {};
}

LinkHealth StreamLosses()
{
    if (!state().streamLossWatch)
        return {};
    return difference(CurrentLinkHealth(), state().streamLossBaseline);
}

void beginStreamLossWatch()
{
    // The baseline is taken at the start of the stream, so later differences count only that
    // stream.
    state().streamLossBaseline = CurrentLinkHealth();
    state().streamLossWatch = true;
}

void endStreamLossWatch()
{
    if (!state().streamLossWatch)
        return;
    // Built before the flag is cleared, since StreamLosses returns zero once the watch is off.
    const QString report = streamLossReport(StreamLosses());
    state().streamLossWatch = false;
    if (!report.isEmpty())
        std::fprintf(stderr, "%s\n", report.toLocal8Bit().constData());
}

QString streamLossReport(const LinkHealth &losses)
{
    // losses() leaves out refusedChips, so refused chips alone produce no report.
    if (losses.losses() == 0)
        return {};
    // Counts flagged packets apart from dropped bytes; overrun 2 and framing 1 give 3.
    const uint64_t flagged =
        losses.overruns + losses.parityErrors + losses.framingErrors + losses.breaks;
    return QStringLiteral("Readings were lost during the stream: %1 receive errors flagged by the "
                          "USB chip (overrun %2, parity %3, framing %4, break %5), %6 bytes "
                          "dropped by a full receive queue.")
        .arg(flagged)
        .arg(losses.overruns)
        .arg(losses.parityErrors)
        .arg(losses.framingErrors)
        .arg(losses.breaks)
        .arg(losses.droppedBytes);
}

} // namespace app::device
