#pragma once

#include "engine/math/Random.h"
#include "engine/network/UdpSocket.h"
#include "net/GameMessage.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

/// A game server on loopback for the network client's tests: a discovery socket that lists one work server, the
/// work server's socket, and an HTTP door that answers the same requests, all on free ports. Long requests arrive
/// as parts and are acknowledged part by part; answers longer than a datagram leave as parts.
///
/// Datagrams in both directions cross a line that, when asked, drops, delays, doubles or reorders a share of them.
/// The datagram side runs on the test's thread, one `Pump` a frame, so a run repeats from its seed; the HTTP door
/// answers on a thread of its own.
class ScriptedPeer {
public:
    using Datagram = std::vector<uint8_t>;
    /// The answers to one request (the whole datagram, also when it came in parts).
    using Script = std::function<std::vector<Datagram>(const Datagram& request)>;

    /// What the line does to a datagram: of every datagram, `share` is hit, and a hit one is dropped, delayed (up to
    /// `longestDelayFrames` pumps), sent twice or held back behind the next one, each as likely.
    struct Line {
        float share = 0;
        int longestDelayFrames = 150;
        int32_t seed = 7;
    };
    /// What the line did, per direction and in all.
    struct LineCounts {
        int passed = 0;
        int dropped = 0;
        int delayed = 0;
        int doubled = 0;
        int reordered = 0;
    };

    /// `discoveryPort` and `httpPort` 0: free ones. A peer made later on the same ports is a server that came up late.
    explicit ScriptedPeer(Line line, uint16_t discoveryPort = 0, uint16_t httpPort = 0);
    ~ScriptedPeer();

    uint16_t DiscoveryPort() const { return discoveryPort; }
    uint16_t WorkPort() const { return workPort; }
    uint16_t HttpPort() const { return httpPort; }
    /// The HTTP base for the settings: no trailing "/".
    std::string HttpBase() const;

    /// Answers requests sent as `type`.
    void On(GameMessage::Type type, Script script);
    /// Takes what arrived over UDP, answers it, and lets delayed datagrams go whose time has come.
    void Pump();
    /// While set, datagrams that arrive over UDP are thrown away unread (HTTP still answers).
    bool UdpSilent = false;

    /// Requests of a type seen so far over UDP and HTTP, whole (parts count once the request is whole).
    int Requests(GameMessage::Type type) const;
    int HttpRequests() const;
    /// Where the client's last datagram came from, silent or not.
    std::optional<engine::Endpoint> LastClient() const { return lastClient; }
    /// Sends a datagram as the discovery server, past the line.
    void SendFromDiscovery(const Datagram& bytes, const engine::Endpoint& to) { discovery.SendTo(bytes, to); }
    LineCounts Counts() const { return counts; }

    /// Frees a port for a peer that starts later: binds a free one and lets it go.
    static uint16_t FreeUdpPort();
    static uint16_t FreeTcpPort();

private:
    /// A datagram on the line: a request arriving from the client, or an answer leaving for it.
    struct Held {
        Datagram bytes;
        engine::Endpoint peer; ///< The client's address either way.
        engine::UdpSocket* socket = nullptr;
        int dueFrame = 0;
        bool incoming = false;
    };

    void Arrive(engine::UdpSocket& socket, const Datagram& bytes, const engine::Endpoint& from);
    /// The answers to a whole request; acknowledgements of parts included.
    std::vector<Datagram> Answer(const Datagram& request);
    void Cross(Held datagram);
    void Deliver(const Held& datagram);
    std::vector<Datagram> CutAnswer(const Datagram& answer);

    Line line;
    engine::RandomState random;
    engine::UdpSocket discovery;
    engine::UdpSocket work;
    uint16_t discoveryPort = 0;
    uint16_t workPort = 0;
    uint16_t httpPort = 0;
    std::unique_ptr<httplib::Server> server;
    std::thread serverThread;
    mutable std::mutex sync; ///< Scripts, request counts and the part sets, shared with the HTTP thread.
    std::map<GameMessage::Type, Script> scripts;
    std::map<GameMessage::Type, int> requests;
    int httpRequests = 0;
    std::map<int32_t, std::vector<std::optional<Datagram>>> partSets;
    std::vector<Held> held;
    std::optional<Held> heldBack;
    LineCounts counts;
    std::optional<engine::Endpoint> lastClient;
    int frame = 0;
    int32_t answerSets = 0;
};

} // namespace testsupport
