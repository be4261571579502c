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
    int64_t wildcardReplacementSeconds = 30 * 60;
    /// Players of one daily board: a day with more joiners is split into boards of this many, so that the prize,
    /// which grows with the board's rows, stays bounded.
    int dailyGroupSize = 50;
    std::vector<AuctionPool> auctionPools;

    int64_t seasonSeconds = 14 * 24 * 3600;
    /// The region answered to the edition that asks for one.
    std::string region = "CN";
    /// Stored versions of one league race; a new version beyond these drops the one uploaded to longest ago.
    int keptLeagueRaceVersions = 4;
    /// Race pairs kept per league race and version, newest first.
    int keptRacePairs = 4;

    /// Reads gamesettings.json and auctions.json of `folder` (the game's export). Throws `std::runtime_error`
    /// naming the file that is missing or unreadable.
    static ServerSettings Load(const std::filesystem::path& folder);
    /// The same from the texts of the two files.
    const ChallengeKind* FindKind(const std::string& name) const;

    static ServerSettings Parse(const std::string& gameSettingsJson, const std::string& auctionsJson);
};

} // namespace server
