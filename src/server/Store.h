#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// A player as the server knows them: what their own-data uploads said, and the token that signs their requests.
struct User {
    std::string id;
    std::string token; ///< Never logged.
    bool tokenConfirmed = false;
    std::string name;
    std::string reservedName; ///< Empty: the player holds no name.
    std::string plate;
    int32_t trophies = 0;
    uint16_t car = 0;
    uint16_t level = 0;
    std::string appearance;
    std::string country;
    uint32_t huntWeek = 0;
    int32_t huntScore = 0;
    int64_t activeSeconds = 0;
    uint8_t language = 0;
    uint8_t notifications = 0;
    std::string notificationToken; ///< Never logged.
    std::string version;
    int32_t gemValue = 0;
    bool flagged = false;
    /// Someone added or removed this player since their last upload: the next answer tells them to refetch.
    bool friendsChanged = false;
    /// The player plays a debug build of the game: such players meet only each other.
    bool debug = false;
};

/// A duel or team challenge: `carCount` slots, each raced by one car on side -1 and one on side +1.
struct Challenge {
    std::string id;
    std::string kind;
    std::string pool; ///< Players meet only players of the same build and version (see `Duels.cpp`).
    int64_t startSeconds = 0;
    int64_t endSeconds = 0;
    int carCount = 1;
    /// For kinds played with friends: the side the founding team forms on, until it is paired. 0 otherwise.
    int8_t teamSide = 0;
    /// A team paired into another challenge lives on there; its old id still finds it.
    std::string pairedInto;
};

/// One taken place of a challenge.
struct ChallengePlace {
    std::string challengeId;
    uint8_t slot = 0;
    int8_t side = -1;
    std::string userId;
    std::string name;
    std::string plate;
    uint16_t car = 0;
    std::string appearance;
    float result = 0; ///< 0: none yet; lower is better (style scores come negated).
    float replayTime = 0;
    std::vector<uint8_t> replay;
    int64_t joinedSeconds = 0;
    bool endNoticed = false;
    std::vector<uint16_t> ownedCars; ///< The cars the player owned at the join: what they could race instead.
};

/// A notice waiting for a player's device. A quiet one only tells the game to refresh what it shows (a challenge
/// the player is in changed); the phone shows nothing for it, since the player did not choose such notices.
struct Notice {
    std::string text;
    bool quiet = false;
};

struct ChatLine {
    uint16_t line = 0;
    std::string recordId;
    std::string text;
};

/// One player's row of a daily board.
struct DailyRow {
    std::string pool;
    int64_t day = 0; ///< The day's end, which is also its id.
    std::string userId;
    int board = 0; ///< A busy day is split into boards of a bounded size.
    std::string name;
    std::string plate;
    uint16_t car = 0;
    std::string appearance;
    float time = 0; ///< 0: joined, no run yet.
    float replayTime = 0;
    std::vector<uint8_t> replay;
};

/// One row of a leaderboard.
struct BoardRow {
    std::string name;
    std::string plate;
    uint16_t car = 0;
    uint16_t level = 0;
    int32_t score = 0;
    std::string appearance;
};

struct Season {
    uint32_t id = 0;
    int64_t startSeconds = 0;
    int64_t endSeconds = 0;
};

struct SupportTicket {
    std::string id;
    int64_t createdSeconds = 0;
    std::string address;
    std::string message;
    std::string context;
    std::vector<uint8_t> profile; ///< Raw-deflated profile JSON; it holds the access token.
    std::vector<uint8_t> statistics;
    /// Below 0 closed, 0 open, above 0 resolved.
    int8_t resolved = 0;
    std::string answer;
    std::string plate;
    int32_t gems = 0;
    int32_t trophies = 0;
    bool resetAccount = false;
    bool resetChallenges = false;
    bool resetCheating = false;
    bool resetSeason = false;
    bool resetSpecialDeals = false;
    bool resetTrophyHunt = false;
};

struct Auction {
    std::string id;
    std::string pool;
    std::string lane;
    int64_t sequence = 0; ///< Counts the auctions of the lane from 1.
    std::string rewardId;
    int64_t startSeconds = 0;
    uint32_t votesLeft = 0;
    uint32_t votesRight = 0;
    std::string nextLeft;
    std::string nextRight;
    int pairIndex = 0;
    std::string buyer; ///< Empty while nobody bought it.
};

struct AuctionPurchase {
    std::string auctionId;
    std::string pool;
    std::string rewardId;
    std::string userId;
    std::string name;
    std::string plate;
    std::string appearance;
    uint32_t price = 0;
    bool payer = false;
    int64_t boughtSeconds = 0;
};

/// All the server's state in one SQLite file (write-ahead log, a schema version) and every SQL statement the server
/// runs, each with bound parameters. Not thread-safe: the server uses it from one thread at a time.
///
/// Besides the one store that writes, the server opens readers on the same file: each sees the state as the last
/// commit left it, and answers what only reads while the writer goes on. A reader refuses every statement that would
/// change something by throwing `WriterNeeded`, before anything was changed.
class Store {
public:
    /// The schema this build writes; an older file is brought up to it, a newer one refused.
    static constexpr int SchemaVersion = 5;

    enum class Access { Write, Read };
    /// Thrown by a reader at the first statement that would write.
    struct WriterNeeded : std::runtime_error {
        WriterNeeded() : std::runtime_error("this answer writes: it needs the writing store") {}
    };

    /// Opens or creates the file. Throws `std::runtime_error` when it cannot, or when a later build wrote it. A
    /// reader needs a file that a writer already opened.
    explicit Store(const std::filesystem::path& file, Access access = Access::Write);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// Moves what the write-ahead log holds into the file, as far as no reader still needs it, without waiting for
    /// the writer or the readers; answers whether the whole log was moved, and how many pages it holds in
    /// `logPages` when given. The writer does this itself after a commit that grew the log, unless
    /// `CheckpointElsewhere` was called. Once the whole log was moved, the writer's next commit starts it again from
    /// its beginning, unless a reader that began before the move still reads.
    bool Checkpoint(int* logPages = nullptr);
    /// How many pages the last `Checkpoint` moved.
    int Moved() const { return lastMoved; }
    /// Leaves checkpoints to another connection (a thread of their own), so that no answer waits for one; false
    /// takes them back.
    void CheckpointElsewhere(bool elsewhere = true);

    /// Whether readers can be opened beside this store (not for a store kept in memory).
    bool Shareable() const { return access == Access::Write && !file.empty() && file != ":memory:"; }
    const std::filesystem::path& File() const { return file; }

    /// Everything a request changes is written together; an answer leaves only after its changes are on disk. A
    /// reader's transaction holds one snapshot of the state for all its statements.
    void Begin();
    void Commit();
    void Rollback();

    std::optional<User> FindUser(const std::string& id);
    void SaveUser(const User& user);
    /// The player holding the reserved name; empty when nobody does.
    std::string NameHolder(const std::string& name);

    /// The address that last signed a request of the player, and until when it counts as theirs.
    void NoteSpeaker(const std::string& userId, const std::string& address, int64_t untilSeconds);
    bool IsSpeaker(const std::string& userId, const std::string& address, int64_t nowSeconds);
    /// Addresses from which a player's signed HTTP requests came (until the given time): the player's signed
    /// datagrams from there renew the address's proof.
    void NoteProvenSpeaker(const std::string& userId, const std::string& address, int64_t untilSeconds);
    bool IsProvenSpeaker(const std::string& userId, const std::string& address, int64_t nowSeconds);

    std::vector<std::string> Friends(const std::string& userId);
    int FriendCount(const std::string& userId);
    bool AreFriends(const std::string& one, const std::string& other);
    void AddFriendship(const std::string& one, const std::string& other, int64_t nowSeconds);
    void RemoveFriendship(const std::string& one, const std::string& other);
    /// Notices kept per player, the newest.
    static constexpr int KeptNotifications = 20;
    /// A notice for the player's device, kept for the push relay that delivers them.
    void AddNotification(const std::string& userId, const std::string& text, int64_t nowSeconds, bool quiet = false);
    std::vector<Notice> Notifications(const std::string& userId);
    /// The player's notices, oldest first, which leave the store.
    std::vector<Notice> TakeNotifications(const std::string& userId);
    /// Players whose device registered that push token.
    std::vector<std::string> UsersWithNotificationToken(const std::string& token);

    void SaveChallenge(const Challenge& challenge);
    std::optional<Challenge> FindChallenge(const std::string& id);
    /// Unpaired challenges of the kind in the pool that end after `endsAfter`: those with free places first, each
    /// part the oldest first.
    std::vector<Challenge> OpenChallenges(const std::string& pool, const std::string& kind, int64_t endsAfter,
                                          int limit);
    /// The first part of `OpenChallenges`: those with a free place.
    std::vector<Challenge> ChallengesWithFreePlaces(const std::string& pool, const std::string& kind, int64_t endsAfter,
                                                    int limit);
    /// A challenge whose places are all taken, with whether one is held by a player who joined at or before the
    /// time asked for and has posted no result.
    struct FullChallenge {
        Challenge challenge;
        bool unracedSince = false;
    };
    /// The second part of `OpenChallenges`: those whose places are all taken.
    std::vector<FullChallenge> FullChallenges(const std::string& pool, const std::string& kind, int64_t endsAfter,
                                              int64_t joinedBy, int limit);
    std::vector<ChallengePlace> Places(const std::string& challengeId);
    void SavePlace(const ChallengePlace& place);
    void DeletePlace(const std::string& challengeId, uint8_t slot, int8_t side);
    /// The player's unclaimed, unpaired challenges of the kind in the pool that end after `endsAfter`.
    std::vector<Challenge> ChallengesOf(const std::string& userId, const std::string& pool, const std::string& kind,
                                        int64_t endsAfter);
    /// The player's places in challenges that ended by `nowSeconds` and were not yet announced to them.
    std::vector<std::pair<Challenge, ChallengePlace>> EndedUnnoticed(const std::string& userId, int64_t nowSeconds);
    void MarkEndNoticed(const std::string& challengeId, uint8_t slot, int8_t side);
    void SaveClaim(const std::string& challengeId, const std::string& userId, uint8_t verdict);
    std::optional<uint8_t> FindClaim(const std::string& challengeId, const std::string& userId);

    /// Adds a line under the room's next id (from 1) and answers it; 0 when the room is full.
    uint16_t AddChatLine(const std::string& room, const std::string& recordId, const std::string& text,
                         int64_t nowSeconds);
    /// The room's lowest and highest line ids; 0 and 0 for an empty room.
    std::pair<uint16_t, uint16_t> ChatRange(const std::string& room);
    /// Lines of the room from `firstLine` on, in id order.
    std::vector<ChatLine> ChatLines(const std::string& room, uint16_t firstLine);

    std::optional<int64_t> DailyDayOf(const std::string& userId, const std::string& pool);
    void SetDailyDay(const std::string& userId, const std::string& pool, int64_t day);
    std::optional<DailyRow> FindDailyRow(const std::string& pool, int64_t day, const std::string& userId);
    void SaveDailyRow(const DailyRow& row);
    std::vector<DailyRow> DailyBoard(const std::string& pool, int64_t day, int board);
    /// The day's last board and its number of rows; board 0 with no rows for a day nobody joined.
    std::pair<int, int> LastDailyBoard(const std::string& pool, int64_t day);

    /// Forgets challenges (with their places, verdicts and chat) that ended before `challengesBefore`, daily boards
    /// of days that ended before `daysBefore`, and lapsed speakers.
    void Prune(int64_t challengesBefore, int64_t daysBefore, int64_t nowSeconds);

    /// Players holding a reserved name, by trophies, best first.
    std::vector<BoardRow> TrophyBoard(bool debug, const std::string& country, int limit);
    std::vector<BoardRow> TrophyHuntBoard(bool debug, uint32_t week, int limit);
    uint32_t LatestTrophyHuntWeek(bool debug);
    /// Reserved names by the trophies they reported for the season, best first.
    std::vector<BoardRow> SeasonBoard(bool debug, uint32_t season, int limit);

    struct RaceKey {
        uint8_t league = 0;
        uint16_t race = 0;
        uint8_t replayFormat = 0;
        std::string version;
    };
    /// Replaces the replay of that slot; the body is the upload's bytes after its header, kept as they came.
    /// Addresses that completed an HTTP exchange, and until when that proves them: kept so that a restarted server
    /// still stores what they send (expired ones are dropped on reading).
    void KeepProvenSender(const std::string& ip, int64_t untilSeconds);
    std::vector<std::pair<std::string, int64_t>> ProvenSenders(int64_t nowSeconds);
    void PutLeagueRace(const RaceKey& key, uint8_t slot, const std::vector<uint8_t>& body, int64_t nowSeconds);
    std::vector<std::vector<uint8_t>> LeagueRaces(const RaceKey& key);
    /// A replay of the same race stored under another version or format: the answer when the asked one has none.
    std::optional<std::vector<uint8_t>> LeagueRaceOfAnotherVersion(const RaceKey& key);
    /// Versions stored for the race, the one uploaded to longest ago first.
    std::vector<std::string> LeagueRaceVersions(uint8_t league, uint16_t race);
    /// Whether any run of the race under that version is kept.
    bool KeepsLeagueRaceVersion(uint8_t league, uint16_t race, const std::string& version);
    void DropLeagueRaceVersion(uint8_t league, uint16_t race, const std::string& version);

    void AddRacePair(uint8_t league, uint16_t race, const std::string& version, const std::vector<uint8_t>& body,
                     int64_t nowSeconds, int keep);
    std::vector<std::vector<uint8_t>> RacePairs(uint8_t league, uint16_t race, const std::string& version);
    std::optional<std::vector<uint8_t>> RacePairOfAnotherVersion(uint8_t league, uint16_t race,
                                                                 const std::string& version);

    std::optional<Season> CurrentSeason();
    void AddSeason(const Season& season);
    void ReportSeasonTrophies(const std::string& userId, uint32_t season, int32_t trophies, int64_t nowSeconds);
    std::optional<int32_t> SeasonTrophies(const std::string& userId, uint32_t season);

    void AddTicket(const SupportTicket& ticket, const std::string& bodyHash);
    std::optional<SupportTicket> FindTicket(const std::string& id);
    /// The ticket made from the same request by the same address since `sinceSeconds`: a resent creation.
    std::optional<std::string> TicketFromRequest(const std::string& address, const std::string& bodyHash,
                                                 int64_t sinceSeconds);
    int TicketsFromAddress(const std::string& address, int64_t sinceSeconds);
    std::vector<SupportTicket> Tickets(bool openOnly);
    /// Writes the resolution fields of the ticket; false when there is no such ticket.
    bool ResolveTicket(const SupportTicket& resolution);

    std::optional<Auction> LatestAuction(const std::string& pool, const std::string& lane);
    std::optional<Auction> FindAuction(const std::string& id);
    void SaveAuction(const Auction& auction);
    /// Counts a vote once per voter and auction; false when that voter already voted there.
    bool AddVote(const std::string& auctionId, const std::string& voter, bool left);
    void AddPurchase(const AuctionPurchase& purchase);
    std::vector<AuctionPurchase> RecentPurchases(const std::vector<std::string>& pools, int limit);

    /// Map challenge matches are kept whole, as the body the map feature encodes.
    std::optional<std::vector<uint8_t>> MapMatchBody(const std::string& id);
    void SaveMapMatch(const std::string& id, const std::string& pool, int layout, bool matching, int64_t endSeconds,
                      const std::vector<uint8_t>& body);
    /// Matches of the layout still looking for players, oldest first.
    std::vector<std::string> MatchingMaps(const std::string& pool, int layout, int limit);
    /// The match the player last took a place in, in the pool; none before the first.
    std::optional<std::string> MapMatchOf(const std::string& userId, const std::string& pool);
    void SetMapMatchOf(const std::string& userId, const std::string& pool, const std::string& matchId);

private:
    class Statement;
    /// A prepared statement kept for the text: `sql` must live as long as the store (a literal or a static).
    Statement& Prepare(const char* sql);
    void Execute(const char* sql);
    void Migrate();
    void CountTaken(const std::string& challengeId);
    void AddIndexes();
    int ReadSchemaVersion();

    sqlite3* db = nullptr;
    std::filesystem::path file;
    /// The log pages moved into the file since the log last started, and by the last checkpoint.
    int backfilled = 0;
    int lastMoved = 0;
    Access access = Access::Write;
    std::vector<std::pair<const char*, std::unique_ptr<Statement>>> statements;
};

} // namespace server
