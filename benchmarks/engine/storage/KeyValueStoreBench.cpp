#include "engine/storage/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>

namespace {

/// A store shaped like a player's: one large profile text and a couple of hundred small flags, about 200 kB in all.
void FillLikeAPlayer(engine::KeyValueStore& store) {
    store.SetString("GamePlayer|gp_1234567890", std::string(size_t{180} * 1024, 'p'));
    for (int flag = 0; flag < 200; ++flag)
        store.SetString(fmt::format("flag|{}", flag), std::string(100, 'f'));
}

// Each iteration is one save: a change, then a flush that replaces the whole file and syncs it to the disk.
void KeyValueStoreFlush200kB(benchmark::State& state) {
    char pattern[] = "/tmp/skarvole-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        engine::KeyValueStore store(engine::DataFolder::Open(pattern));
        FillLikeAPlayer(store);
        std::int32_t counter = 0;
        for ([[maybe_unused]] auto _ : state) {
            store.SetInt("counter", ++counter);
            store.Flush();
        }
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(KeyValueStoreFlush200kB)->Unit(benchmark::kMicrosecond);

} // namespace
