/*
 * Free functions over the shared DeviceState: they hold the device object pointer, track the
 * stream flag, count module commands in progress and run the buffer reset hook.
 */
#include "app/device/drv_hxr.h"

#include <utility>

#include "app/device/devicestate.h"

namespace app::device {

namespace {

DeviceState &state()
{
    return DeviceState::current();
}

} // namespace

void SetHXRObject(HXR *device)
{
    state().deviceObject = device;
}
void ClearHXRObject()
{
    state().deviceObject = nullptr;
}
HXR *HXRObject()
{
    return state().deviceObject;
}

bool StreamRunning()
{
    return state().streamRunning;
}
// Only a change of value starts or ends the loss watch; setting the same value again does nothing.
void setStreamRunning(bool running)
{
    const bool was = std::exchange(state().streamRunning, running);
    if (running && !was)
        beginStreamLossWatch();
    else if (!running && was)
        endStreamLossWatch();
}

bool ModuleCommandRunning()
{
    return state().moduleCommands > 0;
}

// A counter rather than a flag, so nested scopes keep ModuleCommandRunning true until the
// outermost one ends.
ModuleCommandScope::ModuleCommandScope()
{
    ++state().moduleCommands;
}

ModuleCommandScope::~ModuleCommandScope()
{
    --state().moduleCommands;
}

BufferResetHook setBufferResetHook(BufferResetHook hook)
{
    // Returns the previous hook so the caller can put it back.
    return std::exchange(state().bufferResetHook, std::move(hook));
}

void resetReadingBuffer()
{
    // With no hook installed, nothing happens.
    if (const BufferResetHook &hook = state().bufferResetHook)
        hook();
}

} // namespace app::device
