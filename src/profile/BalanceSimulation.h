#pragma once

#include <cstdint>

namespace schema {
class MetaGame;
}
class LeagueProgress;

/// A seeded player who plays the real rules for months: the profile, its chests, cards, upgrades, races, trophies
/// and leagues, on a clock of its own, without a scene. It tells the designer whether the balance table keeps its
/// promises to a new player. It takes over the hub's table, ladder, profile and clock while it runs and gives them
/// back afterwards; the world's settings must be loadable.
///
/// The player opens every chest as soon as it is ready, unlocks one slot chest with one more queued, pays gems for
/// the unlocking chest when all slots are taken, claims the chest of every ended season, prepares every car it can
/// and spends its coins on upgrades, the strongest car first, and races the strongest car that is not broken.
class BalanceSimulation {
public:
    struct Player {
        int32_t Seed = 1;
        float WinRatio = 0.6f; ///< Share of league races won, whatever the league.
        int32_t RacesPerDay = 20;
        int32_t SittingsPerDay = 4; ///< The day's races come in this many sittings, spread over the waking hours.
        int32_t Days = 120;         ///< The run stops here, or once the last league is reached.
        /// Against the computer every league pays less than against replays: the player alone on a server.
        bool AgainstComputer = true;
        /// The server starts a new season every so many days, and the player claims the season chest of the one
        /// that ended; 0: no seasons.
        int32_t SeasonDays = 7;
        /// Durability points a race costs the car on average: one per hard hit on a wall, traffic or the other car
        /// (a league race of the fastest car takes about one, of the slowest about half); the fractions add up
        /// from race to race.
        float DurabilityPerRace = 1;
    };

    /// When each promise was met; -1 when it never was.
    struct Milestones {
        int32_t ChestsToSecondCar = -1; ///< Chests opened when a second car was ready to race.
        int32_t RacesToSecondCar = -1;
        int32_t RacesToFirstUpgrade = -1;
        int32_t RacesToLeague3 = -1;
        int32_t RacesToLastLeague = -1;
        double DaysToLastLeague = -1;
        /// A whole day without a car to race, or a month without reaching a new league before the last one.
        bool DeadEnd = false;
        int64_t LowestCoins = 0; ///< The lowest balances the player ever had.
        int64_t LowestGems = 0;
        int64_t GemsSpent = 0; ///< On opening the unlocking chest at once while every slot was taken.
        int32_t SeasonsClaimed = 0;
        int64_t SeasonCoins = 0; ///< Trophies that season chests turned into coins.
        int32_t Races = 0;
        int32_t ChestsOpened = 0;
        int32_t CarsOwned = 0;
        int32_t HighestLeague = 0; ///< 1-based.
    };

    static Milestones Run(const schema::MetaGame& table, const LeagueProgress& ladder, const Player& player);
};
