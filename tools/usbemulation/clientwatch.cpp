/*
 * Keeps track of which watched umockdev clients have been freed. Each watched client gets a token
 * as object data whose destroy callback drops it from the watched list and, while the watch lives,
 * queues it as ended for takeEnded. The watch and every token share ownership of the shared block,
 * so a token freed after the watch still finds a live mutex.
 */
#include "tools/usbemulation/clientwatch.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <umockdev.h>

namespace usbemulation {

struct ClientWatch::Shared
{
    std::mutex mutex;
    bool watching = true;
    std::vector<UMockdevIoctlClient *> watched;
    std::vector<UMockdevIoctlClient *> ended;
};

namespace {

constexpr char TokenKey[] = "hxr-usbemulation-watch";

struct Token
{
    std::shared_ptr<ClientWatch::Shared> shared;
    UMockdevIoctlClient *client;
};

// Runs when umockdev frees the client, on whichever thread lets go of it last.
void clientFreed(gpointer data)
{
    // Frees the token and its share of the shared block, which may be the last.
    const std::unique_ptr<Token> token(static_cast<Token *>(data));
    ClientWatch::Shared &shared = *token->shared;
    std::lock_guard lock(shared.mutex);
    std::erase(shared.watched, token->client);
    if (shared.watching)
        shared.ended.push_back(token->client);
}

} // namespace

ClientWatch::ClientWatch() : shared_(std::make_shared<Shared>()) {}

ClientWatch::~ClientWatch()
{
    std::lock_guard lock(shared_->mutex);
    shared_->watching = false;
}

void ClientWatch::watch(UMockdevIoctlClient *client)
{
    {
        std::lock_guard lock(shared_->mutex);
        // One token per client: setting the key again would free the first token and report a live
        // client as ended.
        if (std::find(shared_->watched.begin(), shared_->watched.end(), client) !=
            shared_->watched.end())
            return;
        shared_->watched.push_back(client);
    }
    auto token = std::make_unique<Token>(Token{shared_, client});
    g_object_set_data_full(G_OBJECT(client), TokenKey, token.release(), clientFreed);
}

std::vector<UMockdevIoctlClient *> ClientWatch::takeEnded()
{
    std::lock_guard lock(shared_->mutex);
    // Leaves the ended list empty, so each client is reported only once.
    return std::exchange(shared_->ended, {});
}

} // namespace usbemulation
