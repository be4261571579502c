/*
 * Forks a copy of the process that saves without pause, kills it at a random moment and checks
 * that the profile left in the folder is no older than the last save reported. The child sends the
 * number of a save through a pipe once that save has returned. The parent waits for the first
 * number, sleeps, kills and reaps the child, and only then drains the pipe and loads the profile
 * from the same folder through a new store.
 */
#include "ProfileWorld.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::ProfileWorld;
using ProfileKill = ProfileWorld;

/// The game in a forked copy of this process: it saves a changing profile over and over and reports each save that
/// returned, until it is killed.
[[noreturn]] void SaveUntilKilled(const std::shared_ptr<GamePlayer>& player, int report) {
    try {
        for (int64_t save = 1;; ++save) {
            player->SoftCurrency = save;
            player->AddActionCounter(1);
            player->Save(true);
            // The number goes out after Save returned, so a number in the pipe stands for a
            // finished save. Eight bytes are written to a pipe whole or not at all.
            if (::write(report, &save, sizeof save) != sizeof save) std::_Exit(3);
        }
    } catch (...) {
        std::_Exit(4);
    }
}

/// The last save the game reported as finished, read once it is dead.
int64_t LastFinishedSave(int report) {
    int64_t last = 0;
    int64_t save = 0;
    // The loop ends when read returns 0, which needs the parent's write end closed and the child
    // dead.
    while (::read(report, &save, sizeof save) == sizeof save)
        last = save;
    return last;
}

TEST_F(ProfileKill, KillingTheGameAtAnyMomentOfItsSavesNeverLosesAFinishedSave) {
    constexpr int Rounds = 200;
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> delayMicroseconds(0, 6000);
    int killsDuringAWrite = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const engine::DataFolder data = folder.Sub("round-" + std::to_string(round));
        world.Set(std::make_shared<engine::KeyValueStore>(data));
        const std::shared_ptr<GamePlayer> player = Live(GamePlayer::CreateNew());
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t game = ::fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            ::close(pipeEnds[0]);
            SaveUntilKilled(player, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        int64_t first = 0;
        ASSERT_EQ(::read(pipeEnds[0], &first, sizeof first), ssize_t(sizeof first)) << "the game never saved";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(game, SIGKILL);
        int status = 0;
        ::waitpid(game, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself with " << WEXITSTATUS(status);
        const int64_t finished = std::max(first, LastFinishedSave(pipeEnds[0]));
        ::close(pipeEnds[0]);
        if (std::filesystem::exists(data.Path() / ".settings.kv.partial")) ++killsDuringAWrite;

        Game::gamePlayer.reset();
        world.Set(std::make_shared<engine::KeyValueStore>(data));
        const std::shared_ptr<GamePlayer> loaded = GamePlayer::LoadOrCreate("");
        // A kill between the save and its report leaves the folder one ahead: with 7 reported, 8
        // may load.
        ASSERT_GE(loaded->SoftCurrency, finished);
        ASSERT_TRUE(loaded->InControl) << "the stored text and its hash belong together";
        ASSERT_GE(loaded->ActionCounter, finished);
    }
    // The figure shows in the test report (--gtest_output=xml).
    RecordProperty("kills_inside_a_write", killsDuringAWrite);
    EXPECT_GT(killsDuringAWrite, 0) << "no kill landed inside a write, so the test proved nothing";
}

} // namespace
