#include "support/ExpectedErrors.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

namespace testsupport {
namespace {

int expectingDepth = 0;
std::vector<std::string> collected;

void InstallFailingSink() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::Log::SetSink([](engine::LogLevel level, std::string_view category, std::string_view message) {
        std::string line = std::string(category) + ": " + std::string(message);
        if (level != engine::LogLevel::Error) {
            std::fprintf(stderr, "[log] %s\n", line.c_str());
            return;
        }
        if (expectingDepth > 0) {
            collected.push_back(line);
            return;
        }
        ADD_FAILURE() << "unexpected error in the log: " << line;
    });
}

/// Every test starts with warnings written: a release-build hub quietens the log for the rest of a run, and a
/// test that counts warnings must not depend on which tests ran before it.
class LogLevelReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { engine::Log::SetMinimumLevel(engine::LogLevel::Warning); }
};

} // namespace

void InstallLogLevelReset() {
    testing::UnitTest::GetInstance()->listeners().Append(new LogLevelReset);
}

ExpectedErrors::ExpectedErrors() {
    if (expectingDepth++ == 0) collected.clear();
}
ExpectedErrors::~ExpectedErrors() {
    --expectingDepth;
}
const std::vector<std::string>& ExpectedErrors::Messages() const {
    return collected;
}
bool ExpectedErrors::Contains(const std::string& fragment) const {
    for (const auto& message : collected)
        if (message.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace testsupport

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testsupport::InstallFailingSink();
    testsupport::InstallLogLevelReset();
    return RUN_ALL_TESTS();
}
