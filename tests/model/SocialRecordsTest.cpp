/*
 * Tests the records behind friends, chat, news and leaderboards, mostly as plain objects. The
 * look-up test goes further: it sends a request through the network component, checks the queued
 * bytes, delivers a hand-built reply and watches the record and the row showing it change. That
 * reply must carry the weak id of the queued request, so the request is read before the reply is
 * built.
 */
#include "../profile/ProfileWorld.h"

#include "engine/reflect/Reflect.h"
#include "model/ChatData.h"
#include "model/FriendData.h"
#include "model/LeaderboardData.h"
#include "model/Tweet.h"
#include "model/UserAdditionalData.h"
#include "net/GameNetwork.h"
#include "ui/MPBehaviour.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ProfileWorld;

/// A list row that shows one friend and counts its notices.
class FriendRow : public ui::MPBehaviour<FriendData> {
public:
    // Goes up on explicit calls to Assign() as well as on notices of a change, so a test has to
    // compare it with an earlier reading.
    int shown = 0;
    void Assign(std::shared_ptr<FriendData> friendData) override {
        MPBehaviour::Assign(friendData);
        ++shown;
    }
};
COMPONENT(FriendRow, BASE(ui::MPBehaviour<>));

// Appends a text as a two-byte length, low byte first, followed by its characters: "me" becomes 2,
// 0, 'm', 'e'. The high byte is fixed at 0, so the text may be at most 255 bytes long.
void Short(std::vector<uint8_t>& bytes, const std::string& ascii) {
    bytes.push_back(uint8_t(ascii.size()));
    bytes.push_back(0);
    bytes.insert(bytes.end(), ascii.begin(), ascii.end());
}

class SocialRecords : public ProfileWorld {};

TEST_F(SocialRecords, ThePlayersOwnRecordIsOneObjectThatFollowsARename) {
    std::shared_ptr<GamePlayer> player = Live(std::make_shared<GamePlayer>());
    player->CloudKitID = "me";
    player->Name = "Ada";
    const std::shared_ptr<FriendData> first = FriendData::MyFriendData();
    player->Name = "Ada Lovelace";
    player->Plate = "05_Ocean";
    // Asking again gives back the same pointer, and the checks below read the new name and plate
    // through the pointer taken before the rename.
    EXPECT_EQ(FriendData::MyFriendData(), first);
    EXPECT_EQ(first->name, "Ada Lovelace");
    EXPECT_EQ(first->plate, "05_Ocean");
    EXPECT_EQ(first->userID, "me");
    // The same -1 that a looked-up friend holds until its answer arrives.
    EXPECT_EQ(first->friendCount, -1);
    EXPECT_EQ(FriendData::NoFriendData(), FriendData::NoFriendData());
    EXPECT_NE(FriendData::NoFriendData(), first);
}

TEST_F(SocialRecords, ALookedUpPlayerFillsItselfFromTheServersAnswerAndTellsItsViews) {
    std::shared_ptr<GamePlayer> player = Live(std::make_shared<GamePlayer>());
    player->CloudKitID = "me";
    player->AccessToken = "0f8fad5b-d9cb-469f-a165-70867728950e";
    auto* network = world.CreateObject("Network")->AddComponent<GameNetwork>();
    auto* row = world.CreateObject("Row")->AddComponent<FriendRow>();
    RunFrames(1);

    std::shared_ptr<FriendData> rival = FriendData::LookUp("rival");
    EXPECT_TRUE(rival->IsLoading);
    EXPECT_EQ(rival->friendCount, -1);
    EXPECT_EQ(FriendData::loadingFriendData.back(), rival);
    // The row takes the record while it is still loading, so the delivery below has a view to
    // tell.
    row->Assign(rival);

    ASSERT_TRUE(network->HasMessageOfType(GameMessage::Type::FriendDataUpdate));
    const GameMessage& request = *network->Messages.Queued().back();
    const std::vector<uint8_t>& body = request.Body;
    ASSERT_GT(body.size(), 14u);
    // The header is five bytes long, and the ids of the asking player and of the wanted one follow
    // from byte 5.
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 5),
              (std::vector<uint8_t>{19, request.MessageWeakId, 2, FriendData::LookUpAction, 0}));
    std::vector<uint8_t> ids;
    Short(ids, "me");
    Short(ids, "rival");
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 5, body.begin() + 5 + long(ids.size())), ids);
    // Each byte before the last four is XORed with a character of the access token, starting over
    // when the token runs out, and the results are added up in 32 bits. The last four bytes of the
    // body hold that sum, lowest byte first.
    uint32_t sum = 0;
    for (size_t index = 0; index + 4 < body.size(); ++index)
        sum += uint32_t(body[index] ^ uint8_t(player->AccessToken[index % player->AccessToken.size()]));
    const size_t end = body.size() - 4;
    EXPECT_EQ(uint32_t(body[end] | body[end + 1] << 8 | body[end + 2] << 16 | uint32_t(body[end + 3]) << 24), sum)
        << "the body ends with its checksum keyed by the access token";

    // The 12 that ends this header comes back as friendCount. The name is sent differently from
    // the other texts: two bytes per character, with the length counted in bytes, so "Bob" has
    // length 6. The score is four bytes, lowest first: 0xE8 + 0x03 * 256 = 232 + 768 = 1000.
    std::vector<uint8_t> reply{19, request.MessageWeakId, 2, 0, 12};
    Short(reply, "rival-id");
    Short(reply, "me");
    reply.insert(reply.end(), {6, 0, 'B', 0, 'o', 0, 'b', 0});
    Short(reply, "05_Ocean");
    reply.insert(reply.end(), {0xE8, 0x03, 0, 0});
    Short(reply, "1780000000");
    const int before = row->shown;
    network->Messages.Deliver(reply);
    EXPECT_FALSE(rival->IsLoading);
    EXPECT_EQ(rival->friendCount, 12);
    EXPECT_EQ(rival->userID, "rival-id");
    EXPECT_EQ(rival->name, "Bob");
    EXPECT_EQ(rival->plate, "05_Ocean");
    EXPECT_EQ(rival->leagueScore, 1000);
    EXPECT_EQ(rival->ActiveTime, 0) << "the look-up keeps no activity time";
    EXPECT_EQ(row->shown, before + 1);
    // The answered request has left the queue, so it is not waiting to be sent again.
    EXPECT_FALSE(network->HasMessageOfType(GameMessage::Type::FriendDataUpdate));
}

TEST_F(SocialRecords, ChatLinesAreTheSameOnlyWithTheSameSenderPlateAndText) {
    const ChatData line(1, R"({"Name":"Ada","Plate":"05_Ocean"})", "gg");
    EXPECT_EQ(line.NamePlate.Name, "Ada");
    EXPECT_EQ(line.NamePlate.Plate, "05_Ocean");
    // The first argument differs here and the lines still count as the same, while a change of
    // plate or of letter case in the text does not pass.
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
    // Bit n of the mask stands for language n, and a mask of 0 shows the news in any language
    // tried here. 1 << 3 is 8 and matches language 3 only; bits 0 and 11 together make 2049, which
    // includes language 11.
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
    // No text gives a null pointer, not an empty appearance, so a caller has to test the result
    // before reading it.
    EXPECT_EQ(UserAdditionalData::FromJsonText(""), nullptr);

    LeaderboardData<int32_t> row;
    EXPECT_TRUE(row.hasCar);
    row.plate = LeaderboardData<>::SeparatorPlate;
    EXPECT_TRUE(row.IsSeparator()) << "the servers mark section breaks so";
}

} // namespace
