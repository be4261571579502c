/*
 * Checks that a clock read from a file follows each replacement of that file and keeps its last
 * time when the file is unusable or gone.
 */
#include "server/Clock.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

void WriteWhole(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path next = file.string() + ".next";
    // The temporary stream closes at the end of this statement, so the text is complete before the
    // rename puts it in place and the clock never meets half a file.
    std::ofstream(next) << text;
    std::filesystem::rename(next, file);
}

TEST(ServerClock, AFileClockStandsAtTheWrittenTimeAndJumpsWhenTheFileIsReplaced) {
    const std::filesystem::path file = servertest::FreshFolder("file-clock") / "clock";
    const server::FileClock clock(file);
    EXPECT_EQ(clock.UnixMilliseconds(), 0) << "no file yet";
    WriteWhole(file, "1780315200\n");
    EXPECT_EQ(clock.UnixSeconds(), 1780315200);
    EXPECT_EQ(clock.UnixSeconds(), 1780315200) << "it stands still between jumps";
    WriteWhole(file, "1780317000.25");
    EXPECT_EQ(clock.UnixMilliseconds(), int64_t(1780317000250));
    WriteWhole(file, "soon");
    EXPECT_EQ(clock.UnixMilliseconds(), int64_t(1780317000250)) << "a file without a time leaves the clock alone";
    std::filesystem::remove(file);
    EXPECT_EQ(clock.UnixMilliseconds(), int64_t(1780317000250));
}

} // namespace
