#include "../profile/ProfileWorld.h"

#include "model/ChatData.h"
#include "model/FriendData.h"
#include "model/LeaderboardData.h"
#include "model/Tweet.h"
#include "model/UserAdditionalData.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ProfileWorld;

class SocialRecords : public ProfileWorld {};

TEST_F(SocialRecords, ThePlayersOwnRecordIsOneObjectThatFollowsARename) {
    std::shared_ptr<GamePlayer> player = Live(std::make_shared<GamePlayer>());
    player->CloudKitID = "me";
    player->Name = "Ada";
    const std::shared_ptr<FriendData> first = FriendData::MyFriendData();
    player->Name = "Ada Lovelace";
    player->Plate = "05_Ocean";
    EXPECT_EQ(FriendData::MyFriendData(), first);
    EXPECT_EQ(first->name, "Ada Lovelace");
    EXPECT_EQ(first->plate, "05_Ocean");
    EXPECT_EQ(first->userID, "me");
    EXPECT_EQ(first->friendCount, -1);
    EXPECT_EQ(FriendData::NoFriendData(), FriendData::NoFriendData());
    EXPECT_NE(FriendData::NoFriendData(), first);
}

TEST_F(SocialRecords, ChatLinesAreTheSameOnlyWithTheSameSenderPlateAndText) {
    const ChatData line(1, R"({"Name":"Ada","Plate":"05_Ocean"})", "gg");
    EXPECT_EQ(line.NamePlate.Name, "Ada");
    EXPECT_EQ(line.NamePlate.Plate, "05_Ocean");
    EXPECT_TRUE(line.IsSame(ChatData(2, R"({"Name":"Ada","Plate":"05_Ocean"})", "gg")));
    EXPECT_FALSE(line.IsSame(ChatData(1, R"({"Name":"Ada","Plate":"06_Sky"})", "gg")));
    EXPECT_FALSE(line.IsSame(ChatData(1, R"({"Name":"Ada","Plate":"05_Ocean"})", "GG")));
}

TEST_F(SocialRecords, NewsShowInTheLanguagesOfTheirMask) {
    struct Case {
        int32_t langs;
        int32_t language;
        bool shows;
    };
    const Case cases[] = {{0, 0, true},       {0, 11, true},      {1 << 3, 3, true},
                          {1 << 3, 2, false}, {1 << 3, 0, false}, {(1 << 0) | (1 << 11), 11, true}};
    for (const Case& test : cases) {
        Tweet news;
        news.langs = test.langs;
        EXPECT_EQ(news.ShowsIn(test.language), test.shows) << test.langs << " in " << test.language;
    }
}

TEST_F(SocialRecords, AppearancesTravelAsJsonAndAnEmptyTextIsNone) {
    UserAdditionalData look;
    look.skin = "TAXI_sk1";
    look.parts = {"TURBO_2"};
    std::shared_ptr<UserAdditionalData> back = UserAdditionalData::FromJsonText(look.ToJsonText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->skin, "TAXI_sk1");
    EXPECT_EQ(back->parts, std::vector<std::string>{"TURBO_2"});
    EXPECT_EQ(UserAdditionalData::FromJsonText(""), nullptr);

    LeaderboardData<int32_t> row;
    EXPECT_TRUE(row.hasCar);
    row.plate = LeaderboardData<>::SeparatorPlate;
    EXPECT_TRUE(row.IsSeparator()) << "the servers mark section breaks so";
}

} // namespace
