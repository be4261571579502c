/*
 * Checks a local account that keeps its id in a data folder, and the saved games stored per
 * account beneath such a folder. Requests do not answer at once: they put their answers on a
 * main-thread queue, and the callbacks run when a test pumps it. A test therefore makes its calls,
 * pumps, and only then looks at the results. Saved games depend on the account being signed in, so
 * the fixture signs in before each test.
 */
#include "FakeWallClock.h"
#include "engine/storage/ScratchFolder.h"

#include "host/Account.h"
#include "host/MainThreadQueue.h"
#include "host/SavedGames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::DataFolder;
using host::LocalAccount;
using host::LocalSavedGames;
using host::SavedGame;

namespace {

// The pump completes the sign-in, so the id is read after it. The empty callback means no answer
// is wanted.
std::string SignedInId(LocalAccount& account, host::MainThreadQueue& queue) {
    account.SignIn({});
    queue.Pump();
    return account.UserId();
}

} // namespace

TEST(LocalAccount, KeepsOneIdPerDataFolderAcrossRuns) {
    testsupport::ScratchFolder scratch;
    host::MainThreadQueue queue;
    const DataFolder first = DataFolder::Open(scratch.Path() / "first");
    const DataFolder second = DataFolder::Open(scratch.Path() / "second");

    LocalAccount account(first, queue);
    EXPECT_EQ(account.UserId(), "") << "no id before sign-in";
    const std::string id = SignedInId(account, queue);
    EXPECT_FALSE(id.empty());

    // A second account object on the same folder plays the next run; it can only know the id from
    // what the folder holds.
    LocalAccount nextRun(first, queue);
    EXPECT_EQ(SignedInId(nextRun, queue), id);
    LocalAccount otherFolder(second, queue);
    EXPECT_NE(SignedInId(otherFolder, queue), id);
    // This folder already holds the id made for otherFolder, yet the id given to the constructor
    // wins.
    LocalAccount chosen(second, queue, "tester");
    EXPECT_EQ(SignedInId(chosen, queue), "tester");
    // The id also names the account's folder under the cloud folder, so one with a path in it is
    // refused at construction.
    EXPECT_THROW(LocalAccount(second, queue, "../tester"), std::invalid_argument);
}

TEST(LocalAccount, AnswersSignInOnceAtThePump) {
    testsupport::ScratchFolder scratch;
    host::MainThreadQueue queue;
    LocalAccount account(DataFolder::Open(scratch.Path()), queue, "tester");
    std::vector<std::pair<bool, std::string>> answers;
    const auto record = [&](bool success, const std::string& message) { answers.emplace_back(success, message); };

    account.RefuseSignIn("no network");
    account.SignIn(record);
    EXPECT_TRUE(answers.empty());
    queue.Pump();
    // The second pump would bring out a duplicate answer, which the count of one rules out.
    queue.Pump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::pair(false, std::string("no network")));
    EXPECT_FALSE(account.IsSignedIn());

    // An empty message lifts the refusal, and the same account object can then sign in.
    account.RefuseSignIn("");
    account.SignIn(record);
    queue.Pump();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].first);
    EXPECT_TRUE(account.IsSignedIn());
}

namespace {

struct SavedGames : testing::Test {
    testsupport::ScratchFolder scratch;
    DataFolder folder = DataFolder::Open(scratch.Path());
    testsupport::FakeWallClock clock;
    host::MainThreadQueue queue;
    // The order of these members matters: C++ builds them as declared, and the account needs the
    // folder and queue, while the games also need the account and clock.
    LocalAccount account{folder, queue, "tester"};
    LocalSavedGames games{folder.Sub("cloud"), account, queue, clock.Get()};

    void SetUp() override { SignedInId(account, queue); }

    /// Every answer that one pump brings, as "operation:success".
    template <class Call>
    std::vector<std::string> Outcomes(Call&& call) {
        std::vector<std::string> outcomes;
        // The callbacks write into this local list by reference, so the pump has to run them
        // before the function returns.
        call(outcomes);
        queue.Pump();
        return outcomes;
    }
};

} // namespace

TEST_F(SavedGames, CommitsAndReadsBackTheBytesOfAnAccountsGame) {
    // The zero, newline and 0xff bytes would expose storage that treats the data as text.
    const std::vector<std::uint8_t> bytes = {0x78, 0x00, '\n', 0xff, 0x10};
    std::vector<SavedGame> listed;
    SavedGame opened;
    // Starts non-empty, so that finding it empty later proves the read answered with no data.
    std::vector<std::uint8_t> read = {1};

    games.List([&](bool success, const std::vector<SavedGame>& all) { listed = all; });
    games.Open("skarvole.save", [&](bool success, const SavedGame& game) { opened = game; });
    games.Read({"skarvole.save"}, [&](bool success, const std::vector<std::uint8_t>& data) { read = data; });
    queue.Pump();
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(opened.Name, "skarvole.save");
    EXPECT_EQ(opened.SavedAtMilliseconds, 0) << "a game opened but never committed is new";
    EXPECT_TRUE(read.empty());

    SavedGame committed;
    games.Commit(opened, {"Saved game at 2023-11-14 22:13", 5000}, bytes,
                 [&](bool success, const SavedGame& game) { committed = game; });
    queue.Pump();
    EXPECT_EQ(committed.SavedAtMilliseconds, host::UnixMilliseconds(clock.Now));

    games.List([&](bool success, const std::vector<SavedGame>& all) { listed = all; });
    games.Open("skarvole.save", [&](bool success, const SavedGame& game) { opened = game; });
    queue.Pump();
    // The read takes the opened game as its argument, so the pump above must have filled it in
    // first.
    games.Read(opened, [&](bool success, const std::vector<std::uint8_t>& data) { read = data; });
    queue.Pump();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Description, "Saved game at 2023-11-14 22:13");
    EXPECT_EQ(opened.PlayedMilliseconds, 5000);
    EXPECT_EQ(read, bytes);

    // The other account uses the same cloud folder. The list still holds one game from before, so
    // an empty one must be a new answer.
    LocalAccount otherPlayer(folder, queue, "someone-else");
    LocalSavedGames theirGames(folder.Sub("cloud"), otherPlayer, queue, clock.Get());
    SignedInId(otherPlayer, queue);
    theirGames.List([&](bool success, const std::vector<SavedGame>& all) { listed = all; });
    queue.Pump();
    EXPECT_TRUE(listed.empty()) << "each account has its own cloud";
}

TEST_F(SavedGames, ReportsFailureOnceWhenSignedOutUnreachableOrBadlyNamed) {
    struct Case {
        const char* what;
        bool signedIn;
        bool unreachable;
        std::string name;
    };
    // Each case breaks a single condition and keeps the other two good, so a failure points to its
    // cause.
    const Case cases[] = {
        {"signed out", false, false, "skarvole.save"},
        {"unreachable", true, true, "skarvole.save"},
        {"name outside the folder", true, false, "../skarvole.save"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        LocalAccount player(folder, queue, "player");
        if (item.signedIn) SignedInId(player, queue);
        LocalSavedGames cloud(folder.Sub("cloud"), player, queue, clock.Get());
        cloud.SetUnreachable(item.unreachable);
        const auto outcomes = Outcomes([&](std::vector<std::string>& out) {
            // Makes a callback that records the operation and its outcome. The generic second
            // parameter fits every result type, and the name is copied because the callback runs
            // after note has returned.
            const auto note = [&out](std::string operation) {
                return [&out, operation](bool success, const auto&) {
                    out.push_back(operation + (success ? ":ok" : ":failed"));
                };
            };
            // Listing takes no name and so would not fail for a bad one; it is left out there.
            // That case gives three answers and the others four, hence the lower bound of three
            // below.
            if (item.name.find('/') == std::string::npos) cloud.List(note("list"));
            cloud.Open(item.name, note("open"));
            cloud.Read({item.name}, note("read"));
            cloud.Commit({item.name}, {"x", 1}, {1, 2, 3}, note("commit"));
        });
        EXPECT_THAT(outcomes, testing::Each(testing::EndsWith(":failed")));
        EXPECT_GE(outcomes.size(), 3u);
        // Outcomes has already pumped once, so a count of 0 means nothing was left to answer
        // twice.
        EXPECT_EQ(queue.Pump(), 0) << "each answer comes once";
    }
    // From the cloud folder, "../skarvole.save" leads to this path. The next check covers the
    // account's own folder, where a failed commit must leave no file either.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "skarvole.save"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "cloud" / "player" / "skarvole.save"));
}
