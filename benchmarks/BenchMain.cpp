// The benchmarks' entry point: prints one "name value" line per figure, which is what ./bench shows. The
// micro-benchmarks run first; then the game's own figures, each in a process of its own so that one run's memory
// and statics never colour the next.
//
//   skarvole_bench                     every figure
//   skarvole_bench --figures NAME [--zone N]...   one group of figures: start, deck, race, logic, or server (the
//                                                 game server under the load of 10,000 players)
//   skarvole_bench --figures series [--races N]   resident memory over N league races (100) in one game (not in
//                                                 the full run: it takes as long as the races)
//   skarvole_bench --sweep [--zone N]... [--seeds N]   the seed sweep's table (drawing off)
//   skarvole_bench --levels [--zone N]... [--seeds N]  race times and corners by card level (drawing off)
//   with --leagues N either takes its races from the first N leagues of the ladder only, and with --assets DIR
//   lays that folder over the game's assets (a tuning tried out without touching the tree); the sweep takes
//   --car NAME[@LEVEL] (repeatable) in place of the slowest and the fastest car (--levels: NAME, at three
//   levels), --trace-spins prints the frames of each spin it counts and a slow race's whole run, and
//   --place LEAGUE/RACE races that one ladder place only
//   skarvole_bench --micro [google benchmark flags]    the micro-benchmarks alone
#include "game/GameFigures.h"
#include "game/RaceSeries.h"
#include "server/ServerLoad.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

/// Writes the real time of every run in its unit ("KeyValueStoreFlush200kB_us 1128.8") and each counter
/// ("TextLayoutScreen_glyphs_per_second 1.2e6").
class NameValueReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::string name = run.benchmark_name();
            for (char& c : name)
                if (c == '/' || c == ':' || c == ' ') c = '_';
            std::printf("%s_%s %.6g\n", name.c_str(), benchmark::GetTimeUnitString(run.time_unit),
                        run.GetAdjustedRealTime());
            for (const auto& [counter, value] : run.counters)
                std::printf("%s_%s %.6g\n", name.c_str(), counter.c_str(), double(value));
        }
        std::fflush(stdout);
    }
};

int RunMicroBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    NameValueReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

int RunFigures(int argc, char** argv) {
    const std::string group = argv[2];
    std::vector<std::string> zones;
    for (int i = 3; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--zone") == 0) zones.push_back(argv[i + 1]);
    if (group == "start") return bench::PrintStartFigures();
    if (group == "start-launched") {
        // The measured start that "start" launches: --data FOLDER --launched NANOSECONDS.
        std::string data;
        long long launched = 0;
        for (int i = 3; i + 1 < argc; i += 2) {
            if (std::strcmp(argv[i], "--data") == 0) data = argv[i + 1];
            if (std::strcmp(argv[i], "--launched") == 0) launched = std::atoll(argv[i + 1]);
        }
        if (data.empty() || launched == 0) return 2;
        return bench::PrintLaunchedStartFigures(data, launched);
    }
    if (group == "deck") return bench::PrintDeckFigures();
    if (group == "race") return bench::PrintRaceFigures(zones);
    if (group == "logic") return bench::PrintLogicFigures(zones);
    if (group == "server") return bench::PrintServerFigures();
    if (group == "series") {
        int races = 100;
        for (int i = 3; i + 1 < argc; i += 2)
            if (std::strcmp(argv[i], "--races") == 0) races = std::max(1, std::atoi(argv[i + 1]));
        return bench::PrintSeriesFigures(races);
    }
    std::fprintf(stderr, "skarvole_bench: no figures called \"%s\" (start, deck, race, logic, series, server)\n",
                 group.c_str());
    return 2;
}

int RunSweep(int argc, char** argv, bool levels) {
    bench::SweepOptions options;
    if (levels) options.Seeds = 6;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--zone" && i + 1 < argc) {
            options.Zones.push_back(argv[++i]);
        } else if (argument == "--seeds" && i + 1 < argc) {
            options.Seeds = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--leagues" && i + 1 < argc) {
            options.Leagues = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--assets" && i + 1 < argc) {
            options.Overlays.push_back(argv[++i]);
        } else if (argument == "--car" && i + 1 < argc) {
            options.Cars.push_back(argv[++i]);
        } else if (argument == "--trace-spins") {
            options.TraceSpins = true;
        } else if (argument == "--place" && i + 1 < argc &&
                   std::sscanf(argv[i + 1], "%d/%d", &options.League, &options.Race) == 2) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: skarvole_bench --sweep|--levels [--zone N|Scenes/ZoneN]... [--seeds N] "
                                 "[--leagues N] [--assets DIR]... [--car NAME[@LEVEL]]... [--trace-spins] "
                                 "[--place LEAGUE/RACE]\n");
            return 2;
        }
    }
    return levels ? bench::RunLevels(options) : bench::RunSweep(options);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--figures") == 0) return RunFigures(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--sweep") == 0) return RunSweep(argc, argv, false);
    if (argc >= 2 && std::strcmp(argv[1], "--levels") == 0) return RunSweep(argc, argv, true);
    if (argc >= 2 && std::strcmp(argv[1], "--micro") == 0) {
        argv[1] = argv[0];
        return RunMicroBenchmarks(argc - 1, argv + 1);
    }
    int status = RunMicroBenchmarks(argc, argv);
    for (const char* group : {"start", "deck", "race", "logic", "server"})
        if (int result = bench::RunSelf({"--figures", group}); result != 0) status = result;
    return status;
}
