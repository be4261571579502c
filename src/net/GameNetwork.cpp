/*
 * Runs the client as a small state machine advanced once a frame by OnFrame: Restart closes
 * everything and queues a discovery request, DiscoveryHandler stores the answer's work servers,
 * PickWorkServer chooses one, and SendDue then lets ordinary requests out. Failures are not
 * retried where they happen. The failing step sets the state to NONETWORK, and RestartWhenIdle
 * begins again once a resend interval has passed. The queue outlives a restart, so waiting
 * requests go to whichever server is picked next. Mode decides whether a request leaves through a
 * socket or over HTTP, and requests too long for one datagram are queued again as parts.
 */
#include "net/GameNetwork.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/UdpSocket.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "net/wire/SplitMessage.h"
#include "profile/GamePlayer.h"
#include "social/ChallengeChatUI.h"
#include "social/ChallengePageUI.h"
#include "ui/LHelp.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

COMPONENT(GameNetwork, BASE(ui::MPBehaviour<>),
          FIELDS(ReplacementServer, UseReplacementServer, TestSlowdown, ForceHTTP));

uint16_t GameNetwork::DiscoveryPort = 9339;
std::string GameNetwork::WorkChoiceBase;
GameNetwork::NetworkMode GameNetwork::Mode = GameNetwork::NetworkMode::UDP;
bool GameNetwork::SkipTimeCorrection = false;
std::string GameNetwork::ServerChoice;
bool GameNetwork::DatagramsBlocked = false;
std::string GameNetwork::LoopbackAddress;
// Static, like the HTTP marks below, because WatchMilliseconds and IsHTTPSending are called by
// GameMessage without a network object at hand.
double GameNetwork::createdAt = 0;
double GameNetwork::LastHTTPSending = 0;
bool GameNetwork::IsHTTPSendingValue = false;
// Far enough below zero that nothing reads as in flight at start-up: at frame 0 the difference is
// 10, beyond HttpAliveFrames.
int64_t GameNetwork::lastHTTPFrameCount = -10;

namespace {

constexpr const char* LogCategory = "network";
/// The command line's word for playing without servers.
constexpr const char* NoServer = "none";
/// Frames after which a stopped HTTP routine no longer counts as in flight.
constexpr int64_t HttpAliveFrames = 5;

// Seconds on the one clock behind every timeout here. Values of createdAt, lastRestartTime and
// startedAt can be compared only because they all come from it.
double Now() {
    return engine::Time::PreciseRealTime();
}

// Null while no world exists, so callers must cope without a host: DeviceId gives an empty string
// and TestReachability assumes a connection.
host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

std::string DeviceId() {
    const host::Host* phone = TheHost();
    return phone ? phone->Device.DeviceId() : std::string();
}

} // namespace

// The constructor and destructor are defined here, not in the header, because the header only
// forward-declares the types held by unique_ptr, and destroying those needs their full
// definitions.
GameNetwork::GameNetwork() : splitMessagesRecv(std::make_unique<wire::Reassembly>()) {}
GameNetwork::~GameNetwork() = default;

// ---- Lifecycle ----

void GameNetwork::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    // A second instance stops here, before it can move createdAt. Moving it would shift the watch
    // under the SentTime of requests already queued.
    if (Instance().Get() != this) return;
    if (!Game::isDebugBuild()) ForceHTTP = false;
    createdAt = Now();
    http = std::make_unique<engine::HttpClient>();
    // The device id and creation time go into the seed so that different phones, and different
    // runs on one phone, spread over the work servers.
    choices.Seed(LHelp::StringToHash(DeviceId() + fmt::format("{}", createdAt)));
}

void GameNetwork::OnRemoved() {
    Close();
    ui::MPBehaviour<>::OnRemoved();
}

// While this holds, OnFrame does nothing and Restart closes the connection without searching for a
// server.
bool GameNetwork::Offline() const {
    return ServerChoice == NoServer;
}

bool GameNetwork::ServerUnreachable() const {
    if (Offline() || !reachability) return true;
    // Every search starts with a restart, which counts; a second one since the last answer means one went unanswered.
    return state != State::DISCOVERED && ReconnectCount > 1;
}

// Leaves the queue, the lookups and the chosen work server alone. Setting lastRestartTime makes
// RestartWhenIdle wait a full resend interval after a close before it reconnects.
void GameNetwork::Close() {
    engine::Log::Info(LogCategory, "Closing network");
    udpDiscovery.reset();
    udpWork.reset();
    state = State::NONETWORK;
    lastRestartTime = Now();
    CancelHttp();
}

void GameNetwork::Restart(bool fromBackground) {
    // Done before the frame check below, so a resume that comes too soon after another restart
    // still goes back to datagrams and a zero count.
    if (fromBackground) {
        Mode = NetworkMode::UDP;
        ReconnectCount = 0;
        if (Game::isDebugBuild() && ForceHTTP) Mode = NetworkMode::HTTP;
    }
    const int64_t frame = engine::Time::FrameCount();
    // lastFrameCount starts at -60, so a restart at frame 0 has a distance of exactly 60 and
    // passes. A call turned away here does not raise ReconnectCount.
    if (std::abs(frame - lastFrameCount) < RestartFrames) return;
    ++ReconnectCount;
    // The count was raised just above: with a fallback count of 3, restarts 1 to 3 stay on
    // datagrams and the fourth switches to HTTP.
    if (Mode == NetworkMode::UDP && ReconnectCount > Game::NetworkFallbackCount) Mode = NetworkMode::HTTP;
    lastRestartTime = Now();
    lastFrameCount = frame;
    engine::Log::Info(LogCategory, "Restarting network {} {}", ReconnectCount,
                      Mode == NetworkMode::UDP ? "UDP" : "HTTP");
    HandleError("Restarting network");
    StopAllRoutines();
    Close();
    if (Offline()) return;
    // A name that failed to resolve is looked up again at the next restart, not at every frame.
    if (discoveryLookup.failed) discoveryLookup = HostLookup{};
    if (workLookup.failed) workLookup = HostLookup{};
    // HTTP mode needs no socket. If the socket cannot be opened, StartDiscovery still sets
    // DISCOVERING; SendOne then finds no socket and puts the state back to NONETWORK.
    if (Mode == NetworkMode::UDP) OpenDiscoverySocket();
    StartDiscovery();
}

namespace {

/// The local address to listen on towards `host`: 127.0.0.1 for a server on this machine, so that the game's ports
/// never hold a server's (which binds another loopback address on the same port numbers) from starting; any address
/// otherwise.
std::string LocalBindAddress(const std::string& host) {
    // Only "localhost" and numeric loopback addresses count as this machine. Any other name is not
    // resolved here and listens on any address.
    const std::string numeric = engine::NameLookup::Numeric(host);
    if (host != "localhost" && !numeric.starts_with("127.")) return "0.0.0.0";
    return GameNetwork::LoopbackAddress.empty() ? "127.0.0.1" : GameNetwork::LoopbackAddress;
}

} // namespace

std::unique_ptr<engine::UdpSocket> GameNetwork::OpenSocket(uint16_t port, const char* role, const std::string& host) {
    auto socket = std::make_unique<engine::UdpSocket>();
    std::string error;
    const std::string local = LocalBindAddress(host);
    if (socket->Open(local, port, &error)) return socket;
    // Another game or a server on this machine holds the port; servers answer to the source port.
    engine::Log::Warning(LogCategory, "The {} port {} is taken ({}); listening on a free port", role, port, error);
    // Port 0 asks the system for any free port.
    if (socket->Open(local, 0, &error)) return socket;
    engine::Log::Warning(LogCategory, "No {} socket: {}", role, error);
    return nullptr;
}

void GameNetwork::OpenDiscoverySocket() {
    udpDiscovery = OpenSocket(DiscoveryPort, "discovery", ServerAddress());
    if (!udpDiscovery) state = State::NONETWORK;
}

void GameNetwork::OpenWorkSocket() {
    // The local port is given the same number as the work server's port, so PickWorkServer must
    // have set WorkPort and WorkAddress before this runs.
    udpWork = OpenSocket(uint16_t(WorkPort), "work", WorkAddress);
    if (!udpWork) state = State::NONETWORK;
}

// ---- Queue ----

bool GameNetwork::SendMessage(std::shared_ptr<GameMessage> message, bool uniqueType) {
    return Messages.Send(std::move(message), uniqueType);
}

void GameNetwork::RegisterDefaultHandler(GameMessage::Type type, GameMessage::MessageHandler handler) {
    Messages.RegisterDefaultHandler(type, std::move(handler));
}

void GameNetwork::UnRegisterHadler(GameMessage::Type type) {
    Messages.UnRegisterHadler(type);
}

void GameNetwork::RemoveMessage(const GameMessage& message) {
    Messages.Remove(message);
}

// A waiting discovery request goes too. If that happens while the state is DISCOVERING, the next
// OnFrame notices that it is missing and calls Restart.
void GameNetwork::ClearMessages() {
    Messages.Clear();
    messagesToProcess.clear();
}

// GameMessage::NeedToSend relies on this to hold a request back while one that blocks it, as
// paired in MessageBlocking, is still queued.
bool GameNetwork::HasMessageOfType(GameMessage::Type type) const {
    const auto& queued = Messages.Queued();
    return std::any_of(queued.begin(), queued.end(),
                       [type](const auto& message) { return message->RequestType() == type; });
}

bool GameNetwork::HasActiveMessageOfType(GameMessage::Type type) const {
    const auto& queued = Messages.Queued();
    return std::any_of(queued.begin(), queued.end(),
                       [type](const auto& message) { return message->RequestType() == type && !message->HasResponse; });
}

std::string GameNetwork::MessageListReport() const {
    std::string report;
    for (const auto& message : Messages.Queued())
        report += fmt::format("{},", wire::TypeName(message->RequestType()));
    return report;
}

// The base is stored even when no client is live or no server is known yet; PickWorkServer reads
// it after the next discovery answer.
bool GameNetwork::SetWorkChoiceBase(const std::string& text) {
    if (text == WorkChoiceBase) return false;
    WorkChoiceBase = text;
    ui::Singleton<GameNetwork>::DoIfNotNull([](GameNetwork& network) { network.PickWorkServer(); });
    return true;
}

int64_t GameNetwork::WatchMilliseconds() {
    // Starts at 1: a send at the very first tick must not read as never sent.
    return 1 + int64_t((Now() - createdAt) * 1000.0);
}

bool GameNetwork::IsHTTPSending() {
    // The flag alone is not enough, since a stopped routine cannot clear it. A last sighting 4
    // frames ago still counts as in flight; 5 frames ago no longer does.
    return IsHTTPSendingValue && Now() - LastHTTPSending < double(GameMessage::HTTPTimeout) &&
           engine::Time::FrameCount() - lastHTTPFrameCount < HttpAliveFrames;
}

// ---- Addresses ----

std::string GameNetwork::ServerAddress() const {
    // The debug replacement wins over the command line's server, which wins over the settings.
    // "none" is not a host name, so it falls through to the settings.
    if (Game::isDebugBuild() && UseReplacementServer) return ReplacementServer;
    if (!ServerChoice.empty() && !Offline()) return ServerChoice;
    return Game::settings().ServerHost();
}

namespace {

/// The settings' HTTP base with its host replaced by the command line's server.
std::string HttpBase(const std::string& settingsBase, const std::string& host) {
    if (host.empty() || host == NoServer) return settingsBase;
    const size_t scheme = settingsBase.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    size_t hostEnd = settingsBase.find_first_of(":/", hostStart);
    if (hostEnd == std::string::npos) hostEnd = settingsBase.size();
    return settingsBase.substr(0, hostStart) + host + settingsBase.substr(hostEnd);
}

} // namespace

std::string GameNetwork::PushServiceAddress() {
    if (ServerChoice == NoServer) return {};
    std::string base = HttpBase(Game::settings().HTTPServerHost(), ServerChoice);
    if (const engine::Ref<GameNetwork> network = Instance();
        network && Game::isDebugBuild() && network->UseReplacementServer)
        base = fmt::format("http://{}:9337", network->ReplacementServer);
    const size_t scheme = base.find("://");
    // The search starts behind the scheme's own slashes; otherwise the cut would fall inside
    // "://".
    const size_t path = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path == std::string::npos ? base : base.substr(0, path);
}

std::string GameNetwork::GetHTTPServerAddress(const std::string& address, int32_t port) const {
    if (Game::isDebugBuild() && UseReplacementServer)
        return fmt::format("http://{}:9337/app/{}/{}", ReplacementServer, localhost, port + 1);
    std::string base = HttpBase(Game::settings().HTTPServerHost(), ServerChoice);
    // Trailing slashes are dropped so that the joined URL has single ones. With port 9339 the last
    // path segment is 9340.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return fmt::format("{}/{}/{}", base, address, port + 1);
}

std::pair<std::string, int32_t> GameNetwork::GetHost(bool isDiscovery) const {
    if (isDiscovery) return {ServerAddress(), DiscoveryPort};
    return {WorkAddress, WorkPort};
}

// Meant to be called again on each try: the first call starts the lookup, later ones poll it
// without waiting, and a found address is kept in `lookup` for as long as host and port stay the
// same.
std::optional<std::pair<std::string, uint16_t>> GameNetwork::Resolve(HostLookup& lookup, const std::string& host,
                                                                     uint16_t port) {
    // A new host or port discards the old result, including a failure, so a newly picked work
    // server is never sent to the previous one's address.
    if (lookup.host != host || lookup.port != port) lookup = HostLookup{host, port};
    if (lookup.found) return lookup.found;
    if (host.empty() || lookup.failed) return std::nullopt;
    // An address that is already numeric needs no lookup thread and is ready on the first call.
    if (const std::string numeric = engine::NameLookup::Numeric(host); !numeric.empty()) {
        lookup.found = std::make_pair(numeric, port);
        return lookup.found;
    }
    if (!lookup.pending) {
        lookup.pending = engine::NameLookup::Start(host, port);
        lookup.startedAt = Now();
    }
    if (!lookup.pending->Done()) return std::nullopt;
    const std::vector<engine::Endpoint> results = lookup.pending->Results();
    if (results.empty()) {
        engine::Log::Warning(LogCategory, "Cannot find the game server {}: {}", host, lookup.pending->Error());
        lookup.pending.reset();
        // Stays set until Restart clears it. Until then the calls return early and do not start
        // another lookup each frame.
        lookup.failed = true;
        state = State::NONETWORK;
        return std::nullopt;
    }
    lookup.pending.reset();
    lookup.found = std::make_pair(results.front().Address, results.front().Port);
    return lookup.found;
}

bool GameNetwork::LookupOverdue(const HostLookup& lookup) const {
    return lookup.pending && Now() - lookup.startedAt > double(Game::NetworkUPDTimeout);
}

// ---- Tick ----

void GameNetwork::OnFrame() {
    // The order matters: received datagrams are handled before SendDue, so a request whose answer
    // is processed in this frame is not sent again first, and sorting comes before sending so that
    // priority decides who goes out.
    if (Offline()) return;
    if (!TestReachability()) return;
    RestartWhenIdle();
    if (http) http->Poll();
    TakeDatagrams();
    ExpireSplitReceives();
    RunProcessingSteps();
    Messages.SortByPriority();
    const auto& queued = Messages.Queued();
    const bool discoveryQueued =
        std::any_of(queued.begin(), queued.end(), [](const auto& message) { return message->IsDiscovery(); });
    // While a search runs, its request should be waiting in the queue. If it has gone without
    // DiscoveryHandler changing the state, no answer can arrive, so the search is started anew.
    if (state == State::DISCOVERING && !discoveryQueued) Restart(false);
    SendDue();
}

bool GameNetwork::TestReachability() {
    // Asks the phone at most once per half resend interval and uses the last answer in between:
    // with an interval of 4 seconds, a lost connection is noticed, and its return too, about 2
    // seconds late at most. The very low starting value of lastReachabilityTest forces a test on
    // the first frame.
    const double elapsed = Now() - lastReachabilityTest;
    const double interval = double(Game::NetworkUPDTimeout) * 0.5;
    if (!reachability && elapsed <= interval) return false;
    if (elapsed > interval) {
        lastReachabilityTest = Now();
        const host::Host* phone = TheHost();
        reachability = !phone || phone->Device.IsInternetReachable();
        if (!reachability) return false;
    }
    return true;
}

void GameNetwork::RestartWhenIdle() {
    // Also makes the first connection: lastRestartTime starts far in the past, so the first
    // reachable frame restarts at once. An HTTP request in flight is left to finish, as Restart
    // would cancel it.
    if (state == State::NONETWORK && Now() - lastRestartTime > double(Game::NetworkUPDTimeout) && !IsHTTPSending())
        Restart(false);
}

void GameNetwork::SendDue() {
    // The loop walks a copy of the queue and collects finished requests here, so nothing is
    // removed from the queue while it is being walked.
    std::vector<std::shared_ptr<GameMessage>> sentOnce;
    const std::vector<std::shared_ptr<GameMessage>> queued = Messages.Queued();
    for (const auto& message : queued) {
        if (!message->IsDiscovery() && state != State::DISCOVERED) continue;
        // Giving up the connection ends this round of sending. The remaining requests stay queued
        // and go out after the next discovery.
        if (message->NeedToDiscover() && (state == State::DISCOVERING || state == State::DISCOVERED)) {
            state = State::NONETWORK;
            break;
        }
        if (!message->NeedToSend()) continue;
        SendOne(message, sentOnce);
    }
    for (const auto& message : sentOnce)
        Messages.Remove(*message);
}

void GameNetwork::SendOne(const std::shared_ptr<GameMessage>& message,
                          std::vector<std::shared_ptr<GameMessage>>& sentOnce) {
    // Checked before the length, since only datagrams are bound by MAXUDPSIZE; a long request
    // travels whole over HTTP.
    if (Mode == NetworkMode::HTTP || message->Transport == GameMessage::TransportMode::HttpOnly) {
        SendOverHttp(message);
        message->MarkSent();
        if (!message->Reliable) sentOnce.push_back(message);
        return;
    }
    // A body of exactly 512 bytes still goes out as one datagram; 513 bytes are cut.
    if (message->Body.size() > MAXUDPSIZE) {
        SendCut(message);
        return;
    }
    engine::UdpSocket* socket = message->IsDiscovery() ? udpDiscovery.get() : udpWork.get();
    // Returns without MarkSent: nothing was tried, so the request is still due once a socket
    // exists.
    if (!socket) {
        state = State::NONETWORK;
        return;
    }
    const auto [host, port] = GetHost(message->IsDiscovery());
    HostLookup& lookup = message->IsDiscovery() ? discoveryLookup : workLookup;
    const auto address = Resolve(lookup, host, uint16_t(port));
    if (!address) {
        // Waits for its server's address, which is looked up off the main thread. A lookup that hangs counts as lost
        // sends, so that the client still restarts and falls back to HTTP.
        if (LookupOverdue(lookup)) message->MarkSent();
        return;
    }
    engine::Log::Info(LogCategory, "Sending message: {} {}:{} {}", wire::TypeName(message->RequestType()),
                      address->first, address->second, engine::Time::RealTimeSinceStartup());
    if (DatagramsBlocked) {
        // Lost on the way, as the network drops it: no error reaches the game.
    } else if (!socket->SendTo(message->Body, engine::Endpoint{address->first, address->second})) {
        state = State::NONETWORK;
        const std::string error = fmt::format("Sending {} to {}:{} failed", wire::TypeName(message->RequestType()),
                                              address->first, address->second);
        HandleError(error);
        engine::Log::Warning(LogCategory, "{}", error);
    }
    // Reached after a failed or dropped send too. The attempt counts: an unreliable request leaves
    // the queue, and a reliable one waits for its resend time.
    if (!message->Reliable) sentOnce.push_back(message);
    message->MarkSent();
}

// ---- Long requests ----

void GameNetwork::SendCut(const std::shared_ptr<GameMessage>& message) {
    // While a part is still queued, the whole is left unmarked, so it stays due and comes back
    // here each frame until its parts are gone.
    if (const auto cut = splitMessages.find(message); cut != splitMessages.end()) {
        const auto& queued = Messages.Queued();
        const bool partWaiting = cut->second.queuing ||
                                 std::any_of(cut->second.parts.begin(), cut->second.parts.end(), [&](const auto& part) {
                                     return std::find(queued.begin(), queued.end(), part) != queued.end();
                                 });
        if (partWaiting) return;
        // Every part was answered, or a restart stopped them being queued, and still no reply: cut it again.
        splitMessages.erase(cut);
    }
    const std::string playerId = Game::gamePlayer ? Game::gamePlayer->CloudKitID : std::string();
    // The time is part of the hash so that a second cut of the same request gets a new identifier
    // and its parts are not mixed with those of the first.
    const int32_t identifier = LHelp::StringToHash(
        fmt::format("{}{}{}{}", playerId, DeviceId(), message->MessageWeakId, engine::Time::RealTimeSinceStartup()));
    std::vector<std::vector<uint8_t>> pieces = wire::SlicePayloads(message->Body);
    SplitSend& cut = splitMessages[message];
    // Each part is a request of its own, with its own message id. Three pieces get part ids 0, 1
    // and 2, each with a part count of 3 and the shared identifier.
    for (size_t piece = 0; piece < pieces.size(); ++piece) {
        auto part =
            std::make_shared<GameMessage>(GameMessage::Type::Ok, nullptr, true, GameMessage::TransportMode::Any);
        wire::SplitMessage layout;
        layout.partId = uint16_t(piece);
        layout.partCount = uint16_t(pieces.size());
        layout.identifier = identifier;
        layout.payload = std::move(pieces[piece]);
        part->Body = wire::Encode(layout, part->MessageWeakId, wire::Platform::Other);
        cut.parts.push_back(std::move(part));
    }
    // The parts enter the queue only on a later frame. Without this flag their absence would look
    // to SendCut as if they had all been answered.
    cut.queuing = true;
    StartRoutine(QueueParts(message));
    message->MarkSent();
}

// Takes the request by value so that the coroutine owns a reference across its wait; a reference
// parameter could dangle by then.
engine::Routine GameNetwork::QueueParts(std::shared_ptr<GameMessage> whole) {
    engine::Ref<GameNetwork> self(this);
    co_await engine::NextFrame();
    if (!self) co_return;
    // Looked up afresh after the wait, because ForgetParts may have erased the entry in the
    // meantime.
    const auto cut = self->splitMessages.find(whole);
    if (cut == self->splitMessages.end()) co_return;
    cut->second.queuing = false;
    // Queued without the uniqueness check: the parts are all of one type, so all but the first
    // would be turned away as duplicates.
    for (const auto& part : cut->second.parts)
        self->SendMessage(part, false);
}

// The parts must leave the queue before the entry is erased, as the entry is the only list of
// them. A request that was never cut is ignored.
void GameNetwork::ForgetParts(const std::shared_ptr<GameMessage>& whole) {
    const auto cut = splitMessages.find(whole);
    if (cut == splitMessages.end()) return;
    for (const auto& part : cut->second.parts)
        Messages.Remove(*part);
    splitMessages.erase(cut);
}

// ---- Discovery ----

void GameNetwork::StartDiscovery() {
    engine::Log::Info(LogCategory, "Starting server discovery...");
    SkipTimeCorrection = false;
    // An unanswered discovery of an earlier start would turn the new one away as a duplicate, and trip the rediscovery
    // at once with its old send count.
    const std::vector<std::shared_ptr<GameMessage>> queued = Messages.Queued();
    for (const auto& message : queued)
        if (message->IsDiscovery()) Messages.Remove(*message);
    // The handler holds an engine reference, not a bare `this`, because the reply may arrive after
    // the network object is gone.
    engine::Ref<GameNetwork> self(this);
    auto discovery = std::make_shared<GameMessage>(
        GameMessage::Type::DiscoveryResponse,
        [self](const std::vector<uint8_t>& reply) { return self ? self->DiscoveryHandler(reply) : true; }, true,
        GameMessage::TransportMode::Any);
    GameMessage::Discovery(*discovery);
    SendMessage(discovery, true);
    state = State::DISCOVERING;
}

void GameNetwork::HandleError(const std::string& text) {
    if (!Game::isDebugBuild()) return;
    ChallengePageUI* page = ui::Singleton<ChallengePageUI>::Instance().Get();
    ChallengeChatUI* chat = page ? page->chatUI.Get() : nullptr;
    if (chat && chat->GetObject().ActiveInHierarchy()) chat->AddDebugLine(text);
}

bool GameNetwork::DiscoveryHandler(const std::vector<uint8_t>& reply) {
    const GameMessage::DiscoveryReply servers = GameMessage::DiscoveryResponse(reply);
    WorkAddressChoices = servers.addresses;
    WorkPortChoices = servers.ports;
    WorkSlotChoices = servers.slots;
    if (servers.serverTime != 0 && !SkipTimeCorrection) Game::SetServerTimeCorrection(servers.serverTime);
    // An answer without servers counts as a failed search. ReconnectCount is left as it is, so
    // such answers still lead towards the HTTP fallback.
    if (WorkAddressChoices.empty()) {
        state = State::NONETWORK;
        return true;
    }
    const std::vector<std::shared_ptr<GameMessage>> queued = Messages.Queued();
    for (const auto& message : queued)
        if (message->IsDiscovery()) Messages.Remove(*message);
    // Must be set before PickWorkServer, which does nothing in any other state.
    state = State::DISCOVERED;
    ReconnectCount = 0;
    PickWorkServer();
    return true;
}

void GameNetwork::PickWorkServer() {
    if (state != State::DISCOVERED || WorkAddressChoices.empty()) return;
    const size_t count = WorkAddressChoices.size();
    size_t index = 0;
    if (WorkChoiceBase.empty()) {
        index = size_t(choices.Range(0, int32_t(count)));
    } else {
        // In 64 bits: the magnitude of the lowest 32-bit hash does not fit 32.
        const int64_t hash = LHelp::StringToHash(WorkChoiceBase);
        // The same base gives the same index as long as the server list is the same. The lowest
        // hash, -2147483648, becomes 2147483648, which with 3 servers picks index 2.
        index = size_t(std::llabs(hash) % int64_t(count));
    }
    WorkAddress = WorkAddressChoices[index];
    WorkPort = index < WorkPortChoices.size() ? WorkPortChoices[index] : 0;
    if (Mode == NetworkMode::UDP) {
        // The old socket is closed first: if the new server uses the same port number, the port
        // would otherwise still be held and OpenSocket would fall back to a free one.
        udpWork.reset();
        OpenWorkSocket();
    }
    // Requests already sent went to the previous server. Resetting them makes the reliable ones
    // due at once, so the new server gets them without waiting out the resend interval.
    for (const auto& message : Messages.Queued())
        message->ResetCounters();
    engine::Log::Info(LogCategory, "Picked server {}:{}", WorkAddress, WorkPort);
}
