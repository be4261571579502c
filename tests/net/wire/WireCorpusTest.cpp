/*
 * Runs the files of the wire corpus folder through the fuzz target's Process, where surviving is
 * the whole test.
 */
#include "fuzz/WireInput.h"
#include "support/ExpectedErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(WireCorpus, EveryKeptFuzzInputIsProcessedWithoutACrash) {
    const std::filesystem::path folder = std::filesystem::path(SKARVOLE_FUZZ_CORPUS) / "wire";
    size_t inputs = 0;
    // Inputs are mostly broken datagrams: their errors are the expected outcome.
    testsupport::ExpectedErrors errors;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<uint8_t> input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        wirefuzz::Process(input);
        ++inputs;
    }
    // Without this, an empty folder would pass unnoticed.
    EXPECT_GE(inputs, 10u) << "the corpus is missing from " << folder;
}

} // namespace
