#pragma once

#include "net/wire/SplitMessage.h"
#include "server/Clock.h"
#include "server/Exchange.h"
#include "server/SenderLimits.h"
#include "server/ServerSettings.h"
#include "server/Store.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

/// Where the game finds the work server, and the ports the HTTP listener routes by.
struct Endpoints {
    std::string advertisedAddress = "127.0.0.2";
    uint16_t discoveryPort = 9339;
    uint16_t workPort = 9400;
};

/// The game server's protocol, apart from sockets: a datagram or an HTTP body in, the datagrams to send back out.
/// Safe to call from several threads; requests are answered one at a time, each inside one store transaction, so an
/// answer leaves only once what it acknowledges is stored.
class Server {
public:
    /// How long an answer is kept for a repeated request (the game resends every 2 s).
    static constexpr int64_t KeptReplyMilliseconds = 30'000;
    static constexpr size_t MaxKeptReplies = 20'000;
    static constexpr size_t MaxKeptReplyBytes = 64 * 1024 * 1024;
    /// Parts of long requests being joined: at most this much per sender, and this many senders at once.
    static constexpr size_t MaxPendingBytesPerSender = 256 * 1024;
    static constexpr size_t MaxJoiningSenders = 1024;
    static constexpr double PartSetSeconds = 10;

    Server(Store& store, ServerSettings settings, const Clock& clock, Endpoints endpoints);

    /// One datagram received over UDP: split parts are acknowledged and joined, replies above 512 bytes cut into
    /// parts. A sender over its rate, or an unproven one whose answer would be much larger than its request, gets
    /// nothing.
    std::vector<std::vector<uint8_t>> OnDatagram(std::span<const uint8_t> datagram, const Address& from);

    /// One HTTP POST to `path` (".../ADDRESS/PORT", PORT being a listened port + 1). Answers the body to send with
    /// status 200, or nothing for a path that names no port of this server.
    std::optional<std::vector<uint8_t>> OnHttp(std::string_view path, std::span<const uint8_t> body,
                                               const std::string& ip);

    /// The work port when the preferred one was taken.
    void SetWorkPort(uint16_t port);
    Endpoints CurrentEndpoints() const;
    /// The same, for answers (which already hold the server's lock).
    const Endpoints& Advertised() const { return endpoints; }

    Store& Data() { return store; }
    const ServerSettings& Settings() const { return settings; }
    const Clock& Time() const { return clock; }
    SenderLimits& Limits() { return limits; }

    /// Datagrams for players other than the senders (chat lines), with where to send them; taken by the UDP
    /// listener after each datagram it answered. Players last heard over HTTP get theirs with their next answer.
    std::vector<std::pair<Address, std::vector<uint8_t>>> TakeOutgoing();
    /// The notices waiting for the devices of that push token, as the push service delivers them: a JSON array of
    /// objects whose one text member "m" is the notice. Ended challenges are announced here too.
    std::string TakePushes(const std::string& pushToken);
    void NoteContact(const std::string& userId, const Address& from, bool overHttp);

    /// Lets a player's address see what only they may see, for a while (see `Exchange::SpokeFor`). Called while a
    /// request is being answered, inside its store transaction.
    void NoteSpeaksFor(const std::string& userId, const std::string& ip);
    bool SpeaksFor(const std::string& userId, const std::string& ip) const;

private:
    std::vector<std::vector<uint8_t>> Answer(std::span<const uint8_t> datagram, const Address& from, bool overHttp);
    std::vector<std::vector<uint8_t>> Dispatch(std::span<const uint8_t> datagram, const Address& from, bool overHttp);
    std::optional<std::vector<uint8_t>> JoinPart(std::span<const uint8_t> datagram, const Address& from,
                                                 std::vector<std::vector<uint8_t>>& acknowledgements);
    /// Cuts each reply longer than a datagram into parts, numbering their sets from `firstPartSet`.
    static std::vector<std::vector<uint8_t>> CutLongReplies(std::vector<std::vector<uint8_t>> replies,
                                                            int32_t firstPartSet);
    void ForgetOldReplies(int64_t nowMilliseconds);

    struct KeptReply {
        std::vector<std::vector<uint8_t>> replies;
        int64_t expires = 0;
    };
    struct Joining {
        /// The game sends each part of a request with a weak id of its own: they belong together by identifier.
        wire::Reassembly parts{false};
        size_t bytes = 0;
        double lastSeconds = 0;
    };

    Store& store;
    ServerSettings settings;
    const Clock& clock;
    Endpoints endpoints;
    Router router;
    SenderLimits limits;
    mutable std::mutex answering;
    std::unordered_map<std::string, KeptReply> keptReplies;
    std::deque<std::pair<int64_t, std::string>> keptOrder;
    size_t keptBytes = 0;
    std::map<std::string, Joining> joining;
    int32_t nextPartSet = 1;
    struct Contact {
        Address address;
        bool overHttp = false;
    };
    std::unordered_map<std::string, Contact> contacts;
    std::vector<std::pair<Address, std::vector<uint8_t>>> outgoing;
    std::atomic<bool> hasOutgoing{false};
    std::unordered_map<std::string, std::deque<std::vector<uint8_t>>> pendingOverHttp;
    static constexpr size_t MaxContacts = 100'000;
    static constexpr size_t MaxPendingPerAddress = 64;
    static constexpr size_t MaxOutgoing = 4096;
    void Deliver(std::vector<std::pair<std::string, std::vector<uint8_t>>> pushes);
};

} // namespace server
