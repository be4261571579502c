// The designer's milestones of a new player, from the seeded simulation of the real rules over the shipped balance
// table and league ladder: players who win 60% of 20 races a day against the computer. Each figure is the worst of
// the players (the best for the lowest balances and the quickest last league).
#include "engine/assets/Assets.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"
#include "model/LeagueProgress.h"
#include "model/MetaGame.h"
#include "profile/BalanceSimulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

constexpr int32_t Players = 8;
using Milestones = BalanceSimulation::Milestones;

template <class Milestone>
double Worst(const std::vector<Milestones>& runs, Milestone milestone) {
    double value = std::numeric_limits<double>::lowest();
    for (const Milestones& run : runs)
        value = std::max(value, double(milestone(run)));
    return value;
}

template <class Milestone>
double Best(const std::vector<Milestones>& runs, Milestone milestone) {
    double value = std::numeric_limits<double>::max();
    for (const Milestones& run : runs)
        value = std::min(value, double(milestone(run)));
    return value;
}

void Simulate(benchmark::State& state, const std::filesystem::path& folder, float durabilityPerRace) {
    engine::World world;
    auto assets = std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS});
    world.Set(assets);
    // A new profile reads the app version from the phone stand-ins.
    const engine::DataFolder data = engine::DataFolder::Open(folder);
    world.Set(std::make_shared<host::Host>(data, host::HostOptions{}));
    world.Set(std::make_shared<engine::KeyValueStore>(data));
    std::shared_ptr<schema::MetaGame> table = schema::MetaGame::LoadDefaultValues(*assets);
    std::shared_ptr<LeagueProgress> ladder = assets->Load<LeagueProgress>(LeagueProgress::ResourceName);

    std::vector<Milestones> runs;
    for ([[maybe_unused]] auto _ : state) {
        runs.clear();
        for (int32_t seed = 1; seed <= Players; ++seed) {
            BalanceSimulation::Player player;
            player.Seed = seed;
            player.DurabilityPerRace = durabilityPerRace;
            runs.push_back(BalanceSimulation::Run(*table, *ladder, player));
        }
    }
    state.counters["second_car_chests"] = Worst(runs, [](const Milestones& run) { return run.ChestsToSecondCar; });
    state.counters["first_upgrade_races"] = Worst(runs, [](const Milestones& run) { return run.RacesToFirstUpgrade; });
    state.counters["league3_races"] = Worst(runs, [](const Milestones& run) { return run.RacesToLeague3; });
    state.counters["last_league_days_min"] = Best(runs, [](const Milestones& run) { return run.DaysToLastLeague; });
    state.counters["last_league_days_max"] = Worst(runs, [](const Milestones& run) { return run.DaysToLastLeague; });
    state.counters["last_league_races_max"] = Worst(runs, [](const Milestones& run) { return run.RacesToLastLeague; });
    state.counters["dead_ends"] = Worst(runs, [](const Milestones& run) { return run.DeadEnd ? 1 : 0; });
    state.counters["lowest_coins"] = Best(runs, [](const Milestones& run) { return run.LowestCoins; });
    state.counters["lowest_gems"] = Best(runs, [](const Milestones& run) { return run.LowestGems; });
    state.counters["gems_spent_max"] = Worst(runs, [](const Milestones& run) { return run.GemsSpent; });
    state.counters["seasons_claimed_min"] = Best(runs, [](const Milestones& run) { return run.SeasonsClaimed; });
    state.counters["season_coins_min"] = Best(runs, [](const Milestones& run) { return run.SeasonCoins; });
    state.counters["chests_opened_min"] = Best(runs, [](const Milestones& run) { return run.ChestsOpened; });
    state.counters["cars_owned_min"] = Best(runs, [](const Milestones& run) { return run.CarsOwned; });
}

void SimulateInScratch(benchmark::State& state, float durabilityPerRace) {
    char pattern[] = "/tmp/skarvole-balance-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    Simulate(state, pattern, durabilityPerRace);
    std::filesystem::remove_all(pattern);
}

/// A point of durability a race, about what the fastest car's league race costs in hard hits.
void balance(benchmark::State& state) {
    SimulateInScratch(state, 1);
}
BENCHMARK(balance)->Unit(benchmark::kMillisecond);

/// Half as much again: the fastest car on its roughest course in the seed sweep (about 1.5 hard hits a race).
void balance_worn(benchmark::State& state) {
    SimulateInScratch(state, 1.5f);
}
BENCHMARK(balance_worn)->Unit(benchmark::kMillisecond);

} // namespace
