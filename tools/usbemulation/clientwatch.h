#ifndef TOOLS_USBEMULATION_CLIENTWATCH_H
#define TOOLS_USBEMULATION_CLIENTWATCH_H

// Tells which clients of a device node have gone. umockdev keeps a client (one open of the node)
// while its connection lives and lets go of it once the connection ends, however it ends: the
// program closed the node, exited or was killed. umockdev never announces that itself, so the
// watch hangs a token on each client that reports the client when umockdev frees it. The tokens
// outlive the watch safely: a client freed after the watch is gone reports to nobody.

#include <memory>
#include <vector>

typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

namespace usbemulation {

class ClientWatch
{
public:
    ClientWatch();
    ~ClientWatch();
    ClientWatch(const ClientWatch &) = delete;
    ClientWatch &operator=(const ClientWatch &) = delete;

    // Starts watching the client unless it is watched already.
    void watch(UMockdevIoctlClient *client);
    // The clients that went since the last call, in the order they went. Their addresses are
    // free for new clients: handle them before anything a new client asks.
    std::vector<UMockdevIoctlClient *> takeEnded();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace usbemulation

#endif
