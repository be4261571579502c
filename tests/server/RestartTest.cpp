// What a server started again on the same file still knows.
#include "net/wire/ChallengeMessages.h"
#include "net/wire/ServerMessages.h"
#include "server/Log.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

using namespace servertest;

wire::LeagueRace AdasRun() {
    wire::LeagueRace run;
    run.league = 2;
    run.race = 5;
    run.slot = 3;
    run.version = "0.76";
    run.userId = "ada";
    run.replay.assign(200, 7);
    return run;
}

// Two servers run one after the other on the same file and clock. The test calls them directly,
// without sockets, so the sender's address is simply what it passes in.
TEST(ServerRestart, AnAddressProvenOverHttpBeforeARestartStillHasItsLeagueRunsStored) {
    const std::filesystem::path folder = FreshFolder("restart");
    server::ManualClock clock(int64_t(1'800'000'000) * 1000);
    const server::Address game{"127.9.0.7", 40000};
    wire::LeagueRace run = AdasRun();
    // The key leaves out the slot, so one lookup returns the runs of different slots, and the
    // stranger's run in slot 4 would show up as a second one.
    const server::Store::RaceKey key{run.league, run.race, run.replayFormat, run.version};
    {
        // The block closes the first server and its store before the file is opened again.
        server::Store store(folder / "server.db");
        server::Server first(store, SmallSettings(), clock, server::Endpoints{});
        const Bytes discovery = wire::Encode(wire::Discovery{}, 1, wire::Platform::Android);
        // This HTTP request is what proves the game's address. The stranger below sends only a
        // datagram.
        ASSERT_TRUE(first.OnHttp("/app/127.0.0.2/9340", discovery, game.ip));
    }
    clock.AdvanceSeconds(60);
    server::Store store(folder / "server.db");
    server::Server second(store, SmallSettings(), clock, server::Endpoints{});
    const std::vector<Bytes> answers = second.OnDatagram(wire::Encode(run, 9, wire::Platform::Android), game);
    // An answer alone says nothing about storage, since a run from an unproven address is
    // acknowledged too. That is why the stored runs are counted next.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(store.LeagueRaces(key).size(), 1u) << "the acknowledged run is kept";

    const server::Address stranger{"127.9.0.8", 40000};
    run.slot = 4;
    second.OnDatagram(wire::Encode(run, 10, wire::Platform::Android), stranger);
    EXPECT_EQ(store.LeagueRaces(key).size(), 1u) << "an address that never proved itself still stores nothing";
}

TEST(ServerRestart, ARehearsalServerEndsRightAfterStoringTheNamedRequestAndItsResendChangesNothing) {
    const std::filesystem::path folder = FreshFolder("stop-after-commit");
    server::ManualClock clock(int64_t(1'800'000'000) * 1000);
    const server::Address game{"127.9.0.9", 40000};
    const wire::LeagueRace run = AdasRun();
    // The same bytes go to both servers, as when a game resends a request that got no answer.
    const Bytes upload = wire::Encode(run, 9, wire::Platform::Android);
    const server::Store::RaceKey key{run.league, run.race, run.replayFormat, run.version};
    server::ServerSettings rehearsal = SmallSettings();
    // Spelled like the kinds that RequestKind returns. The child should end inside OnDatagram, so
    // it reaches its std::exit(0) only if the stop did not happen.
    rehearsal.stopAfterCommitting = "LeagueRace";
    // The server is made after the fork: the child alone runs its threads, and ends as the option asks.
    EXPECT_EXIT(
        {
            // Other tests quiet the server's log; the line that says why it ended is the child's to show.
            server::SetLogLevel(server::LogLevel::Warning);
            server::Store store(folder / "server.db");
            server::Server first(store, rehearsal, clock, server::Endpoints{});
            const Bytes discovery = wire::Encode(wire::Discovery{}, 1, wire::Platform::Android);
            if (!first.OnHttp("/app/127.0.0.2/9340", discovery, game.ip)) std::exit(1);
            first.OnDatagram(upload, game);
            std::exit(0);
        },
        ::testing::ExitedWithCode(server::ServerSettings::StoppedAfterCommitCode),
        "stopping after committing LeagueRace, before answering");

    // The parent opens the file after the child has ended, so a run found here was written to the
    // file and not just held in the child's memory.
    server::Store store(folder / "server.db");
    EXPECT_EQ(store.LeagueRaces(key).size(), 1u) << "stored before the server ended";
    // Built from plain SmallSettings, without the stop, so this server goes on to answer.
    server::Server second(store, SmallSettings(), clock, server::Endpoints{});
    EXPECT_EQ(second.OnDatagram(upload, game).size(), 1u) << "the game's resend is answered";
    EXPECT_EQ(store.LeagueRaces(key).size(), 1u) << "and keeps the one run";
}

TEST(ServerRestart, ARehearsalNamesAChallengeRecordByItsStatus) {
    wire::ChallengeRace claim;
    claim.challengeId = "c1";
    claim.status = wire::ChallengeRace::ClaimStatus;
    // The status follows the kind after a slash, here 2. A ChallengeJoin has just its name.
    EXPECT_EQ(server::Server::RequestKind(wire::Encode(claim, 1, wire::Platform::Android)), "ChallengeRace/2");
    EXPECT_EQ(server::Server::RequestKind(wire::Encode(wire::ChallengeJoin{}, 1, wire::Platform::Android)),
              "ChallengeJoin");
    Bytes cut = wire::Encode(claim, 1, wire::Platform::Android);
    // Only the header is left, which is enough for the kind but not for the status.
    cut.resize(wire::HeaderBytes);
    EXPECT_EQ(server::Server::RequestKind(cut), "ChallengeRace") << "a record that does not read has no status";
}

} // namespace
