#include "core/HubWorld.h"

#include "core/Game.h"
#include "engine/canvas/RectTransform.h"
#include "engine/scene/Object.h"
#include "model/FriendData.h"
#include "profile/GamePlayer.h"
#include "social/PopupFriendList.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::HubWorld;

namespace {

TEST(FriendListCard, GrowsWithItsRowsUpToTheFullHeightWhichACandidateAlwaysGets) {
    HubWorld game;
    Game::localization = schema::Localization::LoadDefaultValues();
    game.SpawnHub();
    std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
    Game::gamePlayer = player;
    engine::Object* root = game.Templates.Spawn("popups/Root");
    PopupFriendList* list = game.Templates.Spawn("popups/FriendList", root)->GetComponent<PopupFriendList>();
    ASSERT_NE(list, nullptr);
    game.Frames(1);
    const engine::RectTransform* card = list->Frame.Get();
    ASSERT_NE(card, nullptr);

    auto friends = [&](size_t count) {
        player->FriendList.clear();
        for (size_t index = 0; index < count; ++index) {
            auto row = std::make_shared<FriendData>();
            row->userID = "friend-" + std::to_string(index);
            row->name = "Friend " + std::to_string(index);
            row->plate = "00_Default";
            player->FriendList.push_back(row);
        }
    };
    struct Case {
        const char* name;
        size_t count;
        bool candidate;
        float height;
    };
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
        list->Assign(row.candidate ? candidate : FriendData::NoFriendData());
        game.Frames(1);
        EXPECT_FLOAT_EQ(card->SizeDelta.y, row.height) << row.name;
        EXPECT_LE(card->SizeDelta.y, list->FullHeight) << row.name;
    }
}

} // namespace
