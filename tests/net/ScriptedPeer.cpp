/*
 * Plays the game's servers for a client under test. Datagrams read by Pump go through Cross, which
 * passes, drops, delays, doubles or reorders them, then through Deliver, Arrive and Answer, and
 * each answer crosses the same line on its way out. HTTP requests go straight to Answer on the
 * server's own thread, past the line. Scripts, request counts and part sets are therefore guarded
 * by one mutex, while the line's own state is touched only by the pumping thread.
 */
#include "ScriptedPeer.h"

#include "net/wire/BinaryStreamExtensions.h"
#include "net/wire/SplitMessage.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <span>

namespace testsupport {
namespace {

using Type = GameMessage::Type;

// In bytes, and applied to answers over HTTP too, since both ways share Answer.
constexpr size_t LongestDatagram = 512;

void WriteShortString(ScriptedPeer::Datagram& bytes, const std::string& text) {
    bytes.push_back(uint8_t(text.size()));
    bytes.push_back(uint8_t(text.size() >> 8));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

} // namespace

ScriptedPeer::ScriptedPeer(Line line, uint16_t wantedDiscoveryPort, uint16_t wantedHttpPort)
    : line(line), random(line.seed), server(std::make_unique<httplib::Server>()) {
    std::string error;
    if (!discovery.Open("127.0.0.1", wantedDiscoveryPort, &error)) throw std::runtime_error(error);
    if (!work.Open("127.0.0.1", 0, &error)) throw std::runtime_error(error);
    discoveryPort = discovery.LocalPort();
    workPort = work.LocalPort();

    // The discovery server lists its one work server and leaves the clock alone.
    On(Type::Discovery, [this](const Datagram& request) {
        // The request's weak id is echoed, then come a two-byte count of 1, the address and the
        // port, low byte first: port 9340 is written as 124, 36.
        Datagram answer{uint8_t(Type::DiscoveryResponse), request[1], 1, 0};
        WriteShortString(answer, "127.0.0.1");
        answer.push_back(uint8_t(workPort));
        answer.push_back(uint8_t(workPort >> 8));
        return std::vector<Datagram>{answer};
    });

    server->Post(R"(/game/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        const Datagram datagram(request.body.begin(), request.body.end());
        std::vector<Datagram> answers;
        {
            std::lock_guard lock(sync);
            ++httpRequests;
        }
        // Answer reads the type and weak id without checking the size, so anything shorter gets a
        // table with no replies.
        if (datagram.size() >= 2) answers = Answer(datagram);
        const Datagram table = wire::WriteHttpReplies(answers);
        const std::string body(table.begin(), table.end());
        response.set_content(body, "application/octet-stream");
    });
    server->set_keep_alive_max_count(1);
    // A wanted port of 0 is overwritten with the one the system picked, so the variable holds the
    // port in use either way.
    const bool bound = wantedHttpPort ? server->bind_to_port("127.0.0.1", wantedHttpPort)
                                      : (wantedHttpPort = uint16_t(server->bind_to_any_port("127.0.0.1"))) != 0;
    if (!bound) throw std::runtime_error("no HTTP port");
    httpPort = wantedHttpPort;
    serverThread = std::thread([this] { server->listen_after_bind(); });
}

ScriptedPeer::~ScriptedPeer() {
    server->stop();
    serverThread.join();
}

std::string ScriptedPeer::HttpBase() const {
    return "http://127.0.0.1:" + std::to_string(httpPort) + "/game";
}

void ScriptedPeer::On(GameMessage::Type type, Script script) {
    std::lock_guard lock(sync);
    scripts[type] = std::move(script);
}

int ScriptedPeer::Requests(GameMessage::Type type) const {
    std::lock_guard lock(sync);
    const auto found = requests.find(type);
    return found == requests.end() ? 0 : found->second;
}

int ScriptedPeer::HttpRequests() const {
    std::lock_guard lock(sync);
    return httpRequests;
}

void ScriptedPeer::Pump() {
    ++frame;
    for (engine::UdpSocket* socket : {&discovery, &work}) {
        std::vector<std::pair<Datagram, engine::Endpoint>> arrived;
        socket->ReceiveWaiting([&](std::span<const uint8_t> bytes, const engine::Endpoint& from) {
            arrived.emplace_back(Datagram(bytes.begin(), bytes.end()), from);
        });
        for (auto& [bytes, from] : arrived) {
            lastClient = from;
            if (!UdpSilent) Cross(Held{std::move(bytes), from, socket, 0, true});
        }
    }
    // Delayed datagrams whose time has come, and one held back behind a datagram that never came.
    std::vector<Held> due;
    // Due datagrams are moved out before any is delivered, because a delivery can produce answers
    // that Cross adds to held, which must not change during erase_if.
    std::erase_if(held, [&](Held& waiting) {
        if (waiting.dueFrame > frame) return false;
        due.push_back(std::move(waiting));
        return true;
    });
    for (const Held& waiting : due)
        Deliver(waiting);
    if (heldBack) {
        const Held late = std::move(*heldBack);
        heldBack.reset();
        Deliver(late);
    }
}

void ScriptedPeer::Cross(Held datagram) {
    if (line.share <= 0 || random.Value() >= line.share) {
        ++counts.passed;
        Deliver(datagram);
        return;
    }
    switch (random.Range(0, 4)) {
    case 0:
        ++counts.dropped;
        return;
    case 1:
        ++counts.delayed;
        // At least one pump ahead: a draw of 1 in frame 10 gives due frame 11, which the next Pump
        // releases.
        datagram.dueFrame = frame + random.Range(1, line.longestDelayFrames + 1);
        held.push_back(std::move(datagram));
        return;
    case 2:
        ++counts.doubled;
        Deliver(datagram);
        Deliver(datagram);
        return;
    default:
        ++counts.reordered;
        if (heldBack) {
            // Two in a row held back: the earlier goes now; the later waits for the next datagram.
            const Held earlier = std::move(*heldBack);
            heldBack.reset();
            Deliver(earlier);
        }
        heldBack = std::move(datagram);
        return;
    }
}

void ScriptedPeer::Deliver(const Held& datagram) {
    if (datagram.incoming)
        Arrive(*datagram.socket, datagram.bytes, datagram.peer);
    else
        datagram.socket->SendTo(datagram.bytes, datagram.peer);
    // A datagram held back goes right behind the one that overtook it.
    if (heldBack && &*heldBack != &datagram) {
        // The slot is emptied before the recursive call, which would otherwise find it still
        // filled and deliver from it again.
        const Held late = std::move(*heldBack);
        heldBack.reset();
        Deliver(late);
    }
}

void ScriptedPeer::Arrive(engine::UdpSocket& socket, const Datagram& bytes, const engine::Endpoint& from) {
    if (bytes.size() < 2) return;
    // Answers leave by the socket the request came in on, so the client sees them come from the
    // port it wrote to.
    for (Datagram& answer : Answer(bytes))
        Cross(Held{std::move(answer), from, &socket, 0, false});
}

std::vector<ScriptedPeer::Datagram> ScriptedPeer::Answer(const Datagram& request) {
    std::vector<Datagram> answers;
    Datagram whole = request;
    if (Type(request[0]) == Type::SplitMessage) {
        BinaryReader reader(request);
        reader.ReadByte();
        const uint8_t weakId = reader.ReadByte();
        const uint16_t part = reader.ReadUInt16();
        const uint16_t count = reader.ReadUInt16();
        const int32_t identifier = reader.ReadInt32();
        Datagram payload = BinaryStreamExtensions::ReadShortBytes(reader);
        // Each part is acknowledged under its own weak id, repeated ones too. Of a request in 2
        // parts, the first to arrive gets only this Ok; the other gets it followed by the script's
        // answers.
        answers.push_back(Datagram{uint8_t(Type::Ok), weakId});
        std::lock_guard lock(sync);
        auto& set = partSets[identifier];
        // Parts may arrive in any order: slots not yet filled stay empty optionals, and one empty
        // slot means the request is still incomplete.
        set.resize(count);
        if (part < count) set[part] = std::move(payload);
        for (const auto& piece : set)
            if (!piece) return answers;
        whole.clear();
        for (const auto& piece : set)
            whole.insert(whole.end(), piece->begin(), piece->end());
        partSets.erase(identifier);
    }
    Script script;
    {
        std::lock_guard lock(sync);
        ++requests[Type(whole[0])];
        // The script is copied here and run after the lock is released, so it may itself call
        // Requests or On, which take the same non-recursive mutex.
        if (const auto found = scripts.find(Type(whole[0])); found != scripts.end()) script = found->second;
    }
    if (!script) return answers;
    for (const Datagram& answer : script(whole))
        for (Datagram& piece : CutAnswer(answer))
            answers.push_back(std::move(piece));
    return answers;
}

std::vector<ScriptedPeer::Datagram> ScriptedPeer::CutAnswer(const Datagram& answer) {
    // An answer of 512 bytes still leaves whole; one of 513 is cut under its own weak id and a
    // fresh set number.
    if (answer.size() <= LongestDatagram) return {answer};
    return wire::CutReply(answer, answer[1], ++answerSets);
}

uint16_t ScriptedPeer::FreeUdpPort() {
    engine::UdpSocket probe;
    probe.Open("127.0.0.1", 0);
    return probe.LocalPort();
}

uint16_t ScriptedPeer::FreeTcpPort() {
    // A plain socket, closed at once: a server object that only binds keeps listening, and connections to the port
    // would then hang instead of being refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the braces, which asks bind for a free one; getsockname then writes
    // the chosen port back into this same structure, in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

} // namespace testsupport
