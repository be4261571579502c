/*
 * Exercises the special offer draw and the timer that spaces one offer from the next. The fixture
 * permits a single smoke, emoji, skin and plate and hands the draw one row, which each test then
 * tunes through the shared pointer. Draw tests call GetReward directly and look at the returned
 * reward. Timer tests call UpdateSpecialOffers, which keeps its state in the player, so they must
 * move the clock between calls to see an offer start, expire and give way to a pause.
 */
#include "RewardsWorld.h"

#include "engine/math/Random.h"
#include "model/SkinData.h"
#include "model/SpecialOffers.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

using schema::MetaGame;

namespace {

/// Offers in the first league over the shipped cosmetics.
class SpecialOffersTest : public testsupport::RewardsWorld {
protected:
    SpecialOffers offers;
    std::shared_ptr<SpecialOffer> row = std::make_shared<SpecialOffer>();

    void SetUp() override {
        RewardsWorld::SetUp();
        // The same row object sits in the list, so a test that edits row after SetUp changes what
        // the next draw sees. Its single entry serves the first league.
        offers.offers = {row};
        offers.allowedSmokes = {"BlueSmoke"};
        offers.allowedEmojis = {"Cats"};
        offers.allowedSkins = {"ROOKIE_sk1"};
        offers.allowedPlates = {"06_Sky"};
        // Both pairs are ranges in seconds: a pause lasts from 1800 to 3600, an offer from 300 to
        // 600. The cycle test checks its results against these bounds.
        offers.SecondsForNextOffers = {1800, 3600};
        offers.SecondsUntilExpired = {300, 600};
        // The first number is how many cards the player gives up, the second how many come back:
        // 20 commons buy 4 cards of a rare car.
        offers.CommonConversion = {20, 4};
        offers.RareConversion = {20, 3};
    }

    std::shared_ptr<TrophyHuntReward> Draw() {
        return offers.GetReward(*player, MetaGame::League1, *settings, *Game::metaGame);
    }
};

TEST_F(SpecialOffersTest, WithEveryChanceZeroTheFirstCandidateIsOffered) {
    // The row keeps its defaults here. Ten seeds show that the answer comes from the order of the
    // candidates and not from a lucky roll.
    for (int32_t seed = 0; seed < 10; ++seed) {
        engine::Random::Seed(seed);
        const std::shared_ptr<TrophyHuntReward> offer = Draw();
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->Smoke, "BlueSmoke");
    }
    EXPECT_FALSE(offers.GetReward(*player, MetaGame::League2, *settings, *Game::metaGame))
        << "a league without a row never gets an offer";
}

TEST_F(SpecialOffersTest, APlayerWithEverythingAndBothEffectsRunningGetsNothing) {
    // The chances set here are certain, so an empty draw can only mean that the candidates
    // themselves were ruled out: items owned, effects running, car at its top level, too few cards
    // to convert.
    row->magnetChance = 1.0f;
    row->magnetSeconds = 600;
    row->doubleChance = 1.0f;
    row->doubleSeconds = 600;
    row->specialCar = {MetaGame::REDGHOST};
    row->specialCarChance = 1.0f;
    row->specialCarCount = 5;
    row->commonConversionChance = 1.0f;
    player->Smokes = {"BlueSmoke"};
    player->Emojis = {"Cats"};
    player->Skins = {"ROOKIE_sk1"};
    player->UnlockedPlates = {"06_Sky"};
    player->SetSpecialEffect(SpecialEffect::MAGNET, 300);
    player->SetSpecialEffect(SpecialEffect::DOUBLING, 300);
    Own(MetaGame::REDGHOST, 5, 0); // at its top level: no more cards wanted
    Own(MetaGame::ROOKIE, 1, 5);   // too few cards to give up
    EXPECT_FALSE(Draw());

    // Both effects were given 300 seconds, so 400 seconds later they have ended, while the
    // cosmetics and cards still rule out the rest.
    clock.AdvanceSeconds(400.0);
    const std::shared_ptr<TrophyHuntReward> offer = Draw();
    ASSERT_TRUE(offer);
    // Either effect may win the draw, so the sum is tested: one of the two fields has to be above
    // zero.
    EXPECT_GT(offer->MagnetSeconds + offer->DoubleSeconds, 0) << "ended effects can be offered again";
}

TEST_F(SpecialOffersTest, ConversionsGiveUpOwnedCommonsForARareAndNeverTargetTheFirstCar) {
    // With the cosmetic lists empty no smoke, emoji, skin or plate can win, which leaves the
    // conversions.
    offers.allowedSmokes.clear();
    offers.allowedEmojis.clear();
    offers.allowedSkins.clear();
    offers.allowedPlates.clear();
    row->commonConversionChance = 1.0f;
    row->rareConversionChance = 1.0f;
    // 25 cards cover the 20 that a common conversion takes.
    Own(MetaGame::ROAMER, 2, 25);
    for (int32_t seed = 0; seed < 10; ++seed) {
        engine::Random::Seed(seed);
        const std::shared_ptr<TrophyHuntReward> offer = Draw();
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->ConversionCard, MetaGame::ROAMER);
        EXPECT_EQ(offer->ConversionCount, 20);
        EXPECT_EQ(offer->Card, MetaGame::REDGHOST) << "the one rare car of the league";
        EXPECT_EQ(offer->CardCount, 4);
    }

    // No rare car unlocked: the draw answers car 0, which is no target.
    Game::metaGame->_Cards->_Card[MetaGame::REDGHOST]->UnlocksAt = MetaGame::League3;
    EXPECT_FALSE(Draw());
}

TEST_F(SpecialOffersTest, TheCycleStartsDrawsExpiresAndPausesBeforeTheNextOffer) {
    row->plateChance = 1.0f;
    offers.UpdateSpecialOffers(*player);
    EXPECT_EQ(player->CurrentSpeciealOfferTime, GamePlayer::Now(true).ToBinary()) << "a first run only starts";
    EXPECT_TRUE(player->CurrentSpecialOffers.empty());

    clock.AdvanceSeconds(2.0);
    offers.UpdateSpecialOffers(*player);
    ASSERT_EQ(player->CurrentSpecialOffers.size(), 1u);
    // The length is drawn at random between the bounds, so it is read back and reused for the end
    // time and for the clock step below.
    const int32_t length = player->CurrentSpecialOfferLength;
    EXPECT_GE(length, 300);
    EXPECT_LT(length, 600);
    EXPECT_EQ(player->CurrentSpeciealOfferTime, GamePlayer::Now(true).AddSeconds(length).ToBinary());

    // One second past the end is enough for the next update to clear the offer and begin the
    // pause.
    clock.AdvanceSeconds(length + 1.0);
    offers.UpdateSpecialOffers(*player);
    EXPECT_TRUE(player->CurrentSpecialOffers.empty()) << "the offer expired";
    const double pause = LHelp::GetTimeLeft(player->CurrentSpeciealOfferTime);
    EXPECT_GT(pause, 1800.0 - 1.0);
    EXPECT_LE(pause, 3600.0);

    // Taking or declining an offer starts the pause at once.
    player->CurrentSpecialOffers = {std::make_shared<TrophyHuntReward>()};
    offers.RemoveAndWaitNext(*player);
    EXPECT_TRUE(player->CurrentSpecialOffers.empty());
    EXPECT_GT(LHelp::GetTimeLeft(player->CurrentSpeciealOfferTime), 1800.0 - 1.0);
}

TEST_F(SpecialOffersTest, NothingToOfferTriesAgainAMinuteLater) {
    // Owning the one permitted item of each list empties the draw.
    player->Smokes = {"BlueSmoke"};
    player->Emojis = {"Cats"};
    player->Skins = {"ROOKIE_sk1"};
    player->UnlockedPlates = {"06_Sky"};
    // A time five seconds in the past makes the next offer due, so this update draws at once
    // instead of only starting the cycle.
    player->CurrentSpeciealOfferTime = GamePlayer::Now(true).AddSeconds(-5).ToBinary();
    offers.UpdateSpecialOffers(*player);
    EXPECT_TRUE(player->CurrentSpecialOffers.empty());
    EXPECT_EQ(player->CurrentSpeciealOfferTime,
              GamePlayer::Now(true).AddSeconds(SpecialOffers::RetrySeconds).ToBinary());
}

} // namespace
