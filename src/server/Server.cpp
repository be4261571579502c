#include "server/Server.h"

#include "net/wire/ChallengeMessages.h"
#include "net/wire/ServerMessages.h"
#include "net/wire/SocialMessages.h"
#include "server/Features.h"
#include "server/Log.h"

#include <charconv>
#include <cstdlib>
#include <random>
#include <utility>

namespace server {

namespace {

std::string Key(const std::string& ip, std::span<const uint8_t> datagram) {
    std::string key = ip;
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(datagram.data()), datagram.size());
    return key;
}

/// Requests that only read: asked again, they are answered again from what is stored, which is what a game that
/// resends wants; keeping their answers (lists of replays, of friends) would only hold memory.
bool OnlyReads(uint8_t type) {
    switch (wire::Type(type)) {
    case wire::Type::GetLeagueRaces:
    case wire::Type::GetFriends:
    case wire::Type::GetRacePairs:
        return true;
    default:
        return false;
    }
}

size_t TotalBytes(const std::vector<std::vector<uint8_t>>& datagrams) {
    size_t total = 0;
    for (const auto& datagram : datagrams)
        total += datagram.size();
    return total;
}

/// The port at the end of an HTTP path: ".../127.0.0.2/9401" gives 9401.
std::optional<uint16_t> PathPort(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view digits = path.substr(slash + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535) return std::nullopt;
    return uint16_t(port);
}

} // namespace

Server::Server(Store& store, ServerSettings settings, const Clock& clock, Endpoints endpoints)
    : store(store), settings(std::move(settings)), clock(clock), endpoints(std::move(endpoints)),
      readersOpen(store.Shareable()) {
    AddAllFeatures(router);
    for (const auto& [ip, until] : store.ProvenSenders(clock.UnixSeconds()))
        limits.RestoreProof(ip, until);
    nextPartSet = int32_t(std::random_device{}() & 0x3fffffff) + 1;
    std::random_device entropy;
    idDraws.seed(this->settings.idSeed != 0 ? this->settings.idSeed : uint64_t(entropy()) << 32 | entropy());
    if (readersOpen) {
        store.CheckpointElsewhere();
        checkpointer = std::thread([this] { Checkpoints(); });
    }
}

uint64_t Server::DrawIdBits() {
    const std::lock_guard lock(drawing);
    return idDraws();
}

Server::~Server() {
    {
        const std::lock_guard lock(checkpointGuard);
        stopping = true;
    }
    checkpointWake.notify_all();
    if (checkpointer.joinable()) checkpointer.join();
}

void Server::Checkpoints() {
    std::unique_ptr<Store> mover;
    try {
        mover = std::make_unique<Store>(store.File(), Store::Access::Read);
    } catch (const std::exception& error) {
        Log(LogLevel::Error, std::string("no connection for checkpoints; the writer makes them: ") + error.what());
        const std::lock_guard lock(writing);
        store.CheckpointElsewhere(false);
        return;
    }
    std::unique_lock lock(checkpointGuard);
    while (!stopping) {
        checkpointWake.wait_for(lock, std::chrono::milliseconds(CheckpointMilliseconds));
        if (stopping) break;
        lock.unlock();
        int logPages = 0;
        mover->Checkpoint(&logPages);
        if (logPages >= settings.logRestartPages) {
            // Even a whole move seldom starts the log again: the writer is most often inside an answer that began
            // before it. So, with the writer held back and no reader left on an older state, what was committed
            // since is moved too, readers that begin after it read the file alone, and the writer's next commit
            // starts the log again from its beginning. Writes wait for that last move, so it is kept short: moves
            // outside the hold first shrink what is left to the commits of one move (each ends with the disk's
            // flush, which under a busy disk takes most of the time), and readers go on reading during it.
            for (int move = 0; move < CatchUpMoves && mover->Moved() > CatchUpPages; ++move)
                mover->Checkpoint();
            const std::lock_guard write(writing);
            const auto holding = std::chrono::steady_clock::now();
            // Readers that began before the hold read an older state, whose pages the move must leave in the log;
            // those that begin during it read the last commit, which the move may copy.
            readerGate.Close();
            readerGate.Open();
            mover->Checkpoint();
            const auto moved = std::chrono::steady_clock::now();
            // A reader still on the log holds it; those that begin now read the file alone.
            readerGate.Close();
            readerGate.Open();
            // Answers wait for this as for no other moment of the server: a player's patience (a resend after 2 s)
            // and the load's figures are measured against it.
            const auto milliseconds = [](auto from, auto to) {
                return int(std::chrono::duration<double, std::milli>(to - from).count());
            };
            const int held = milliseconds(holding, std::chrono::steady_clock::now());
            Log(held > SlowLogRestartMilliseconds ? LogLevel::Warning : LogLevel::Debug,
                "the log started again: writes held back " + std::to_string(held) + " ms (" +
                    std::to_string(milliseconds(holding, moved)) + " ms for the last move), " +
                    std::to_string(logPages) + " pages in the log");
        }
        lock.lock();
    }
}

void Server::ReaderGate::Enter() {
    std::unique_lock lock(guard);
    changed.wait(lock, [this] { return !closed; });
    ++reading;
}

void Server::ReaderGate::Leave() {
    const std::lock_guard lock(guard);
    if (--reading == 0 && closed) changed.notify_all();
}

void Server::ReaderGate::Close() {
    std::unique_lock lock(guard);
    closed = true;
    changed.wait(lock, [this] { return reading == 0; });
}

void Server::ReaderGate::Open() {
    {
        const std::lock_guard lock(guard);
        closed = false;
    }
    changed.notify_all();
}

void Server::SetWorkPort(uint16_t port) {
    const std::lock_guard lock(bookkeeping);
    endpoints.workPort = port;
}

Endpoints Server::CurrentEndpoints() const {
    const std::lock_guard lock(bookkeeping);
    return endpoints;
}

bool Server::SenderIsProven(const std::string& ip) {
    const std::lock_guard lock(bookkeeping);
    return limits.IsProven(ip, clock.UnixSeconds());
}

bool Server::ProofRunsLow(const std::string& ip) {
    const std::lock_guard lock(bookkeeping);
    return limits.ProvenUntil(ip) < clock.UnixSeconds() + limits.proofSeconds / 2;
}

void Server::RenewProof(const std::string& ip) {
    int64_t until = 0;
    {
        const std::lock_guard lock(bookkeeping);
        limits.NoteProven(ip, clock.UnixSeconds());
        until = limits.ProvenUntil(ip);
    }
    if (until > 0) store.KeepProvenSender(ip, until);
}

bool Server::AdmitRegistration(const std::string& ip) {
    const std::lock_guard lock(bookkeeping);
    return limits.AdmitRegistration(ip, clock.UnixSeconds());
}

std::unique_ptr<Store> Server::TakeReader() {
    const std::lock_guard lock(readersGuard);
    if (!readersOpen) return nullptr;
    if (!idleReaders.empty()) {
        std::unique_ptr<Store> reader = std::move(idleReaders.back());
        idleReaders.pop_back();
        return reader;
    }
    try {
        return std::make_unique<Store>(store.File(), Store::Access::Read);
    } catch (const std::exception& error) {
        readersOpen = false;
        Log(LogLevel::Error,
            std::string("no reader beside the store; every answer waits for the writer: ") + error.what());
        return nullptr;
    }
}

void Server::GiveBackReader(std::unique_ptr<Store> reader) {
    const std::lock_guard lock(readersGuard);
    idleReaders.push_back(std::move(reader));
}

std::optional<Server::ReadAnswer> Server::AnswerOnReader(std::span<const uint8_t> datagram, const Address& from,
                                                         bool overHttp) {
    std::unique_ptr<Store> reader = TakeReader();
    if (!reader) return std::nullopt;
    std::optional<ReadAnswer> answer;
    Exchange exchange(*this, *reader, datagram, from, overHttp);
    readerGate.Enter();
    try {
        reader->Begin();
        router.Find(datagram[0])(exchange);
        reader->Commit();
        answer = ReadAnswer{std::move(exchange.replies), std::move(exchange.pushes), std::move(exchange.contacts)};
    } catch (const Store::WriterNeeded&) {
        reader->Rollback();
    } catch (const WireError& error) {
        reader->Rollback();
        Log(LogLevel::Debug, std::string("a request that does not read as its layout (") +
                                 wire::TypeName(wire::Type(datagram[0])) + "): " + error.what());
        answer = ReadAnswer{};
    } catch (const std::exception&) {
        // A reader that failed for another reason leaves the request to the writer, which reports what it meets.
        reader->Rollback();
    }
    readerGate.Leave();
    GiveBackReader(std::move(reader));
    return answer;
}

std::vector<std::vector<uint8_t>> Server::TakeReadAnswer(ReadAnswer answer, const Address& from, bool overHttp) {
    for (const std::string& userId : answer.contacts)
        NoteContactLocked(userId, from, overHttp);
    DeliverLocked(std::move(answer.pushes));
    return std::move(answer.replies);
}

std::optional<std::vector<std::vector<uint8_t>>> Server::KeptAnswer(std::span<const uint8_t> datagram,
                                                                    const Address& from) {
    ForgetOldReplies(clock.UnixMilliseconds());
    const auto kept = keptReplies.find(Key(from.ip, datagram));
    if (kept == keptReplies.end()) return std::nullopt;
    return kept->second.replies;
}

std::vector<std::vector<uint8_t>> Server::OnDatagram(std::span<const uint8_t> datagram, const Address& from) {
    std::vector<std::vector<uint8_t>> replies;
    std::vector<std::vector<uint8_t>> answers;
    std::optional<std::vector<uint8_t>> joined;
    std::span<const uint8_t> request = datagram;
    bool onReader = false;
    bool toWriter = false;
    {
        const std::lock_guard lock(bookkeeping);
        if (datagram.size() < wire::HeaderBytes) return {};
        if (!limits.Admit(from.ip, double(clock.UnixMilliseconds()) / 1000)) return {};
        if (datagram[0] == uint8_t(wire::Type::SplitMessage)) {
            joined = JoinPart(datagram, from, replies);
            // A joined request too short for a header, or itself a part, is no request.
            if (!joined || joined->size() < wire::HeaderBytes || (*joined)[0] == uint8_t(wire::Type::SplitMessage))
                return replies;
            request = *joined;
        }
        if (!router.TryOnReader(request))
            toWriter = true;
        else if (auto kept = KeptAnswer(request, from))
            // A resend of a request that the writer answered gets that answer; anything else is read beside it.
            answers = std::move(*kept);
        else
            onReader = true;
    }
    if (onReader) {
        if (std::optional<ReadAnswer> read = AnswerOnReader(request, from, false)) {
            const std::lock_guard lock(bookkeeping);
            answers = TakeReadAnswer(std::move(*read), from, false);
        } else {
            toWriter = true;
        }
    }
    if (toWriter) answers = Answer(request, from, false);
    int32_t firstPartSet = 0;
    {
        // Whether the answer may go to an unproven sender. The part sets' identifiers are taken here; the cutting
        // is left for after the lock.
        const std::lock_guard lock(bookkeeping);
        if (!limits.ReplyFits(from.ip, clock.UnixSeconds(), request.size(), TotalBytes(answers))) {
            Log(LogLevel::Debug, "an unproven sender's answer is larger than its request allows; dropped");
            return replies;
        }
        firstPartSet = nextPartSet;
        for (const auto& answer : answers)
            if (answer.size() > wire::MaxDatagram) ++nextPartSet;
    }
    for (auto& answer : CutLongReplies(std::move(answers), firstPartSet))
        replies.push_back(std::move(answer));
    return replies;
}

std::optional<std::vector<uint8_t>> Server::OnHttp(std::string_view path, std::span<const uint8_t> body,
                                                   const std::string& ip) {
    const Address from{ip, 0};
    std::vector<std::vector<uint8_t>> replies;
    bool admitted = false;
    bool onReader = false;
    int64_t keepProofUntil = 0;
    {
        const std::lock_guard lock(bookkeeping);
        const std::optional<uint16_t> port = PathPort(path);
        if (!port || (*port != endpoints.discoveryPort + 1 && *port != endpoints.workPort + 1)) return std::nullopt;
        const int64_t now = clock.UnixSeconds();
        // The TCP handshake answered from this address: it is no forged source. The proof is kept on disk too, at
        // most about twice a proof's length per address, so a restarted server still takes what the address sends.
        const bool renew = limits.ProvenUntil(ip) < now + limits.proofSeconds / 2;
        limits.NoteProven(ip, now);
        if (renew) keepProofUntil = limits.ProvenUntil(ip);
        admitted = limits.Admit(ip, double(clock.UnixMilliseconds()) / 1000) && body.size() >= wire::HeaderBytes;
        if (admitted && router.TryOnReader(body)) {
            if (auto kept = KeptAnswer(body, from))
                replies = std::move(*kept);
            else
                onReader = true;
        }
    }
    if (keepProofUntil > 0) {
        const std::lock_guard lock(writing);
        store.KeepProvenSender(ip, keepProofUntil);
    }
    if (!admitted) return wire::WriteHttpReplies({});
    bool toWriter = !router.TryOnReader(body);
    if (onReader) {
        if (std::optional<ReadAnswer> read = AnswerOnReader(body, from, true)) {
            const std::lock_guard lock(bookkeeping);
            replies = TakeReadAnswer(std::move(*read), from, true);
        } else {
            toWriter = true;
        }
    }
    if (toWriter) replies = Answer(body, from, true);
    {
        const std::lock_guard lock(bookkeeping);
        AddPendingOverHttp(ip, replies);
    }
    return wire::WriteHttpReplies(replies);
}

// Lines pushed to a player who is reached over HTTP ride along with the next answer to their address.
void Server::AddPendingOverHttp(const std::string& ip, std::vector<std::vector<uint8_t>>& replies) {
    const auto pending = pendingOverHttp.find(ip);
    if (pending == pendingOverHttp.end()) return;
    for (auto& datagram : pending->second)
        replies.push_back(std::move(datagram));
    pendingOverHttp.erase(pending);
}

void Server::NoteContact(const std::string& userId, const Address& from, bool overHttp) {
    const std::lock_guard lock(bookkeeping);
    NoteContactLocked(userId, from, overHttp);
}

void Server::NoteContactLocked(const std::string& userId, const Address& from, bool overHttp) {
    if (contacts.size() >= MaxContacts && !contacts.contains(userId)) contacts.clear();
    contacts[userId] = Contact{from, overHttp};
}

void Server::DeliverLocked(std::vector<std::pair<std::string, std::vector<uint8_t>>> pushes) {
    for (auto& [userId, datagram] : pushes) {
        const auto contact = contacts.find(userId);
        if (contact == contacts.end()) continue;
        if (contact->second.overHttp) {
            auto& queue = pendingOverHttp[contact->second.address.ip];
            if (queue.size() >= MaxPendingPerAddress) queue.pop_front();
            queue.push_back(std::move(datagram));
        } else if (outgoing.size() < MaxOutgoing) {
            outgoing.emplace_back(contact->second.address, std::move(datagram));
            hasOutgoing = true;
        }
    }
}

std::vector<std::pair<Address, std::vector<uint8_t>>> Server::TakeOutgoing() {
    // Asked after every datagram: most have nothing for others, and need not wait for the lock to learn it.
    if (!hasOutgoing.load()) return {};
    const std::lock_guard lock(bookkeeping);
    hasOutgoing = false;
    return std::exchange(outgoing, {});
}

namespace {

std::string JsonText(std::string_view text) {
    std::string quoted = "\"";
    for (const char letter : text) {
        if (letter == '"' || letter == '\\') {
            quoted += '\\';
            quoted += letter;
        } else if (uint8_t(letter) < 0x20) {
            static constexpr char Digits[] = "0123456789abcdef";
            quoted += "\\u00";
            quoted += Digits[uint8_t(letter) >> 4];
            quoted += Digits[uint8_t(letter) & 15];
        } else {
            quoted += letter;
        }
    }
    return quoted + "\"";
}

} // namespace

std::string Server::TakePushes(const std::string& pushToken) {
    const std::lock_guard lock(writing);
    if (pushToken.empty() || pushToken.size() > 256) return "[]";
    std::vector<Notice> notices;
    try {
        store.Begin();
        for (const std::string& userId : store.UsersWithNotificationToken(pushToken)) {
            const std::optional<User> user = store.FindUser(userId);
            for (const auto& [challenge, place] : store.EndedUnnoticed(userId, clock.UnixSeconds())) {
                if (user && (user->notifications & wire::FriendDataUpdate::ChallengeEnd))
                    store.AddNotification(userId, challenge.kind, clock.UnixSeconds());
                store.MarkEndNoticed(place.challengeId, place.slot, place.side);
            }
            for (Notice& notice : store.TakeNotifications(userId))
                notices.push_back(std::move(notice));
        }
        store.Commit();
    } catch (const std::exception& error) {
        store.Rollback();
        Log(LogLevel::Error, std::string("taking a device's notices failed: ") + error.what());
        return "[]";
    }
    std::string json = "[";
    for (size_t index = 0; index < notices.size(); ++index)
        json += (index ? ",{\"m\":" : "{\"m\":") + JsonText(notices[index].text) +
                (notices[index].quiet ? ",\"quiet\":true}" : "}");
    return json + "]";
}

std::optional<std::vector<uint8_t>> Server::JoinPart(std::span<const uint8_t> datagram, const Address& from,
                                                     std::vector<std::vector<uint8_t>>& acknowledgements) {
    wire::Framed<wire::SplitMessage> part;
    try {
        part = wire::Decode<wire::SplitMessage>(datagram);
    } catch (const WireError&) {
        return std::nullopt;
    }
    acknowledgements.push_back(wire::Encode(wire::Ok{}, part.weakId, wire::Platform::Other));
    const double now = double(clock.UnixMilliseconds()) / 1000;
    const std::string sender = from.ip + ":" + std::to_string(from.port);
    std::erase_if(joining, [&](const auto& entry) { return now - entry.second.lastSeconds > PartSetSeconds; });
    if (!joining.contains(sender) && joining.size() >= MaxJoiningSenders) return std::nullopt;
    Joining& set = joining[sender];
    set.bytes += part.body.payload.size();
    set.lastSeconds = now;
    if (set.bytes > MaxPendingBytesPerSender) {
        Log(LogLevel::Debug, "a sender's unfinished long requests grew too large; its parts are dropped");
        joining.erase(sender);
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> whole = set.parts.Add(part, now);
    if (whole) {
        set.bytes = whole->size() <= set.bytes ? set.bytes - whole->size() : 0;
        if (set.parts.Pending() == 0) joining.erase(sender);
    }
    return whole;
}

std::vector<std::vector<uint8_t>> Server::CutLongReplies(std::vector<std::vector<uint8_t>> replies,
                                                         int32_t firstPartSet) {
    std::vector<std::vector<uint8_t>> datagrams;
    for (auto& reply : replies) {
        if (reply.size() <= wire::MaxDatagram) {
            datagrams.push_back(std::move(reply));
            continue;
        }
        const int32_t identifier = firstPartSet++;
        for (auto& part : wire::CutReply(reply, reply[1], identifier))
            datagrams.push_back(std::move(part));
    }
    return datagrams;
}

void Server::ForgetOldReplies(int64_t nowMilliseconds) {
    while (!keptOrder.empty() && (keptOrder.front().first <= nowMilliseconds || keptReplies.size() > MaxKeptReplies ||
                                  keptBytes > MaxKeptReplyBytes)) {
        const auto found = keptReplies.find(keptOrder.front().second);
        if (found != keptReplies.end() && found->second.expires == keptOrder.front().first) {
            keptBytes -= found->first.size() + TotalBytes(found->second.replies);
            keptReplies.erase(found);
        }
        keptOrder.pop_front();
    }
}

void Server::PruneStore() {
    const int64_t now = clock.UnixSeconds();
    if (now - lastPruneSeconds < PruneEverySeconds) return;
    lastPruneSeconds = now;
    try {
        store.Begin();
        store.Prune(now - KeptChallengeSeconds, now - KeptDailySeconds, now);
        store.Commit();
    } catch (const std::exception& error) {
        store.Rollback();
        Log(LogLevel::Error, std::string("sweeping old challenges failed: ") + error.what());
    }
}

std::vector<std::vector<uint8_t>> Server::Answer(std::span<const uint8_t> datagram, const Address& from,
                                                 bool overHttp) {
    // The writer's lock spans the look for a kept answer and the keeping of the new one: a resend that arrives
    // while its request is being answered waits, and then finds the answer.
    const std::lock_guard write(writing);
    PruneStore();
    // A resent request (same sender, same bytes, weak id included) gets the first answer again and changes nothing.
    const std::string key = Key(from.ip, datagram);
    {
        const std::lock_guard lock(bookkeeping);
        ForgetOldReplies(clock.UnixMilliseconds());
        if (const auto kept = keptReplies.find(key); kept != keptReplies.end()) return kept->second.replies;
    }
    std::vector<std::vector<uint8_t>> replies = Dispatch(datagram, from, overHttp);
    if (!replies.empty() && !OnlyReads(datagram[0])) {
        const std::lock_guard lock(bookkeeping);
        const int64_t expires = clock.UnixMilliseconds() + KeptReplyMilliseconds;
        keptBytes += key.size() + TotalBytes(replies);
        keptReplies[key] = KeptReply{replies, expires};
        keptOrder.emplace_back(expires, key);
    }
    return replies;
}

std::string Server::RequestKind(std::span<const uint8_t> datagram) {
    std::string kind = wire::TypeName(wire::Type(datagram[0]));
    if (datagram[0] == uint8_t(wire::Type::ChallengeRace)) {
        try {
            kind += "/" + std::to_string(wire::Decode<wire::ChallengeRace>(datagram).body.status);
        } catch (const WireError&) {
            return kind; // a body that does not decode leaves the kind without its status
        }
    }
    return kind;
}

std::vector<std::vector<uint8_t>> Server::Dispatch(std::span<const uint8_t> datagram, const Address& from,
                                                   bool overHttp) {
    const Handler handler = router.Find(datagram[0]);
    if (!handler) {
        Log(LogLevel::Debug, "a datagram of a type the server does not answer: " + std::to_string(datagram[0]));
        return {};
    }
    Exchange exchange(*this, store, datagram, from, overHttp);
    try {
        store.Begin();
        handler(exchange);
        store.Commit();
        if (!settings.stopAfterCommitting.empty() && RequestKind(datagram) == settings.stopAfterCommitting) {
            Log(LogLevel::Warning, "stopping after committing " + settings.stopAfterCommitting + ", before answering");
            std::_Exit(ServerSettings::StoppedAfterCommitCode);
        }
        const std::lock_guard lock(bookkeeping);
        DeliverLocked(std::move(exchange.pushes));
    } catch (const WireError& error) {
        store.Rollback();
        Log(LogLevel::Debug, std::string("a request that does not read as its layout (") +
                                 wire::TypeName(wire::Type(datagram[0])) + "): " + error.what());
        return {};
    } catch (const std::exception& error) {
        store.Rollback();
        Log(LogLevel::Error,
            std::string("answering ") + wire::TypeName(wire::Type(datagram[0])) + " failed: " + error.what());
        return {};
    }
    return std::move(exchange.replies);
}

} // namespace server
