/*
 * Checks how the played season follows the server's season or waits for its claim, which trophy
 * band decides the payout, and how the season request is written, answered and paced. The fixture
 * swaps the band list for two small bands, so that payouts can be worked out by hand, and most
 * tests then set trophies and seasons on the shared player before calling SeasonData. SeasonReply
 * builds the bytes that the request's handler reads. The last test runs without the fixture and
 * holds the shipped bands against the shipped balance table.
 */
#include "RulesWorld.h"

#include "../support/ExpectedErrors.h"

#include "engine/scene/Time.h"
#include "model/Card.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "net/wire/BinaryStreamExtensions.h"

#include <gtest/gtest.h>

using schema::MetaGame;

namespace {

class Seasons : public testsupport::RulesWorld {
protected:
    void SetUp() override {
        RulesWorld::SetUp();
        // Bands from the fifth league on; leagues start every 100 trophies in the fixture.
        EditSettings([](GameSettings& settings) {
            settings.seasonLeagues.clear();
            // With a league every 100 trophies, 450 trophies fall in League5 and so in this band,
            // while 250 fall in League3 and reach none.
            settings.seasonLeagues.push_back(Band(MetaGame::League5, MetaGame::League9, 400));
            // 1500 trophies fall in League16, so this band applies, and its reset to 1200 leaves
            // 300 to pay out.
            settings.seasonLeagues.push_back(Band(MetaGame::League10, MetaGame::League19, 1200));
        });
        table->_Chest[MetaGame::Season]->OpenTime = 0;
    }

    static std::shared_ptr<SeasonLeagueConfig> Band(MetaGame::League from, MetaGame::League to, int32_t reset) {
        auto band = std::make_shared<SeasonLeagueConfig>();
        band->Min = from;
        band->Max = to;
        band->ResetTrophiesTo = reset;
        return band;
    }

    // The chest is not put into any list of the player. The claim gets it by reference, so a test
    // can look at `rewarded` on it afterwards.
    std::shared_ptr<Chest> SeasonChest() {
        auto chest = std::make_shared<Chest>();
        chest->type = MetaGame::Season;
        chest->owned = true;
        return chest;
    }
};

} // namespace

TEST_F(Seasons, APlayerWhoReachedNoBandFollowsTheServersSeasonAndHasNothingToClaim) {
    player->Trophies = 250;
    // The result is dropped: the call matters for what it notes on the player before the server's
    // season arrives.
    player->League();
    EXPECT_TRUE(SeasonData::TakeSeasonInfo(202626, "1782864000"));
    EXPECT_EQ(player->ActiveSeason->ID, 202626u);
    EXPECT_EQ(player->RemoteSeason->ID, 202626u);
    EXPECT_EQ(player->ActiveSeason->EndTime, player->RemoteSeason->EndTime);
    // This compares the pointers, not the contents. Were both the same object, the next season
    // from the server would overwrite a played season that still waits for its claim.
    EXPECT_NE(player->ActiveSeason, player->RemoteSeason) << "the active season is a copy";
    EXPECT_EQ(SeasonData::GetCurrentSeasonLeague(), nullptr);
    EXPECT_EQ(SeasonData::GetSeasonLeagueCoins(), 0);

    player->Trophies = 450;
    player->League();
    EXPECT_TRUE(SeasonData::TakeSeasonInfo(202627, "1783468800"));
    EXPECT_EQ(player->ActiveSeason->ID, 202626u) << "a season that reached a band waits for its claim";
    EXPECT_EQ(player->RemoteSeason->ID, 202627u);
    ASSERT_NE(SeasonData::GetCurrentSeasonLeague(), nullptr);
    EXPECT_EQ(SeasonData::GetCurrentSeasonLeague()->ResetTrophiesTo, 400);
}

TEST_F(Seasons, TheSeasonsTopLeagueChoosesTheBandAfterTheTrophiesFell) {
    // The 450 trophies alone would choose the band that resets to 400; the top league noted on the
    // season overrules them.
    player->ActiveSeason->MaxLeague = MetaGame::League12;
    player->Trophies = 450;
    EXPECT_EQ(SeasonData::GetCurrentSeasonLeague()->ResetTrophiesTo, 1200);
    // 450 lies 750 below the reset level of 1200, and the payout stops at 0 instead of going
    // negative.
    EXPECT_EQ(SeasonData::GetSeasonLeagueCoins(), 0) << "no trophies above the reset level";
    player->ClaimedSeasons.push_back(player->ActiveSeason->ID);
    EXPECT_EQ(SeasonData::GetCurrentSeasonLeague(), nullptr) << "a claimed season has no band";
}

TEST_F(Seasons, TheClaimPaysTheTrophiesAboveTheResetLevelAndMovesOnToTheServersSeason) {
    // With equal IDs the server still names the season being played, so there is nothing to move
    // on to, and the claim must leave chest and trophies as they are.
    player->ActiveSeason->ID = 7;
    player->RemoteSeason->ID = 7;
    player->Trophies = 1500;
    player->League();
    std::shared_ptr<Chest> chest = SeasonChest();
    const SeasonData::Claim early = SeasonData::ClaimSeasonChest(*chest);
    EXPECT_FALSE(early.Claimed) << "the server has not named the next season";
    EXPECT_FALSE(chest->rewarded);
    EXPECT_EQ(player->Trophies, 1500);

    ASSERT_TRUE(SeasonData::TakeSeasonInfo(8, "1783468800"));
    const SeasonData::Claim claim = SeasonData::ClaimSeasonChest(*chest);
    ASSERT_TRUE(claim.Claimed);
    ASSERT_FALSE(claim.Cards.empty());
    // 1500 trophies less the reset level of 1200 gives 300, carried by the first card.
    EXPECT_EQ(claim.Cards[0]->SC, 300);
    EXPECT_EQ(player->Trophies, 1200);
    EXPECT_EQ(player->ClaimedSeasons, std::vector<uint32_t>{7});
    EXPECT_EQ(player->ActiveSeason->ID, 8u);
    EXPECT_EQ(player->SeasonSDAvail, 8u);
    // The level is the one held before the reset: 1500 trophies are the sixteenth league, whereas
    // the 1200 left afterwards would be the thirteenth.
    EXPECT_EQ(player->SeasonSDLevel, MetaGame::League16);
}

TEST_F(Seasons, AnEndTimeThatIsNoDateChangesNothing) {
    player->RemoteSeason->ID = 3;
    // The values are empty, a word, digits ending in two letters O, negative, too large for 64
    // bits, and a number with a trailing space. A number at the front is therefore not enough: the
    // whole string has to read.
    for (const char* end : {"", "soon", "17834688OO", "-5", "99999999999999999999", "1783468800 "}) {
        // Created anew for each value, so that every one must report its own error and the first
        // message cannot count for the rest.
        testsupport::ExpectedErrors errors;
        EXPECT_FALSE(SeasonData::TakeSeasonInfo(4, end)) << end;
        EXPECT_FALSE(errors.Messages().empty());
    }
    EXPECT_EQ(player->RemoteSeason->ID, 3u);
    EXPECT_EQ(player->ActiveSeason->ID, 0u);
}

namespace {

/// The server's answer to the season request: header, account, season number, end as decimal seconds, trophies.
std::vector<uint8_t> SeasonReply(uint32_t season, const std::string& endSeconds) {
    BinaryWriter writer;
    // The header is three bytes laid out as in the request: type, message id and a signed byte.
    // The fields carry no names, so they must be written in the order the handler reads them.
    writer.WriteByte(uint8_t(GameMessage::Type::SeasonInfo));
    writer.WriteByte(7);
    writer.WriteSByte(0);
    BinaryStreamExtensions::WriteShortString(writer, "account-1");
    writer.WriteUInt32(season);
    BinaryStreamExtensions::WriteShortString(writer, endSeconds);
    writer.WriteInt32(1500);
    return writer.Bytes();
}

} // namespace

TEST_F(Seasons, TheSeasonRequestCarriesThePlayedSeasonAndItsReplyNamesTheServersSeason) {
    player->CloudKitID = "account-1";
    player->AccessToken = "token";
    player->Trophies = 1500;
    GameMessage request(GameMessage::Type::SeasonInfo, &SeasonData::SeasonInfoHandler, true,
                        GameMessage::TransportMode::Any);
    GameMessage::SeasonInfo(request, *player, 41, 638'000'000'000'000'000, player->Trophies);
    BinaryReader reader(request.Body);
    EXPECT_EQ(reader.ReadByte(), uint8_t(GameMessage::Type::SeasonInfo));
    EXPECT_EQ(reader.ReadByte(), request.MessageWeakId);
    // Read without a check, only to bring the reader to the account string.
    reader.ReadSByte();
    EXPECT_EQ(BinaryStreamExtensions::ReadShortString(reader), "account-1");
    EXPECT_EQ(reader.ReadUInt32(), 41u);
    EXPECT_EQ(BinaryStreamExtensions::ReadShortString(reader), "638000000000000000");
    EXPECT_EQ(reader.ReadInt32(), 1500);
    // The checksum's value is not compared, but its four bytes must be consumed for the next read
    // to prove that nothing follows.
    reader.ReadUInt32();
    EXPECT_TRUE(request.IsCRCed);
    EXPECT_THROW(reader.ReadByte(), EndOfDataError) << "the checksum ends the body";

    EXPECT_TRUE(request.Receive(SeasonReply(42, "1783468800")));
    EXPECT_EQ(player->RemoteSeason->ID, 42u);
    // The trophies were set to 1500 without a call to League() in this test, and the season still
    // counts as one that reached no band.
    EXPECT_EQ(player->ActiveSeason->ID, 42u) << "no band reached: the played season follows";
}

TEST_F(Seasons, ASeasonReplyThatDoesNotReadCompletesTheRequestAndChangesNothing) {
    player->RemoteSeason->ID = 3;
    const std::vector<uint8_t> whole = SeasonReply(4, "1783468800");
    // Twelve bytes are the three of the header and nine more, so the first reply breaks off before
    // the season number. The last one reads to its end but carries no usable end time.
    for (const std::vector<uint8_t>& reply :
         {std::vector<uint8_t>(whole.begin(), whole.begin() + 12), std::vector<uint8_t>{}, SeasonReply(4, "later")}) {
        testsupport::ExpectedErrors errors;
        EXPECT_TRUE(SeasonData::SeasonInfoHandler(reply)) << "the request is answered";
        EXPECT_FALSE(errors.Messages().empty());
    }
    EXPECT_EQ(player->RemoteSeason->ID, 3u);
    EXPECT_EQ(player->ActiveSeason->ID, 0u);
}

TEST_F(Seasons, TheSeasonIsAskedOnceThePlayerIsSignedInAndAtMostOnceInTenSeconds) {
    GameNetwork* network = world.CreateObject("Network")->AddComponent<GameNetwork>();
    AddHub();
    // Far past any request of another world, so that only this test's requests count.
    engine::Time::Mutable().realTime += 1e6;
    auto requests = [network] {
        int count = 0;
        for (const auto& message : network->Messages.Queued())
            count += message->RequestType() == GameMessage::Type::SeasonInfo;
        return count;
    };
    player->CloudKitID = "account-1";
    player->AccessTokenConfirmed = false;
    // Called once, before the token is confirmed, and not repeated after the confirmation: the
    // request counted further down comes from this call, which has kept waiting.
    SeasonData::UpdateSeasonInfo();
    RunFrames(3, 1.0f);
    EXPECT_EQ(requests(), 0) << "it waits for a confirmed token";

    player->AccessTokenConfirmed = true;
    RunFrames(2, 1.0f);
    EXPECT_EQ(requests(), 1);
    // Empties the queue so that the next count covers only what is asked from here on.
    network->ClearMessages();
    SeasonData::UpdateSeasonInfo();
    RunFrames(2, 1.0f);
    EXPECT_EQ(requests(), 0) << "asked again within ten seconds of the last request";

    // In frames of one second, 2 + 2 + 6 + 1 = 11 seconds pass between the confirmation and the
    // last count, which is enough for the ten-second gap to run out.
    RunFrames(6, 1.0f);
    SeasonData::UpdateSeasonInfo();
    RunFrames(1, 1.0f);
    EXPECT_EQ(requests(), 1);
}

// The shipped bands: every league from the first band up has one, and a claim brings the player back to the start
// of the league it was in, never lower.
TEST(ShippedSeasons, EveryBandResetsToTheStartOfItsOwnLeague) {
    engine::World world;
    world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    // Drops settings another test may have edited, so that the bands read below are the shipped
    // ones.
    Game::ResetSettings();
    const std::shared_ptr<MetaGame> table = MetaGame::LoadDefaultValues(*world.Get<engine::Assets>());
    const std::vector<std::shared_ptr<SeasonLeagueConfig>>& bands = Game::settings().seasonLeagues;
    ASSERT_FALSE(bands.empty());
    const MetaGame::League first = bands.front()->Min;
    for (int league = first; league < MetaGame::LeagueCount; ++league) {
        SCOPED_TRACE(league + 1);
        const SeasonLeagueConfig* band = SeasonData::GetLeagueConfig(MetaGame::League(league));
        ASSERT_TRUE(band);
        EXPECT_EQ(band->Reward, MetaGame::Season);
        // The level is compared with the start of the band's lowest league, so the leagues of a
        // wider band would all share that one level.
        EXPECT_EQ(band->ResetTrophiesTo, table->_Progress->GetTrophyReq(band->Min));
        EXPECT_GT(table->GetChest(MetaGame::Season).GetCards(MetaGame::League(league)), 0);
    }
    // The league just below the first band must have none, which fixes the lower edge of the list.
    EXPECT_EQ(SeasonData::GetLeagueConfig(MetaGame::League(first - 1)), nullptr);
    Game::ResetSettings();
}
