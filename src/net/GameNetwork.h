#pragma once

#include "engine/math/Random.h"
#include "engine/routine/Routine.h"
#include "net/MessageQueue.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wire {
class Reassembly;
}
namespace engine {
class UdpSocket;
class NameLookup;
class HttpClient;
class HttpTransfer;
struct Endpoint;
} // namespace engine

/// The game's one client of its own servers. Other parts of the game build a `GameMessage` and queue it here; once
/// a frame the client finds a server when it has none, sends what is due over UDP (or HTTP once datagrams failed
/// too often), sends reliable requests again until they are answered, cuts datagrams longer than `MAXUDPSIZE` into
/// parts, and hands each received datagram to the request it answers or to the default handler of its type.
///
/// It talks first to the discovery server of the settings, which lists the work servers, then to one chosen work
/// server. It lives across scenes on the hub's services; the app's pause closes it and the resume restarts it.
/// Everything runs on the main thread: datagrams are taken from the sockets at the start of each tick without
/// waiting, host names are looked up on a thread of their own, and HTTP transfers are polled. A frame never waits on
/// the network, with or without a server.
class GameNetwork : public ui::MPBehaviour<> {
public:
    /// Connection state.
    enum class State : int32_t { NONETWORK = 0, DISCOVERING = 1, DISCOVERED = 2 };
    /// How requests travel: datagrams, or one HTTP request at a time.
    enum class NetworkMode : int32_t { UDP = 0, HTTP = 1 };

    ui::Singleton<GameNetwork> Singleton{*this, true, false};

    /// Debug builds: talk to this test server instead of the settings' one.
    std::string ReplacementServer;
    bool UseReplacementServer = false;
    /// Debug builds: process the datagrams of one HTTP answer one by one with random pauses.
    bool TestSlowdown = false;
    /// Debug builds: HTTP only. Cleared at creation in other builds.
    bool ForceHTTP = false;

    /// Restarts since the last successful discovery.
    int32_t ReconnectCount = 0;
    /// The work servers of the last discovery answer, and the one chosen.
    std::vector<std::string> WorkAddressChoices;
    std::vector<int32_t> WorkPortChoices;
    std::vector<int32_t> WorkSlotChoices; ///< Kept; the servers number themselves.
    std::string WorkAddress;
    int32_t WorkPort = 0;

    /// The requests waiting to be sent or answered, and the default handlers.
    MessageQueue Messages;

    static constexpr const char* localhost = "127.0.0.1";
    /// The longest datagram sent; longer requests travel as parts.
    static constexpr size_t MAXUDPSIZE = 512;
    /// The discovery server's port, and the local port the client listens for its answer on.
    static uint16_t DiscoveryPort;
    /// Picks the work server by its hash when set, so that all players of one challenge meet on one server.
    static std::string WorkChoiceBase;
    static NetworkMode Mode;
    /// While set, discovery answers leave the server time correction alone; set at pause, cleared by a discovery.
    static bool SkipTimeCorrection;
    /// The command line's server: empty for the settings' one, "none" to stay offline, else a host name.
    static std::string ServerChoice;
    /// The phone's network drops every datagram (`--udp-blocked`): sends over UDP vanish, so the client restarts
    /// until it falls back to HTTP, as on a network that lets only web traffic through.
    static bool DatagramsBlocked;
    /// The loopback address this game speaks from to a server on this machine (`--local-address`), as if it were
    /// on a machine of its own: several games on one machine then count as several players' addresses. Empty for
    /// 127.0.0.1.
    static std::string LoopbackAddress;

    static engine::Ref<GameNetwork> Instance() { return ui::Singleton<GameNetwork>::Instance(); }

    /// Queues a request. With `uniqueType` it is dropped (with a warning) when a queued request awaits the same reply
    /// type and is sent as the same type. Answers whether it was queued.
    bool SendMessage(std::shared_ptr<GameMessage> message, bool uniqueType);
    /// Sets or replaces the handler of replies of `type` that answer no queued request; an empty handler removes it.
    void RegisterDefaultHandler(GameMessage::Type type, GameMessage::MessageHandler handler);
    /// The name is spelt so across the game.
    void UnRegisterHadler(GameMessage::Type type);
    void RemoveMessage(const GameMessage& message);
    /// Empties the queue and drops every received datagram not yet processed.
    void ClearMessages();

    /// Connects again: closes, opens the discovery socket and starts discovery; at most once per
    /// `RestartFrames` frames. After more than `NetworkFallbackCount` restarts without a discovery the client
    /// switches to HTTP for the rest of the run; a restart from the background starts over on datagrams.
    void Restart(bool fromBackground);
    /// Closes both sockets and the HTTP request in flight.
    void Close();
    /// The debug report: in a debug build, while the challenge page's chat panel shows, the text appears there as a
    /// chat line of "Debug". Other builds do nothing.
    static void HandleError(const std::string& text);

    /// A queued request is sent as `type`.
    bool HasMessageOfType(GameMessage::Type type) const;
    /// A queued request sent as `type` has had no reply yet.
    bool HasActiveMessageOfType(GameMessage::Type type) const;
    /// Stores a new work choice base and makes the live client pick its work server again; false when unchanged.
    static bool SetWorkChoiceBase(const std::string& text);
    /// An HTTP request is in flight: started less than `GameMessage::HTTPTimeout` ago and seen by its routine within
    /// the last few frames.
    static bool IsHTTPSending();
    /// Milliseconds on the client's watch, the clock of `GameMessage::SentTime`.
    static int64_t WatchMilliseconds();

    /// The discovery server's host.
    std::string ServerAddress() const;
    /// The URL of an HTTP request meant for `address`:`port`: the HTTP base, the address and port + 1.
    std::string GetHTTPServerAddress(const std::string& address, int32_t port) const;
    /// Where the phone's push delivery asks for this game's notices: the scheme, host and port of the servers' HTTP
    /// base ("http://127.0.0.2:9337"); empty when the game stays offline. Works with no network object too.
    static std::string PushServiceAddress();

    State NetworkState() const { return state; }
    /// No server can be reached for now: the game plays offline, the phone has no internet access, or a search for
    /// the servers went unanswered since one last answered. While the first search after a start or a restart from
    /// the background runs, nothing is known yet and this is false.
    bool ServerUnreachable() const;
    size_t MessageCount() const { return Messages.Queued().size(); }
    size_t ProcessCount() const { return messagesToProcess.size(); }
    size_t SplitMessageCount() const { return splitMessages.size(); }
    /// The type names of the queued requests, each followed by ",".
    std::string MessageListReport() const;

    /// Least frames between two restarts.
    static constexpr int64_t RestartFrames = 60;

    void OnCreate() override;
    void OnFrame() override;
    void OnRemoved() override;

    GameNetwork();
    ~GameNetwork() override;

private:
    /// A host name and port being turned into a numeric address off the main thread.
    struct HostLookup {
        std::string host;
        uint16_t port = 0;
        std::shared_ptr<engine::NameLookup> pending;
        std::optional<std::pair<std::string, uint16_t>> found;
        bool failed = false;
        double startedAt = 0; ///< Seconds since start-up when the lookup began.
    };
    /// One received datagram on its way to its handler: its first advance only waits, its second processes it.
    struct ProcessingStep {
        std::vector<uint8_t> datagram;
        bool waited = false;
    };
    /// A long request cut into parts, and whether the parts are still to be queued.
    struct SplitSend {
        std::vector<std::shared_ptr<GameMessage>> parts;
        bool queuing = false;
    };

    bool TestReachability();
    void RestartWhenIdle();
    void TakeDatagrams();
    void ExpireSplitReceives();
    void RunProcessingSteps();
    void SendDue();
    /// Sends one due request; an unreliable one that went out joins `sentOnce`, to leave the queue.
    void SendOne(const std::shared_ptr<GameMessage>& message, std::vector<std::shared_ptr<GameMessage>>& sentOnce);
    void SendOverHttp(const std::shared_ptr<GameMessage>& message);
    /// Sends a long request as parts, unless its parts are still on their way.
    void SendCut(const std::shared_ptr<GameMessage>& message);
    engine::Routine QueueParts(std::shared_ptr<GameMessage> whole);

    void OpenDiscoverySocket();
    void OpenWorkSocket();
    /// Binds a socket to `port`, else, when that port is taken, to any free one; on loopback when `host` is.
    std::unique_ptr<engine::UdpSocket> OpenSocket(uint16_t port, const char* role, const std::string& host);
    void StartDiscovery();
    bool DiscoveryHandler(const std::vector<uint8_t>& reply);
    void PickWorkServer();
    /// The numeric address of a host, looked up when needed; none while the lookup runs or after it failed.
    std::optional<std::pair<std::string, uint16_t>> Resolve(HostLookup& lookup, const std::string& host, uint16_t port);
    /// A lookup has run for longer than a resend interval: a request waiting for it counts as sent and lost.
    bool LookupOverdue(const HostLookup& lookup) const;
    /// The discovery host for a discovery request, else the work server, as the settings and discovery name them.
    std::pair<std::string, int32_t> GetHost(bool isDiscovery) const;

    void Receive(std::vector<uint8_t> datagram);
    void Process(const std::vector<uint8_t>& datagram);
    void Reassemble(const std::vector<uint8_t>& part);
    void ForgetParts(const std::shared_ptr<GameMessage>& whole);
    engine::Routine HttpRequest(std::shared_ptr<GameMessage> message, std::string address, int32_t port);
    void CancelHttp();

    bool Offline() const;

    State state = State::NONETWORK;
    std::unique_ptr<engine::UdpSocket> udpDiscovery;
    std::unique_ptr<engine::UdpSocket> udpWork;
    HostLookup discoveryLookup;
    HostLookup workLookup;
    std::vector<std::shared_ptr<ProcessingStep>> messagesToProcess;
    std::map<std::shared_ptr<GameMessage>, SplitSend> splitMessages;
    std::unique_ptr<wire::Reassembly> splitMessagesRecv;
    double lastRestartTime = -1e30;
    int64_t lastFrameCount = -RestartFrames;
    bool reachability = true;
    double lastReachabilityTest = -1e30;
    std::unique_ptr<engine::HttpClient> http;
    std::shared_ptr<engine::HttpTransfer> currentWWW;
    /// Server picks and URL nonces: a generator of its own, so that network timing never moves the shared one.
    engine::RandomState choices;

    static double createdAt;
    static double LastHTTPSending;
    static bool IsHTTPSendingValue;
    static int64_t lastHTTPFrameCount;
};
