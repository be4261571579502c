// The benchmarks' entry point: prints one "name value" line per figure, which is what ./bench shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    NameValueReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
