#pragma once

#include "net/wire/SplitMessage.h"
#include "server/Clock.h"
#include "server/Exchange.h"
#include "server/SenderLimits.h"
#include "server/ServerSettings.h"
#include "server/Store.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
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
/// Safe to call from several threads; requests that change something are answered one at a time, each inside one
/// store transaction, so an answer leaves only once what it acknowledges is stored. Requests that only read are
/// answered at the same time, each on a reader of its own that sees the last committed state.
class Server {
public:
    /// How long an answer is kept for a repeated request (the game resends every 2 s).
    static constexpr int64_t KeptReplyMilliseconds = 30'000;
    static constexpr size_t MaxKeptReplies = 20'000;
    static constexpr size_t MaxKeptReplyBytes = size_t{64} * 1024 * 1024;
    /// Parts of long requests being joined: at most this much per sender, and this many senders at once.
    static constexpr size_t MaxPendingBytesPerSender = size_t{256} * 1024;
    static constexpr size_t MaxJoiningSenders = 1024;
    static constexpr double PartSetSeconds = 10;
    /// Ended challenges are kept this long for players to claim them (the game itself drops its challenge replays
    /// after 30 days), daily boards this long after their day, and the store is swept of older ones once an hour.
    static constexpr int64_t KeptChallengeSeconds = int64_t{30} * 24 * 3600;
    static constexpr int64_t KeptDailySeconds = int64_t{7} * 24 * 3600;
    static constexpr int64_t PruneEverySeconds = 3600;

    Server(Store& store, ServerSettings settings, const Clock& clock, Endpoints endpoints);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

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

    Store& Data() { return store; }
    const ServerSettings& Settings() const { return settings; }
    const Clock& Time() const { return clock; }
    /// The sender limits, to be set before the server answers; while it answers, through the two calls below.
    SenderLimits& Limits() { return limits; }
    bool SenderIsProven(const std::string& ip);
    /// Whether the address's proof has less than half its length to run (or has run out).
    bool ProofRunsLow(const std::string& ip);
    /// Proves the address anew, also in the store; the caller answers as the writer.
    void RenewProof(const std::string& ip);
    /// Counts a new player registered from the address; false once it registered its share.
    bool AdmitRegistration(const std::string& ip);

    /// Datagrams for players other than the senders (chat lines), with where to send them; taken by the UDP
    /// listener after each datagram it answered. Players last heard over HTTP get theirs with their next answer.
    std::vector<std::pair<Address, std::vector<uint8_t>>> TakeOutgoing();
    /// The notices waiting for the devices of that push token, as the push service delivers them: a JSON array of
    /// objects whose one text member "m" is the notice. Ended challenges are announced here too.
    std::string TakePushes(const std::string& pushToken);
    void NoteContact(const std::string& userId, const Address& from, bool overHttp);
    /// A request's kind as `ServerSettings::stopAfterCommitting` names it: its type's name, and for a challenge record
    /// also its status ("ChallengeJoin", "ChallengeRace/0" a result, "ChallengeRace/2" a claim).
    static std::string RequestKind(std::span<const uint8_t> datagram);
    /// Random bits for a new identifier: from the settings' `idSeed` when it is set, else from the machine's entropy.
    uint64_t DrawIdBits();

private:
    /// What a reader answered, with what the server notes of it under its lock.
    struct ReadAnswer {
        std::vector<std::vector<uint8_t>> replies;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> pushes;
        std::vector<std::string> contacts;
    };
    /// Answers a request on a reader, outside the lock; nothing when it needs the writer after all.
    std::optional<ReadAnswer> AnswerOnReader(std::span<const uint8_t> datagram, const Address& from, bool overHttp);
    std::vector<std::vector<uint8_t>> TakeReadAnswer(ReadAnswer answer, const Address& from, bool overHttp);
    /// The answer kept for this very request, when it is a resend.
    std::optional<std::vector<std::vector<uint8_t>>> KeptAnswer(std::span<const uint8_t> datagram, const Address& from);
    void AddPendingOverHttp(const std::string& ip, std::vector<std::vector<uint8_t>>& replies);
    std::unique_ptr<Store> TakeReader();
    void GiveBackReader(std::unique_ptr<Store> reader);

    std::vector<std::vector<uint8_t>> Answer(std::span<const uint8_t> datagram, const Address& from, bool overHttp);
    std::vector<std::vector<uint8_t>> Dispatch(std::span<const uint8_t> datagram, const Address& from, bool overHttp);
    std::optional<std::vector<uint8_t>> JoinPart(std::span<const uint8_t> datagram, const Address& from,
                                                 std::vector<std::vector<uint8_t>>& acknowledgements);
    /// Cuts each reply longer than a datagram into parts, numbering their sets from `firstPartSet`.
    static std::vector<std::vector<uint8_t>> CutLongReplies(std::vector<std::vector<uint8_t>> replies,
                                                            int32_t firstPartSet);
    void ForgetOldReplies(int64_t nowMilliseconds);
    void PruneStore();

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
    /// Two locks, taken in this order when both are: `writing` around everything the store's writer does, and
    /// `bookkeeping`, briefly, around the memory every answer shares (limits, kept answers, parts, contacts,
    /// datagrams for others). Readers take only the second.
    std::mutex writing;
    mutable std::mutex bookkeeping;
    std::unordered_map<std::string, KeptReply> keptReplies;
    std::deque<std::pair<int64_t, std::string>> keptOrder;
    size_t keptBytes = 0;
    std::map<std::string, Joining> joining;
    int32_t nextPartSet = 1;
    std::mutex drawing; ///< Around `idDraws`: readers draw too, before they find that they need the writer.
    std::mt19937_64 idDraws;
    int64_t lastPruneSeconds = 0;
    struct Contact {
        Address address;
        bool overHttp = false;
    };
    std::unordered_map<std::string, Contact> contacts;
    std::vector<std::pair<Address, std::vector<uint8_t>>> outgoing;
    std::atomic<bool> hasOutgoing{false};
    std::unordered_map<std::string, std::deque<std::vector<uint8_t>>> pendingOverHttp;
    /// Moves the write-ahead log into the state file every `CheckpointMilliseconds` on a connection and thread of its
    /// own, so that the writer never waits for the disk; only for a store on a file.
    static constexpr int CheckpointMilliseconds = 250;
    /// A log restart that holds writes back longer than this is reported as a warning.
    static constexpr int SlowLogRestartMilliseconds = 200;
    /// Before a log restart, moves outside the hold while the last one moved more than `CatchUpPages`, at most
    /// `CatchUpMoves` of them.
    static constexpr int CatchUpMoves = 4;
    static constexpr int CatchUpPages = 512;
    /// Under steady load some reader is always reading when the writer commits, and the writer never starts the log
    /// again: it would grow without end, and every page read would look through more of it. Past the settings'
    /// `logRestartPages` (256 MB) the checkpoints hold the writer back for one last move (tens of milliseconds, for
    /// the disk; readers go on), after which it starts again.
    void Checkpoints();
    /// Around every reader's transaction: open unless a checkpoint waits for the readers to finish.
    class ReaderGate {
    public:
        void Enter();
        void Leave();
        /// Waits until no reader reads and lets none begin until `Open`.
        void Close();
        void Open();

    private:
        std::mutex guard;
        std::condition_variable changed;
        int reading = 0;
        bool closed = false;
    };
    ReaderGate readerGate;
    std::mutex checkpointGuard;
    std::condition_variable checkpointWake;
    bool stopping = false;
    std::thread checkpointer;
    /// Readers beside the store, as many as requests were read at once; none for a store kept in memory.
    std::mutex readersGuard;
    bool readersOpen = false;
    std::vector<std::unique_ptr<Store>> idleReaders;
    static constexpr size_t MaxContacts = 100'000;
    static constexpr size_t MaxPendingPerAddress = 64;
    static constexpr size_t MaxOutgoing = 4096;
    void DeliverLocked(std::vector<std::pair<std::string, std::vector<uint8_t>>> pushes);
    void NoteContactLocked(const std::string& userId, const Address& from, bool overHttp);
};

} // namespace server
