#pragma once

#include "model/MetaGame.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class LeagueProgress;

/// The numbers and names of the game's data that creating and repairing a profile read: from the balance table, the
/// league progress asset, the settings' challenge kinds, the texts and the tutorial race. The hub fills it once that
/// data is loaded (`GamePlayer::gameData`); until then its defaults stand, which give a profile that plays.
struct ProfileGameData {
    int64_t StartingHC = 0; ///< A new player gets this many to twice this many minus one gems.
    int64_t StartingSC = 0; ///< The same for coins.
    int32_t FirstLeagueTrophyGain = 1;
    int32_t FirstLeagueWinsPerChest = 1;
    /// Seconds a free, collectible or other timed chest takes to refill, by chest type.
    std::array<double, schema::MetaGame::ChestCount> RefreshSeconds{};
    /// Trophies needed for each league, ascending; empty means every player is in the first league.
    std::vector<int32_t> TrophyRequirements;
    /// Races of each league's ladder; a league without an entry, or with 0, has no limit.
    std::vector<int32_t> RacesPerLeague;
    float StartingDifficultyControl = 0.0f;
    /// The localized default name of a new player.
    std::string DefaultPlayerName;
    /// Coins the tutorial race collected, handed out on the first main screen.
    int32_t TutorialCollectedCoins = 0;
    /// Names of the challenge kinds the settings hold.
    std::vector<std::string> ChallengeNames;

    /// The numbers of the balance table and, when given, the league ladder. The texts, the tutorial and the
    /// settings' challenge kinds fill their fields themselves.
    static ProfileGameData From(const schema::MetaGame& table, const LeagueProgress* ladder);

    /// The league of a trophy count: the highest whose requirement it meets.
    schema::MetaGame::League LeagueOf(int32_t trophies) const;
};
