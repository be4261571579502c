#pragma once

#include "net/wire/Fields.h"
#include "server/ServerSettings.h"
#include "server/Store.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace server {

class Server;

/// Where a datagram came from.
struct Address {
    std::string ip;
    uint16_t port = 0;
};

/// One request being answered: its bytes, its sender, what the handler reads of it and the datagrams it answers.
/// Every reply echoes the request's weak id; layouts with a platform byte echo the request's.
///
/// A request that may only read is first answered on a reader (`Store::Access::Read`), outside the server's lock:
/// there the exchange touches none of the server's shared memory (contacts are noted afterwards), and whatever would
/// change something throws `Store::WriterNeeded`, after which the request is answered again by the writer.
class Exchange {
public:
    Exchange(Server& server, Store& store, std::span<const uint8_t> datagram, const Address& from, bool overHttp);

    /// Reads the request as `Body`; throws `WireError` for one that does not read.
    template <class Body>
    wire::Framed<Body> Read(Body shape = {}) {
        wire::Framed<Body> framed = wire::Decode<Body>(datagram, std::move(shape));
        platform = wire::Platform(framed.platform);
        return framed;
    }
    template <class Body>
    void Reply(const Body& body) {
        replies.push_back(wire::Encode(body, weakId, platform));
    }
    /// A reply built from a stored body: this type's header (with the platform byte), then the body as it was kept.
    void ReplyWithBody(wire::Type type, const std::vector<uint8_t>& body);

    /// Whether the request ends with the checksum that `userId`'s confirmed token gives it. On success the sender's
    /// address counts as that player's for a while (`SpokeFor`).
    bool SignedBy(const std::string& userId);
    /// Whether this address sent a signed request of the player lately: lists of a player's own go only there.
    bool SpokeFor(const std::string& userId) const;
    /// Notes that this address proved to speak for the player (the own-data upload checks the token itself).
    void NoteSpeaksFor(const std::string& userId);
    /// Whether the sender's address is proven (see `SenderLimits`): only such senders make the server store things
    /// that nobody signs.
    bool SenderProven() const;

    std::span<const uint8_t> Datagram() const { return datagram; }
    uint8_t WeakId() const { return weakId; }
    bool IsDebugClient() const { return platform == wire::Platform::Debug; }
    wire::Platform PlatformOfRequest() const { return platform; }
    const Address& From() const { return from; }
    bool OverHttp() const { return overHttp; }
    int64_t NowSeconds() const;
    Store& Data();
    Server& Owner() { return server; }
    const ServerSettings& Settings() const;
    /// A new identifier: `prefix` and 16 hexadecimal digits drawn by the server (`Server::DrawIdBits`). The caller
    /// draws again while one is taken, so that a server with a fixed seed, restarted on its file, makes new ones.
    std::string NewId(char prefix);

    /// A datagram for another player, sent to where they last spoke from once this request is stored.
    void Push(const std::string& userId, std::vector<uint8_t> datagram) {
        pushes.emplace_back(userId, std::move(datagram));
    }
    /// Notes where the player is reached: their last signed or member request.
    void NoteContact(const std::string& userId);

    std::vector<std::vector<uint8_t>> replies;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pushes;
    /// On a reader: the players whose contact the server notes once the answer is made.
    std::vector<std::string> contacts;

private:
    Server& server;
    Store& store;
    bool reading = false;
    std::span<const uint8_t> datagram;
    Address from;
    bool overHttp = false;
    uint8_t weakId = 0;
    wire::Platform platform = wire::Platform::Other;
};

/// Answers one request type; the router calls it inside one store transaction.
using Handler = void (*)(Exchange& exchange);
/// Whether a request of a type that sometimes writes is worth trying on a reader first.
using ReadsOnly = bool (*)(std::span<const uint8_t> datagram);

/// Which handler answers each request type. Each feature adds its types in its own file (`Features.h`).
class Router {
public:
    void On(wire::Type type, Handler handler) { handlers[size_t(type)] = handler; }
    /// A type whose requests mostly only read: they are tried on a reader first, those that `reads` picks when
    /// given. The handler needs no other care: a write on the reader sends the request on to the writer.
    void OnRead(wire::Type type, Handler handler, ReadsOnly reads = nullptr) {
        handlers[size_t(type)] = handler;
        readers[size_t(type)] = true;
        readFilters[size_t(type)] = reads;
    }
    Handler Find(uint8_t type) const { return handlers[type]; }
    bool TryOnReader(std::span<const uint8_t> datagram) const {
        const uint8_t type = datagram[0];
        return readers[type] && (!readFilters[type] || readFilters[type](datagram));
    }

private:
    Handler handlers[256] = {};
    bool readers[256] = {};
    ReadsOnly readFilters[256] = {};
};

} // namespace server
