#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace server {

/// One auction prize of the shared catalogue, as the game's auction pools define it.
struct AuctionItem {
    std::string id;
    int32_t gemReward = 0; ///< Above 0: a gem pack, sold in its own lane and never voted for.
    int32_t price = 0;
    int32_t priceDropPerSecond = 0;
};

/// One auction pool: the players of a band of leagues share its auctions.
struct AuctionPool {
    std::string name;
    int lowestLeague = 0; ///< League indexes from 0, both inclusive.
    int highestLeague = 0;
    int64_t cooldownSeconds = 0;
    std::vector<std::pair<std::string, std::string>> pairs; ///< Candidates of the prize votes, in turn.
    std::vector<AuctionItem> items;

    const AuctionItem* Find(const std::string& id) const;
};

/// One kind of duel or team challenge, as the game's settings define it.
struct ChallengeKind {
    std::string name;
    int carCount = 1;              ///< Cars each side races.
    int64_t timeLength = 86400;    ///< Seconds from the start to the end.
    int64_t joinTimeBuffer = 5400; ///< Nobody joins a challenge with less time than this left.
    bool weekendOnly = false;      ///< Joined on Saturdays and Sundays (UTC) only.
    bool againstFriend = false;    ///< A friend takes the other side.
    bool withFriends = false;      ///< Friends make up a side; two full sides are then paired.
    bool styleScore = false;

    /// Debug builds of the game run every kind for ten minutes, closing joins five minutes before the end.
    static constexpr int64_t DebugTimeLength = 600;
    static constexpr int64_t DebugJoinTimeBuffer = 300;
    int64_t TimeLength(bool debug) const { return debug ? DebugTimeLength : timeLength; }
    int64_t JoinTimeBuffer(bool debug) const { return debug ? DebugJoinTimeBuffer : joinTimeBuffer; }
};

/// One map challenge layout, as the game's settings define it: the fields the server plays the map by.
struct MapLayout {
    struct Road {
        int source = 0; ///< Node ids.
        int destination = 0;
        int64_t seconds = 0;
    };
    /// Cards of each rarity (common, rare, epic, legendary) a claimed pack adds, fixed and drawn extra.
    struct PackTier {
        int cards[4] = {0, 0, 0, 0};
        int extraMin[4] = {0, 0, 0, 0};
        int extraMax[4] = {0, 0, 0, 0};
    };
    int id = 0;
    int playerCount = 1;
    int nodeCount = 0;
    std::vector<int> garageRarities; ///< Rarity index (0 common .. 3 legendary) of each garage place.
    int64_t matchingKickSeconds = 60;
    int64_t durationSeconds = 1800;
    int64_t firstPackSeconds = 60;
    int64_t nextPackSeconds = 180;
    int64_t packAppearSeconds = 30;
    int64_t packUpgradeSeconds = 240;
    std::vector<int> blueStarts, redStarts; ///< Node ids, one per player of the team.
    std::vector<Road> roads;
    std::vector<PackTier> packTiers; ///< By pack kind: claimable, upgraded.

    /// Debug builds of the game play every map for ten minutes.
    static constexpr int64_t DebugDurationSeconds = 600;
    int64_t Duration(bool debug) const { return debug ? DebugDurationSeconds : durationSeconds; }
    /// The travel time of the road joining the two nodes, either way; 0 when no road does.
    int64_t RoadSeconds(int one, int other) const;
};

/// What the server reads of the game's own data (the folder the game's export writes), plus the few rules that
/// only the server has. The defaults are those a test or a lone player needs.
struct ServerSettings {
    int maxFriendCount = 30;
    /// Debug builds of the game keep only this many friends, so that full lists are quick to reach.
    int debugMaxFriendCount = 5;
    std::string dailyChallengeName = "DailySprint";
    std::vector<ChallengeKind> challengeKinds;
    /// A place whose player has posted no result this long after joining goes to the next joiner; the game's remote
    /// setting of the same name must say the same.
    int64_t wildcardReplacementSeconds = int64_t{30} * 60;
    /// Players of one daily board: a day with more joiners is split into boards of this many, so that the prize,
    /// which grows with the board's rows, stays bounded.
    int dailyGroupSize = 50;
    std::vector<AuctionPool> auctionPools;
    std::vector<MapLayout> mapLayouts;
    /// Car types by rarity index (from the balance table), for garage places; the starting car every player owns.
    std::vector<std::vector<uint16_t>> carsByRarity;
    uint16_t startingCar = 0;

    int64_t seasonSeconds = int64_t{14} * 24 * 3600;
    /// The region answered to the edition that asks for one.
    std::string region = "CN";
    /// Stored versions of one league race; a new version beyond these drops the one uploaded to longest ago.
    int keptLeagueRaceVersions = 4;
    /// Race pairs kept per league race and version, newest first.
    int keptRacePairs = 4;
    /// Above 0: new challenge, map and ticket ids are drawn from this seed instead of the machine's entropy, so that
    /// a rehearsal meets the same challenges, and so races the same tracks, on every run.
    uint64_t idSeed = 0;
    /// Pages (4 KB each) the state file's write-ahead log may hold before the server, under steady load, holds its
    /// answers back for a moment to start the log again from its beginning (see `Server::Checkpoints`).
    int logRestartPages = 65536;
    /// Rehearsals only (a command-line option, empty otherwise): the server ends, with `StoppedAfterCommitCode`, as
    /// soon as it has committed the first request of this kind (`Server::RequestKind`), before its answer leaves, as
    /// a server that fails at the worst moment. The game then gets no answer for a change that is stored.
    std::string stopAfterCommitting;
    static constexpr int StoppedAfterCommitCode = 75;

    /// Reads gamesettings.json, auctions.json and (when there) metagame.json of `folder` (the game's export). Throws
    /// `std::runtime_error` naming the file that is missing or unreadable.
    static ServerSettings Load(const std::filesystem::path& folder);
    /// The same from the texts of the two files.
    const ChallengeKind* FindKind(const std::string& name) const;
    const MapLayout* FindMap(int id) const;

    /// `metaGameJson` may be empty: garages then hold only the starting car.
    static ServerSettings Parse(const std::string& gameSettingsJson, const std::string& auctionsJson,
                                const std::string& metaGameJson = {});
};

} // namespace server
