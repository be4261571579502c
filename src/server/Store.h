#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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
class Store {
public:
    /// The schema this build writes; an older file is brought up to it, a newer one refused.
    static constexpr int SchemaVersion = 1;

    /// Opens or creates the file. Throws `std::runtime_error` when it cannot, or when a later build wrote it.
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// Everything a request changes is written together; an answer leaves only after its changes are on disk.
    void Begin();
    void Commit();
    void Rollback();

    std::optional<User> FindUser(const std::string& id);
    void SaveUser(const User& user);
    /// The player holding the reserved name; empty when nobody does.
    std::string NameHolder(const std::string& name);

    std::vector<std::string> Friends(const std::string& userId);
    int FriendCount(const std::string& userId);
    bool AreFriends(const std::string& one, const std::string& other);
    void AddFriendship(const std::string& one, const std::string& other, int64_t nowSeconds);
    void RemoveFriendship(const std::string& one, const std::string& other);
    /// Notices kept per player, the newest.
    static constexpr int KeptNotifications = 20;
    /// A notice for the player's device, kept for the push relay that delivers them.
    void AddNotification(const std::string& userId, const std::string& text, int64_t nowSeconds);
    std::vector<std::string> Notifications(const std::string& userId);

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

private:
    class Statement;
    Statement& Prepare(const char* sql);
    void Execute(const char* sql);
    void Migrate();
    int ReadSchemaVersion();

    sqlite3* db = nullptr;
    std::vector<std::pair<const char*, std::unique_ptr<Statement>>> statements;
};

} // namespace server
