/*
 * Replays the files of the server corpus through the fuzz entry point, where surviving each call
 * is the check, then demands at least ten inputs so that a nearly empty folder cannot pass.
 */
#include "fuzz/ServerInput.h"
#include "server/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(ServerCorpus, EveryKeptFuzzInputIsAnsweredOrDroppedWithoutACrash) {
    const std::filesystem::path folder = std::filesystem::path(SKARVOLE_FUZZ_CORPUS) / "server";
    server::SetLogLevel(server::LogLevel::Error);
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        serverfuzz::Process(input);
        ++inputs;
    }
    EXPECT_GE(inputs, 10u) << "the corpus is missing from " << folder;
}

} // namespace
