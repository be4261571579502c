#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class Card;
class Chest;
class PartInstance;
class SeasonLeagueConfig;

/// A league season: the one the server last reported (`GamePlayer::RemoteSeason`), or the one the player plays
/// (`GamePlayer::ActiveSeason`). When a season has ended, the player claims the chest of the season's band.
///
/// The class-wide rules read the hub's profile and settings.
class SeasonData {
public:
    uint32_t ID = 0;                                                ///< Season number given by the server.
    int64_t EndTime = 0;                                            ///< Date value of its end, local time.
    schema::MetaGame::League MaxLeague = schema::MetaGame::League1; ///< Highest league reached in it.

    std::shared_ptr<SeasonData> Copy() const;

    /// The first settings band that holds the league; none when no band does.
    static const SeasonLeagueConfig* GetLeagueConfig(schema::MetaGame::League league);
    /// The band of the player's season (the higher of the current league and the season's top league); none once
    /// the active season is claimed.
    static const SeasonLeagueConfig* GetCurrentSeasonLeague();
    /// Coins of the season chest: the trophies above the band's reset level.
    static int32_t GetSeasonLeagueCoins();

    /// Takes the server's season: its number and its end in seconds since 1970 (UTC), as text. A season without a
    /// reward to claim gives way to it at once. An end that is no number or no date is logged and changes nothing.
    static bool TakeSeasonInfo(uint32_t id, std::string_view endSeconds);

    /// What the claim of a season chest came to.
    struct Claim {
        /// False when the server has not yet named a newer season: nothing was opened, and the chest popup says
        /// that claiming needs a connection (`NEEDCONNECTIONTOCLAIMSEASON`) and asks for the season again.
        bool Claimed = false;
        std::vector<std::shared_ptr<Card>> Cards;
        std::vector<std::shared_ptr<PartInstance>> Parts;
    };
    /// Opens the season chest of an ended season and moves the player on to the server's season: the trophies
    /// above the band's reset level are paid as the chest's coins and taken away.
    static Claim ClaimSeasonChest(Chest& chest);
};
