// Replay costs at the start of a league race: decoding one minute of driving, and loading the twenty stored replays
// of a race and picking the opponent from them.
#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecord.h"
#include "race/replay/CarRecordSave.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

/// A minute of driving sampled every 0.3 s: 200 samples weaving along +z at 30 m/s.
CarRecord Minute() {
    std::vector<engine::Vec3> centre, nose;
    for (int i = 0; i < 200; ++i) {
        const float t = 0.3f * float(i);
        centre.push_back({8.0f * std::sin(t * 0.9f), 0.0f, 30.0f * t});
        nose.push_back(centre.back() + engine::Vec3(0.0f, 0.0f, 2.0f));
    }
    return CarRecord(centre, nose, 59.7f, 12.0f, 0.5f);
}

void ReplayDecodeMinute(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Minute().Encode();
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(CarRecord(bytes));
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(ReplayDecodeMinute)->Unit(benchmark::kMicrosecond);

/// The twenty slot files of one league race in a temporary data folder.
class StoredRace {
public:
    StoredRace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "skarvole-replay-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
        world.Set(std::make_shared<engine::DataFolder>(engine::DataFolder::Open(path)));
        Game::gamePlayer = std::make_shared<GamePlayer>();
        const std::vector<uint8_t> bytes = Minute().Encode();
        for (int32_t slot = 0; slot < GamePlayer::ReplaySlots; ++slot)
            CarRecordSave(schema::MetaGame::League3, 4, 1, slot, 60.0f + float(slot), 62.0f, schema::MetaGame::ECard(5),
                          "Driver", "00_Default", 3, "", std::shared_ptr<UserAdditionalData>(), bytes)
                .Save();
    }
    ~StoredRace() {
        Game::gamePlayer.reset();
        std::filesystem::remove_all(path);
    }

private:
    std::filesystem::path path;
    engine::World world;
};

void ReplayLoadRaceFiles(benchmark::State& state) {
    const StoredRace race;
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(CarRecordSave::LoadAllLocal(2, 4));
}
BENCHMARK(ReplayLoadRaceFiles)->Unit(benchmark::kMicrosecond);

void ReplayPickOpponent(benchmark::State& state) {
    const StoredRace race;
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(CarRecordSave::LoadLocal(2, 4, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f}));
}
BENCHMARK(ReplayPickOpponent)->Unit(benchmark::kMicrosecond);

} // namespace
