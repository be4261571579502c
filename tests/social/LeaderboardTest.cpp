// The leaderboard popup against a scripted server: when a board arriving row by row shows, how long a board may be,
// how often the own record goes up while the popup is open, and the unique-name registration.
#include "../net/NetworkWorld.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "host/Host.h"
#include "model/Card.h"
#include "net/CloudKit.h"
#include "net/MultiResponseMessage.h"
#include "net/wire/Fields.h"
#include "net/wire/ServerMessages.h"
#include "net/wire/SocialMessages.h"
#include "profile/GamePlayer.h"
#include "social/LeaderboardItem.h"
#include "social/PopupFriendList.h"
#include "social/PopupLeaderboard.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Type = GameMessage::Type;
using Datagram = std::vector<uint8_t>;

class Leaderboard : public testsupport::NetworkWorld {
protected:
    PopupLeaderboard* board = nullptr;
    std::shared_ptr<GamePlayer> player;
    /// The rows the server sends for the next board request, and the count they announce.
    std::vector<uint8_t> positions;
    uint16_t rowCount = 0;
    /// The answer to every own-record upload, and the names they asked for.
    uint8_t ownDataStatus = 1;
    std::vector<std::string> askedNames;

    void SetUp() override {
        NetworkWorld::SetUp();
        // The rows spawn their players' plates from the shipped templates.
        world.Set(std::make_shared<engine::Templates>(world, *world.Get<engine::Assets>()));
        StartPeer();
        peer->On(Type::GetLeaderboardNew, [this](const Datagram& request) {
            const wire::GetLeaderboardNew asked = wire::Decode<wire::GetLeaderboardNew>(request).body;
            std::vector<Datagram> rows;
            for (const uint8_t position : positions) {
                if (!asked.missingParts.empty() && std::find(asked.missingParts.begin(), asked.missingParts.end(),
                                                             position) == asked.missingParts.end())
                    continue;
                wire::LeaderboardResultNew row;
                row.position = position;
                row.name = "Driver " + std::to_string(position);
                row.plate = "00_Default";
                row.score = 5000 - position;
                row.rowCount = rowCount;
                rows.push_back(wire::Encode(row, request[1], wire::Platform::Other));
            }
            return rows;
        });
        peer->On(Type::FriendDataUpdate, [this](const Datagram& request) {
            const wire::FriendDataUpdate upload = wire::Decode<wire::FriendDataUpdate>(request).body;
            if (upload.newName) askedNames.push_back(upload.name);
            return std::vector<Datagram>{{uint8_t(Type::SimpleStatus), request[1], ownDataStatus}};
        });
        AddHub();
        world.CreateObject("Bridge")->AddComponent<CloudKit>();
        StartClient();
        ASSERT_TRUE(RunUntil([&] { return network->NetworkState() == GameNetwork::State::DISCOVERED; }, 10));

        // The bridge signs in and gives the game the account's profile; the test prepares that one.
        Live(std::make_shared<GamePlayer>());
        ASSERT_TRUE(RunUntil([&] { return Answered() && Game::gamePlayer && Game::gamePlayer->CheckedCloudKit; }, 20));
        player = Game::gamePlayer;
        ASSERT_FALSE(player->CloudKitID.empty());
        player->Name = "Ada";
        player->HasUpdatedOwnData = true;
        player->OwnedCards.push_back(std::make_shared<Card>());
        PopupFriendList::ConfirmingAccessToken = false;

        engine::Object* popup = world.CreateObject("Leaderboard");
        world.CreateObject("Row", popup)->AddComponent<LeaderboardItem>()->Template = true;
        world.CreateObject("Season", popup)->AddComponent<LeaderboardSeparator>()->Template = true;
        board = popup->AddComponent<PopupLeaderboard>();
        RunFrames(1);
    }
    void TearDown() override {
        PopupFriendList::ConfirmingAccessToken = false;
        NetworkWorld::TearDown();
    }

    /// Asks for the global board and runs until the server's rows are in.
    void Fetch(std::vector<uint8_t> sent, uint16_t count) {
        positions = std::move(sent);
        rowCount = count;
        board->GetData();
        RunUntil([&] { return board->mrm && board->mrm->resultMap.size() == positions.size(); }, 10);
    }
    std::set<int32_t> ShownIds() const {
        std::set<int32_t> ids;
        for (const engine::Ref<LeaderboardItem>& item : board->items)
            if (item)
                if (const auto row = item->AssignedTo()) ids.insert(row->Id);
        return ids;
    }
    /// Hands the phone's dialog answers to the game, as the running game does at the end of a frame.
    bool Answered() {
        world.Get<host::Host>()->Pump();
        return true;
    }
    static std::vector<uint8_t> Range(uint8_t from, uint8_t to) {
        std::vector<uint8_t> range;
        for (int position = from; position <= to; ++position)
            range.push_back(uint8_t(position));
        return range;
    }
};

TEST_F(Leaderboard, ABoardShowsOnceItsTopRowsAreAllThereEvenWithGapsBelow) {
    struct Case {
        const char* what;
        std::vector<uint8_t> positions;
        size_t shown;
    };
    std::vector<uint8_t> gapBelow = Range(0, 19);
    gapBelow.push_back(25);
    std::vector<uint8_t> gapAtTop = Range(0, 19);
    gapAtTop.erase(gapAtTop.begin() + 3);
    const Case cases[] = {
        {"the first 20 and 26th", gapBelow, 21},
        {"the 4th missing", gapAtTop, 0},
        {"the first five of a hundred", Range(0, 4), 5},
        {"five from the second on", Range(1, 5), 0},
    };
    for (const Case& test : cases) {
        board->CancelLoading();
        board->ClearItems();
        Fetch(test.positions, 100);
        board->ApplyDataList(false);
        EXPECT_EQ(ShownIds().size(), test.shown) << test.what;
    }
}

TEST_F(Leaderboard, TheFriendsBoardOpensOnThePlayerAndTheirFriendsRankedByTrophies) {
    // The whole popup is assigned here, its extra boards' tabs too.
    world.CreateObject("Tab", &board->GetObject())->AddComponent<LeaderboardTab>()->Template = true;
    player->Trophies = 40;
    player->Plate = "00_Default";
    auto friendData = std::make_shared<FriendData>();
    friendData->userID = "bo";
    friendData->name = "Bo";
    friendData->plate = "00_Default";
    friendData->leagueScore = 90;
    player->FriendList.push_back(friendData);
    board->Mode = LeaderboardMode::FRIENDS;
    board->Assign(player);
    ASSERT_TRUE(board->popup.ShowDelegate);
    board->popup.ShowDelegate();
    ASSERT_EQ(ShownIds(), (std::set<int32_t>{1, 2})) << "the show empties the list, then builds it again";
    EXPECT_EQ(board->items[0]->AssignedTo()->name, "Bo");
    EXPECT_TRUE(board->items[1]->AssignedTo()->isMe);
}

TEST_F(Leaderboard, WithNoServerInReachTheBoardSaysItNeedsThemAndShowsOnceTheyAreBack) {
    engine::Object* note = world.CreateObject("NoServer", &board->GetObject());
    engine::Object* spinner = world.CreateObject("Loading", &board->GetObject());
    note->SetActive(false);
    board->ServerNote = engine::Ref<engine::Object>(note);
    board->Loading = engine::Ref<engine::Object>(spinner);
    positions = Range(0, 19);
    rowCount = 20;

    // Offline, the board asked for waits: the note says why in the spinner's place.
    GameNetwork::ServerChoice = "none";
    board->GetData();
    RunFrames(2);
    ASSERT_TRUE(board->IsLoading());
    EXPECT_TRUE(note->ActiveSelf());
    EXPECT_FALSE(spinner->ActiveSelf());

    // The servers answer again: the spinner stands while the rows come, then the board.
    GameNetwork::ServerChoice.clear();
    RunFrames(1);
    EXPECT_FALSE(note->ActiveSelf());
    EXPECT_TRUE(RunUntil([&] { return ShownIds().size() == 20; }, 10));
    EXPECT_FALSE(note->ActiveSelf());
    EXPECT_FALSE(spinner->ActiveSelf());
}

TEST_F(Leaderboard, ABoardAnnouncingMoreThan256RowsEndsWhenItsFirst256AreIn) {
    Fetch(Range(0, 255), 300);
    EXPECT_TRUE(RunUntil([&] { return !board->mrm; }, 10)) << "positions are bytes: row 257 can never come";
    EXPECT_EQ(ShownIds().size(), 256u);
}

TEST_F(Leaderboard, ARefusedOwnRecordIsSentAgainOnlyAfterAPause) {
    ownDataStatus = 0;
    player->HasUpdatedOwnData = false;
    RunUntil([] { return false; }, 8);
    EXPECT_EQ(peer->Requests(Type::FriendDataUpdate), 1) << "not one upload a frame";
    RunUntil([] { return false; }, PopupLeaderboard::RefusedUploadPause);
    EXPECT_EQ(peer->Requests(Type::FriendDataUpdate), 2);
}

TEST_F(Leaderboard, EveryAcceptedNameMakesTheNameUniqueSoTheChestIsPaidOnce) {
    // The first registration asks for the current name; the servers refuse it, and the player confirms the same
    // name in the dialog, which the servers now accept.
    host::LocalSystemDialog& dialog = world.Get<host::Host>()->Dialog;
    ownDataStatus = 0;
    board->StartRoutine(PopupLeaderboard::RegisterUniqueName(board->Self(), false));
    ASSERT_TRUE(RunUntil([&] { return dialog.Current() != nullptr; }, 20));
    ownDataStatus = 1;
    ASSERT_TRUE(dialog.Press(0, "Ada"));
    ASSERT_TRUE(RunUntil([&] { return Answered() && !board->ProcessingUniqueName; }, 20));
    EXPECT_TRUE(player->IsUniqueName) << "an accepted name equal to the current one is unique too";
    EXPECT_EQ(askedNames, (std::vector<std::string>{"Ada", "Ada"}));
    EXPECT_EQ(player->Name, "Ada");
}

TEST_F(Leaderboard, ANameTakenByAnotherPlayerIsRefusedWithAWarningAndKeepsTheOldName) {
    host::LocalSystemDialog& dialog = world.Get<host::Host>()->Dialog;
    ownDataStatus = 0;
    board->StartRoutine(PopupLeaderboard::RegisterUniqueName(board->Self(), false));
    ASSERT_TRUE(RunUntil([&] { return dialog.Current() != nullptr; }, 20));
    ASSERT_TRUE(dialog.Press(0, "Speedy"));
    ASSERT_TRUE(RunUntil([&] { return Answered() && dialog.Current() && dialog.Current()->Buttons[1].empty(); }, 20));
    EXPECT_FALSE(player->IsUniqueName);
    EXPECT_EQ(player->Name, "Ada");
    ASSERT_TRUE(dialog.Press(0));
    EXPECT_TRUE(RunUntil([&] { return Answered() && !board->ProcessingUniqueName; }, 10));
}

} // namespace
