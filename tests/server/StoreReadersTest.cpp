// Requests that only read are answered on readers beside the writing store, outside the server's lock.
#include "net/wire/ChallengeMessages.h"
#include "net/wire/ServerMessages.h"
#include "net/wire/SocialMessages.h"
#include "server/LoopbackServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace servertest;

server::User Racer(const std::string& id, int32_t trophies) {
    server::User user;
    user.id = id;
    user.token = "token-" + id;
    user.tokenConfirmed = true;
    user.name = id;
    user.trophies = trophies;
    return user;
}

TEST(StoreReaders, AReaderSeesTheLastCommitForAllItsReadsAndRefusesEveryWrite) {
    const std::filesystem::path file = FreshFolder("readers") / "server.db";
    server::Store writer(file);
    writer.Begin();
    writer.SaveUser(Racer("ada", 100));
    writer.Commit();

    server::Store reader(file, server::Store::Access::Read);
    EXPECT_FALSE(reader.Shareable()) << "readers are opened beside the writer only";
    reader.Begin();
    ASSERT_TRUE(reader.FindUser("ada"));
    writer.Begin();
    writer.SaveUser(Racer("ada", 250));
    writer.SaveUser(Racer("bea", 80));
    writer.Commit();
    EXPECT_EQ(reader.FindUser("ada")->trophies, 100) << "one snapshot for the whole answer";
    EXPECT_FALSE(reader.FindUser("bea"));
    EXPECT_THROW(reader.SaveUser(Racer("cid", 1)), server::Store::WriterNeeded);
    EXPECT_THROW(reader.AddFriendship("ada", "bea", 0), server::Store::WriterNeeded);
    reader.Rollback();

    reader.Begin();
    EXPECT_EQ(reader.FindUser("ada")->trophies, 250) << "the next answer reads the newer commit";
    EXPECT_TRUE(reader.FindUser("bea"));
    reader.Commit();
    EXPECT_FALSE(writer.FindUser("cid")) << "the refused write left nothing";
    EXPECT_EQ(writer.FriendCount("ada"), 0);

    // With checkpoints left to another connection the log grows until that one moves it into the file.
    writer.CheckpointElsewhere();
    for (int round = 0; round < 300; ++round) {
        writer.Begin();
        writer.SaveUser(Racer("racer" + std::to_string(round), round));
        writer.Commit();
    }
    const auto logBytes = [&] { return std::filesystem::file_size(file.string() + "-wal"); };
    const auto grown = logBytes();
    EXPECT_TRUE(reader.Checkpoint());
    writer.Begin();
    writer.SaveUser(Racer("last", 1));
    writer.Commit();
    EXPECT_EQ(logBytes(), grown) << "the writer starts the moved log again from its beginning";
    EXPECT_EQ(reader.FindUser("racer299")->trophies, 299);
}

/// A server on a state file, asked as the game asks: reads go to its readers, writes to its store.
struct ReadersServer : testing::Test {
    std::filesystem::path folder = FreshFolder("reading-server");
    server::ManualClock clock{int64_t(1'800'000'000) * 1000};
    server::Store store{folder / "server.db"};
    server::Server game{store, SmallSettings(), clock, server::Endpoints{}};
    const std::string ip = "127.9.1.7";
    uint8_t weakId = 0;

    std::vector<Bytes> Post(const Bytes& datagram) {
        clock.AdvanceSeconds(0.05);
        const std::optional<Bytes> body = game.OnHttp("/app/127.0.0.2/9401", datagram, ip);
        return body ? wire::ReadHttpReplies(*body) : std::vector<Bytes>{};
    }
    template <class Body>
    std::vector<Bytes> Signed(const Body& body, const std::string& token) {
        return Post(wire::EncodeSigned(body, ++weakId, wire::Platform::Android, token));
    }
    void Register(const std::string& id) {
        for (const int8_t confirmed : {int8_t(0), int8_t(1)}) {
            wire::FriendDataUpdate own;
            own.ownId = id;
            own.otherId = id;
            own.name = id;
            own.accessToken = "token-" + id;
            own.tokenConfirmed = confirmed;
            ASSERT_EQ(Signed(own, own.accessToken).size(), 1u);
        }
    }
};

TEST_F(ReadersServer, AReadThatTurnsOutToWriteIsAnsweredByTheWriterAndStoresItsChange) {
    Register("ada");
    wire::SeasonInfo report;
    report.userId = "ada";
    report.trophies = 420;
    // The first season request starts the season and stores the report: both need the writer.
    const std::vector<Bytes> first = Signed(report, "token-ada");
    ASSERT_EQ(first.size(), 1u);
    const wire::SeasonInfo season = wire::Decode<wire::SeasonInfo>(first[0]).body;
    EXPECT_EQ(season.seasonId, 1u);
    EXPECT_EQ(store.SeasonTrophies("ada", 1), 420);

    // The same report again changes nothing and is read beside the writer; a new count is stored.
    const std::vector<Bytes> again = Signed(report, "token-ada");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(wire::Decode<wire::SeasonInfo>(again[0]).body.seasonId, 1u);
    report.trophies = 510;
    ASSERT_EQ(Signed(report, "token-ada").size(), 1u);
    EXPECT_EQ(store.SeasonTrophies("ada", 1), 510);
}

TEST_F(ReadersServer, ReadsAnsweredAtOnceFromManyThreadsAllSeeWhatWasAcknowledged) {
    Register("ada");
    wire::LeagueRace run;
    run.league = 3;
    run.race = 7;
    run.version = "0.76";
    run.userId = "ada";
    run.replay.assign(300, 9);
    for (uint8_t slot = 0; slot < 5; ++slot) {
        run.slot = slot;
        ASSERT_EQ(Post(wire::Encode(run, ++weakId, wire::Platform::Android)).size(), 1u);
    }
    wire::GetLeagueRaces fetch;
    fetch.league = 3;
    fetch.race = 7;
    fetch.version = "0.76";
    std::atomic<int> wrong{0};
    std::vector<std::thread> askers;
    for (int thread = 0; thread < 4; ++thread)
        askers.emplace_back([&, thread] {
            for (int ask = 0; ask < 50; ++ask) {
                const Bytes request = wire::Encode(fetch, uint8_t(ask + 1), wire::Platform::Android);
                const std::optional<Bytes> body =
                    game.OnHttp("/app/127.0.0.2/9401", request, "127.9.2." + std::to_string(thread + 1));
                // The five replays, each as it was uploaded.
                if (!body || wire::ReadHttpReplies(*body).size() != 5) ++wrong;
            }
        });
    // The writer goes on meanwhile: another race's uploads.
    run.race = 8;
    for (uint8_t slot = 0; slot < 20; ++slot) {
        run.slot = slot;
        ASSERT_EQ(Post(wire::Encode(run, ++weakId, wire::Platform::Android)).size(), 1u);
    }
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Readers always busy and the writer never idle for long: without a deliberate start the log keeps every page ever
// written, at least a page for each upload's commit.
TEST(StoreReaders, UnderSteadyReadsAndWritesTheLogStartsAgainOnceItGrowsLong) {
    const std::filesystem::path folder = FreshFolder("log-restart");
    server::ManualClock clock{int64_t(1'800'000'000) * 1000};
    server::Store store{folder / "server.db"};
    server::ServerSettings settings = SmallSettings();
    settings.logRestartPages = 256;
    server::Server game{store, settings, clock, server::Endpoints{}};
    wire::LeagueRace run;
    run.version = "0.76";
    run.userId = "ada";
    run.replay.assign(600, 3);
    std::atomic<bool> writing{true};
    std::vector<std::thread> askers;
    for (int thread = 0; thread < 3; ++thread)
        askers.emplace_back([&, thread] {
            wire::GetLeagueRaces fetch;
            fetch.version = "0.76";
            for (uint8_t ask = 1; writing; ++ask) {
                fetch.race = uint16_t(ask % 40);
                game.OnHttp("/app/127.0.0.2/9401", wire::Encode(fetch, ask, wire::Platform::Android),
                            "127.9.3." + std::to_string(thread + 1));
            }
        });
    int uploads = 0;
    const auto start = std::chrono::steady_clock::now();
    // Three seconds of writes, and on a busy machine longer while the log has not yet started again (a log that
    // never restarts grows by at least a page an upload, however long this runs).
    const auto logBytes = [&] {
        std::error_code missing;
        const uintmax_t size = std::filesystem::file_size(folder / "server.db-wal", missing);
        return missing ? uintmax_t(0) : size;
    };
    const auto writeOn = [&] {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed < std::chrono::seconds(3)) return true;
        return elapsed < std::chrono::seconds(30) && (uploads % 50 != 0 || logBytes() >= uintmax_t(uploads) * 4096);
    };
    for (uint8_t weakId = 1; writeOn(); ++weakId, ++uploads) {
        run.race = uint16_t(uploads / 20 % 900);
        run.slot = uint8_t(uploads % 20);
        clock.AdvanceSeconds(0.01);
        ASSERT_TRUE(
            game.OnHttp("/app/127.0.0.2/9401", wire::Encode(run, weakId, wire::Platform::Android), "127.9.3.9"));
    }
    writing = false;
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_LT(logBytes(), uintmax_t(uploads) * 4096) << uploads << " uploads";
}

} // namespace
