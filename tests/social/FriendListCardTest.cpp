/*
 * Spawns the friend list popup from its template in a hub world and checks which of its parts
 * show, and how tall its card is, for different friends, sign-in states and server reach. A test
 * fills the player's friends and sets the global state, assigns the popup, runs frames and then
 * reads the parts. The popup picks up a changed sign-in status or server choice while frames run,
 * so a frame has to pass between such a change and the check on it. Both are statics that outlive
 * a test, which is why the teardown resets them.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "engine/canvas/RectTransform.h"
#include "engine/scene/Object.h"
#include "model/FriendData.h"
#include "net/CloudKit.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "social/PopupFriendList.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::HubWorld;

namespace {

/// The friend list popup of a player with an account, signed in unless a test says otherwise.
class FriendListCard : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
    // Borrowed from the spawned popup object; the fixture never deletes it.
    PopupFriendList* list = nullptr;

    // The player and the sign-in status are in place before the popup is spawned, so none of its
    // code can see the state an earlier test left.
    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        player->CloudKitID = "me";
        Game::gamePlayer = player;
        CloudKit::status = CloudKit::Status::LOGGEDIN;
        engine::Object* root = game.Templates.Spawn("popups/Root");
        list = game.Templates.Spawn("popups/FriendList", root)->GetComponent<PopupFriendList>();
        ASSERT_NE(list, nullptr);
    }
    static std::shared_ptr<FriendData> Friend(const std::string& id) {
        auto row = std::make_shared<FriendData>();
        row->userID = id;
        row->name = "Friend " + id;
        row->plate = "00_Default";
        return row;
    }
    // An unset reference counts as not shown, so a check that a part is hidden also passes when
    // the template lacks it. The tests on the two notes therefore assert first that the note
    // exists.
    static bool Shown(const engine::Ref<engine::Object>& part) { return part && part->ActiveSelf(); }
    void TearDown() override {
        CloudKit::status = CloudKit::Status::UNKNOWN;
        GameNetwork::ServerChoice.clear();
    }
};

TEST_F(FriendListCard, GrowsWithItsRowsUpToTheFullHeightWhichACandidateAlwaysGets) {
    game.Frames(1);
    const engine::RectTransform* card = list->Frame.Get();
    ASSERT_NE(card, nullptr);

    // Replaces the list instead of adding to it, so the counts of successive cases do not add up.
    // The ids run from "0" to count - 1.
    auto friends = [&](size_t count) {
        player->FriendList.clear();
        for (size_t index = 0; index < count; ++index)
            player->FriendList.push_back(Friend(std::to_string(index)));
    };
    struct Case {
        const char* name;
        size_t count;
        bool candidate;
        float height;
    };
    // Expected heights come from the popup's own fields, so new layout values need no change here.
    // None or one friend gives the short card; four give the base height plus four row heights.
    const std::vector<Case> cases = {
        {"no friend yet: room for the empty note", 0, false, list->ShortHeight},
        {"one friend", 1, false, list->ShortHeight},
        {"four friends", 4, false, list->RowsBaseHeight + 4 * list->RowHeight},
        {"a full list", 5, false, list->RowsBaseHeight + 5 * list->RowHeight},
        {"a candidate over one friend", 1, true, list->FullHeight},
    };
    for (const Case& row : cases) {
        friends(row.count);
        auto candidate = std::make_shared<FriendData>();
        candidate->userID = "candidate";
        candidate->name = "Candidate";
        candidate->plate = "00_Default";
        // NoFriendData stands for having no candidate, which leaves the height to the number of
        // friends.
        list->Assign(row.candidate ? candidate : FriendData::NoFriendData());
        game.Frames(1);
        EXPECT_FLOAT_EQ(card->SizeDelta.y, row.height) << row.name;
        EXPECT_LE(card->SizeDelta.y, list->FullHeight) << row.name;
    }
}

TEST_F(FriendListCard, SignedOutItSaysHowToSignInInsteadOfWaitingForAListThatCannotCome) {
    player->FriendList = {Friend("friend")};
    ASSERT_TRUE(list->SignInNote);

    CloudKit::status = CloudKit::Status::ERROR;
    list->Assign(FriendData::NoFriendData());
    // The fetch it asked for is still on its way, and would be for ever.
    list->loading = true;
    list->popup.Show();
    game.Frames(1);
    // Assigning again while signed out must bring back neither the spinner nor the rows, although
    // a friend is stored and loading is set.
    list->ReAssign();
    game.Frames(1);
    EXPECT_TRUE(Shown(list->SignInNote));
    EXPECT_FALSE(Shown(list->LoadingObject));
    EXPECT_FALSE(Shown(list->NoFriendsYet));
    EXPECT_FALSE(Shown(list->ScrollObject));
    EXPECT_FLOAT_EQ(list->Frame->SizeDelta.y, list->ShortHeight);

    // Signing in while the list is open brings the list back without another tap.
    list->loading = false;
    CloudKit::status = CloudKit::Status::LOGGEDIN;
    game.Frames(2);
    EXPECT_FALSE(Shown(list->SignInNote));
    EXPECT_TRUE(Shown(list->ScrollObject));
    EXPECT_EQ(list->friends.size(), 1u);
}

TEST_F(FriendListCard, SignedInWithNoServerInReachItSaysFriendsNeedThemAndTheListComesWhenTheyAreBack) {
    player->FriendList = {Friend("friend")};
    ASSERT_TRUE(list->ServerNote);

    // Offline, the fetch the list asks for waits for ever.
    GameNetwork::ServerChoice = "none";
    list->Assign(FriendData::NoFriendData());
    list->popup.Show();
    game.Frames(1);
    // Here the popup has set the flag itself by asking for a fetch. It stays set through the
    // sign-in changes below, which is why the spinner can stand in for the note later.
    ASSERT_TRUE(list->loading);
    EXPECT_TRUE(Shown(list->ServerNote));
    EXPECT_FALSE(Shown(list->SignInNote));
    EXPECT_FALSE(Shown(list->LoadingObject));
    EXPECT_FALSE(Shown(list->NoFriendsYet));
    EXPECT_FALSE(Shown(list->ScrollObject));
    EXPECT_FLOAT_EQ(list->Frame->SizeDelta.y, list->ShortHeight);

    // Signed out as well, signing in comes first.
    CloudKit::status = CloudKit::Status::ERROR;
    game.Frames(1);
    EXPECT_TRUE(Shown(list->SignInNote));
    EXPECT_FALSE(Shown(list->ServerNote));
    CloudKit::status = CloudKit::Status::LOGGEDIN;
    game.Frames(1);
    EXPECT_TRUE(Shown(list->ServerNote));

    // The servers in reach again while the list is open: it waits for the fetch that can now go, then shows it.
    GameNetwork::ServerChoice.clear();
    game.Frames(1);
    EXPECT_FALSE(Shown(list->ServerNote));
    EXPECT_TRUE(Shown(list->LoadingObject));
    list->loading = false;
    list->ReAssign();
    // No frame runs after ReAssign, so it has to swap the spinner for the rows within the call.
    EXPECT_TRUE(Shown(list->ScrollObject));
    EXPECT_EQ(list->friends.size(), 1u);
}

} // namespace
