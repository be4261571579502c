/*
 * Covers the generic reward record and how it is paid out. The RewardRecord tests need no world
 * and look at the record alone: which kind wins when several fields are filled, its texts, its
 * scaling and its settings check. The Granting tests run over a player and settings. There Reward
 * credits currencies and tokens directly but passes chests and items to the installed
 * presentation, while CreditItem does the crediting, or the conversion of something already owned,
 * that follows from a popup.
 */
#include "RewardsWorld.h"
#include "support/ExpectedErrors.h"

#include "model/CarSkinAsignment.h"
#include "model/SkinData.h"
#include "model/SpecialReward.h"
#include "ui/LHelp.h"

#include <gtest/gtest.h>

using schema::MetaGame;
using Kind = TrophyHuntReward::Kind;

namespace {

// One filled reward with the answers expected of GrantedKind, GetCount and GetDescription. They
// are kept apart because the three can disagree for the same reward.
struct Mix {
    const char* what;
    TrophyHuntReward reward;
    Kind granted;
    int count;
    std::string description;
};

// Builds a reward in one expression. The callable fills a fresh local record, so nothing carries
// over from one reward to the next.
TrophyHuntReward Make(auto&& fill) {
    TrophyHuntReward reward;
    fill(reward);
    return reward;
}

TEST(RewardRecord, GrantShowAndDescriptionEachTakeTheFirstKindInTheirOwnOrder) {
    // The mixed rows show the differing orders. A plate with a skin is granted as the plate but
    // described by the skin; cards with a skin grant the skin, yet count and describe the 3 cards.
    // A chest with 9 gems counts 0, because the chest comes first there too.
    const std::vector<Mix> mixes = {
        {"gems and coins", Make([](auto& r) { r.Gems = 50, r.Coins = 900; }), Kind::Gems, 50, "x50 gems"},
        {"a chest with gems", Make([](auto& r) { r.GivesChest = true, r.Chest = MetaGame::Gold, r.Gems = 9; }),
         Kind::Chest, 0, "Gold"},
        {"tokens and a plate", Make([](auto& r) { r.Spintokens = 3, r.Plate = "06_Sky"; }), Kind::Spintokens, 3,
         "x3 tokens"},
        {"a plate and a skin", Make([](auto& r) { r.Plate = "06_Sky", r.Skin = "KOI_sk1"; }), Kind::Plate, 0,
         "KOI_sk1"},
        {"cards and a skin", Make([](auto& r) { r.CardCount = 3, r.Card = MetaGame::SAFARI, r.Skin = "KOI_sk1"; }),
         Kind::Skin, 3, "3x SAFARI"},
        {"a magnet", Make([](auto& r) { r.MagnetSeconds = 90; }), Kind::Magnet, 0,
         "Magnet(" + LHelp::FormatTimeLeftStatic(90) + ")"},
        {"doubling", Make([](auto& r) { r.DoubleSeconds = 600; }), Kind::Doubling, 0,
         "Doubling(" + LHelp::FormatTimeLeftStatic(600) + ")"},
        {"nothing", TrophyHuntReward{}, Kind::None, 0, ""},
    };
    for (const Mix& mix : mixes) {
        EXPECT_EQ(mix.reward.GrantedKind(), mix.granted) << mix.what;
        EXPECT_EQ(mix.reward.GetCount(), mix.count) << mix.what;
        EXPECT_EQ(mix.reward.GetDescription(), mix.description) << mix.what;
    }
}

TEST(RewardRecord, CurrencyFlightsGrowWithTheAmountUpToFifteenIcons) {
    // The icon count rises far more slowly than the amount: 1 gem flies as 1 icon and 1000 gems as
    // 8, and 100000 gems stop at 15.
    const std::vector<std::pair<int64_t, int>> gems = {{1, 1}, {10, 2}, {1000, 8}, {100000, 15}};
    for (const auto& [amount, icons] : gems)
        EXPECT_EQ(TrophyHuntReward::CurrencyFlightIcons(amount), icons) << amount;
    // Tokens fly one icon each until the same limit of 15.
    EXPECT_EQ(TrophyHuntReward::TokenFlightIcons(3), 3);
    EXPECT_EQ(TrophyHuntReward::TokenFlightIcons(40), 15);
}

TEST(RewardRecord, SettingsCheckNamesRewardsWithoutOrWithSeveralKinds) {
    testsupport::ExpectedErrors errors;
    TrophyHuntReward{}.Check("Week 2 step 4");
    Make([](auto& r) { r.Gems = 5, r.Skin = "KOI_sk1"; }).Check("Milestone 300");
    // Cards, a conversion count and a magnet together raise no message, which is why two are
    // expected from three checks.
    Make([](auto& r) { r.CardCount = 5, r.ConversionCount = 20, r.MagnetSeconds = 60; }).Check("Offer");
    ASSERT_EQ(errors.Messages().size(), 2u);
    EXPECT_TRUE(errors.Contains("Week 2 step 4: No reward configured for trophy hunt"));
    EXPECT_TRUE(errors.Contains("Milestone 300: Multiple reward configured for trophy hunt"));
}

TEST(RewardRecord, RegionalScaleIsAppliedOnce) {
    // The scales are static, so they are saved here and put back at the end. The checks between
    // use EXPECT, which carries on after a failure, so the restoring lines are still reached.
    const int gemScale = LHelp::HCScaleUp;
    const int coinScale = LHelp::SCScaleUp;
    LHelp::HCScaleUp = 3;
    LHelp::SCScaleUp = 2;
    TrophyHuntReward reward = Make([](auto& r) { r.Gems = 10, r.Coins = 100; });
    reward.ApplyScale(true);
    // The reward remembers that it was scaled: 10 gems become 30 and stay there, where a second
    // pass would make 90.
    reward.ApplyScale(true);
    EXPECT_EQ(reward.Gems, 30);
    EXPECT_EQ(reward.Coins, 200);
    TrophyHuntReward global = Make([](auto& r) { r.Gems = 10; });
    // With false the amounts stay as configured, although the gem scale is 3 at this point.
    global.ApplyScale(false);
    EXPECT_EQ(global.Gems, 10);
    LHelp::HCScaleUp = gemScale;
    LHelp::SCScaleUp = coinScale;
}

TEST(RewardRecord, ConfiguredDealRewardsBecomeGenericRewardsAndBoughtCopiesRememberTheirAuction) {
    SpecialReward configured;
    configured.skin = "KOI_sk1";
    configured.car = MetaGame::KOI;
    configured.carCount = 12;
    const std::shared_ptr<TrophyHuntReward> reward = configured.ToTHR();
    EXPECT_EQ(reward->Skin, "KOI_sk1");
    EXPECT_EQ(reward->Card, MetaGame::KOI);
    EXPECT_EQ(reward->CardCount, 12);
    EXPECT_EQ(reward->Gems, 0);

    // The source is written to a new copy. The configured reward is shared by later purchases, so
    // its own sourceID has to stay empty.
    const std::shared_ptr<SpecialReward> bought = configured.InstanceWithSource("auction-7");
    EXPECT_EQ(bought->sourceID, "auction-7");
    EXPECT_EQ(bought->skin, "KOI_sk1");
    EXPECT_TRUE(configured.sourceID.empty());
}

class Granting : public testsupport::RewardsWorld {};

TEST_F(Granting, CurrenciesAndTokensAreCreditedAtOnceEvenWithNothingOnScreen) {
    // The cap turns 8 + 5 tokens into 10 rather than 13.
    settings->SpinTokensMaxCount = 10;
    player->HardCurrency = 5;
    player->Spintokens = 8;
    // Coins are ignored when gems are present, so the balance of 250 further down comes from the
    // second reward alone.
    Make([](auto& r) { r.Gems = 40, r.Coins = 1000; }).Reward(nullptr, false);
    Make([](auto& r) { r.Coins = 250; }).Reward(nullptr, false);
    Make([](auto& r) { r.Spintokens = 5; }).Reward(nullptr, false);
    EXPECT_EQ(player->HardCurrency, 45) << "a reward with gems and coins grants only the gems";
    EXPECT_EQ(player->SoftCurrency, 250);
    EXPECT_EQ(player->Spintokens, 10) << "tokens above the cap are lost";
    // Each of the three rewards counts one action, the one that lost tokens to the cap included.
    EXPECT_EQ(player->ActionCounter, 3);

    // 14 is above the cap of 10. Cutting the sum to the cap would take 4 tokens away from the
    // player, so a grant must leave such a count alone.
    player->Spintokens = 14;
    Make([](auto& r) { r.Spintokens = 2; }).Reward(nullptr, false);
    EXPECT_EQ(player->Spintokens, 14) << "a count already above the cap stays where it is";
}

TEST_F(Granting, ChestsAndItemsGoToTheirPopupsWhichCreditThem) {
    // 150 trophies place the player in the second league, which the chest takes as its own league
    // below.
    player->Trophies = 150;
    TrophyHuntReward chest = Make([](auto& r) { r.GivesChest = true, r.Chest = MetaGame::Magical; });
    TrophyHuntReward plate = Make([](auto& r) { r.Plate = "21_Flames"; });
    // No presentation is installed yet, so both calls have nowhere to send their popup and the
    // player stays unchanged.
    chest.Reward(nullptr, true);
    plate.Reward(nullptr, false);
    EXPECT_TRUE(player->ToUnlockPlates.empty()) << "without the meta screen nothing of these kinds is handed out";

    testsupport::RecordingPresentation screen;
    RewardPresentation::Install(&screen);
    chest.Reward(nullptr, true);
    plate.Reward(nullptr, false);
    ASSERT_EQ(screen.chests.size(), 1u);
    EXPECT_EQ(screen.chests[0]->type, MetaGame::Magical);
    EXPECT_EQ(screen.chests[0]->league, MetaGame::League2);
    EXPECT_FALSE(screen.chests[0]->owned) << "a reward chest takes no slot";
    ASSERT_EQ(screen.items.size(), 1u);
    EXPECT_EQ(screen.items[0]->Plate, "21_Flames");
    // The second argument of Reward reaches the popup unchanged, recorded in call order: true for
    // the chest, false for the plate.
    EXPECT_EQ(screen.trophyHunt, (std::vector<bool>{true, false}));
    EXPECT_EQ(player->ActionCounter, 0) << "the popups count the action when they credit";
}

TEST_F(Granting, TheSpecialRewardPopupCreditsNewItemsAndConvertsOwnedOnes) {
    settings->PlateConversionGems = 25;
    const SkinData& koi = *settings->GetSkin("KOI_sk1");
    const SmokeData& blue = *settings->GetSmoke("BlueSmoke");
    const EmojiData& food = *settings->GetEmoji("Food");
    // The two prices steer the conversion: the smoke has a gem price and pays gems, the emoji has
    // none and pays coins. If the shipped prices changed, the expectations below would lose their
    // meaning, so the test stops here first.
    ASSERT_GT(blue.CostHC, 0);
    ASSERT_EQ(food.CostHC, 0);
    // A plate counts as owned while it still waits in this list, before the player has unlocked
    // it.
    player->ToUnlockPlates = {"21_Flames"};
    player->Smokes = {"BlueSmoke"};
    player->Emojis = {"Food"};
    const MetaGame& table = *Game::metaGame;

    EXPECT_TRUE(Make([](auto& r) { r.Plate = "21_Flames"; }).CreditItem(*player, *settings, table));
    EXPECT_EQ(player->HardCurrency, 25) << "a plate already waiting pays the conversion gems";
    EXPECT_TRUE(Make([](auto& r) { r.Smoke = "BlueSmoke"; }).CreditItem(*player, *settings, table));
    // A conversion pays half the price in whole numbers, added to the 25 gems that the plate
    // already brought.
    EXPECT_EQ(player->HardCurrency, 25 + blue.CostHC / 2);
    EXPECT_TRUE(Make([](auto& r) { r.Emoji = "Food"; }).CreditItem(*player, *settings, table));
    EXPECT_EQ(player->SoftCurrency, food.CostSC / 2) << "an emoji sold for coins converts into coins";
    EXPECT_EQ(player->ActionCounter, 0) << "conversions count no action";

    EXPECT_TRUE(Make([](auto& r) { r.Skin = "KOI_sk1"; }).CreditItem(*player, *settings, table));
    EXPECT_EQ(player->Skins, (std::vector<std::string>{"KOI_sk1"}));
    ASSERT_EQ(player->SkinAssignments.size(), 1u);
    EXPECT_EQ(player->SkinAssignments[0]->car, koi.ForCar);
    EXPECT_EQ(player->SkinAssignments[0]->skin, "KOI_sk1") << "a new skin is put on at once";
    EXPECT_TRUE(Make([](auto& r) { r.Plate = "00_Default"; }).CreditItem(*player, *settings, table));
    EXPECT_EQ(player->ToUnlockPlates, (std::vector<std::string>{"21_Flames", "00_Default"}));
    // Only the new skin and the new plate are counted; the three conversions above added nothing.
    EXPECT_EQ(player->ActionCounter, 2);

    testsupport::ExpectedErrors errors;
    EXPECT_FALSE(Make([](auto& r) { r.Skin = "NOSUCH_sk9"; }).CreditItem(*player, *settings, table));
    EXPECT_EQ(player->Skins.size(), 1u) << "a skin without a settings row grants nothing";
}

TEST_F(Granting, ACardConversionTakesWhatTheSourceHasAndPaysCardsTheCarCannotUseInCoins) {
    const MetaGame& table = *Game::metaGame;
    // Own adds to OwnedCards in call order, so index 0 below is the source car and index 1 the
    // target.
    Own(MetaGame::ROAMER, 1, 7);
    // Level 4 of 5: the top level needs 5 more cards.
    Own(MetaGame::REDGHOST, 4, 2);
    // Asks for 20 source cards where the player has 7, and pays 8 cards to a car with room for
    // fewer.
    TrophyHuntReward conversion = Make([](auto& r) {
        r.ConversionCard = MetaGame::ROAMER, r.ConversionCount = 20, r.Card = MetaGame::REDGHOST, r.CardCount = 8;
    });
    EXPECT_TRUE(conversion.CreditItem(*player, *settings, table));
    EXPECT_EQ(player->OwnedCards[0]->count, 0) << "too few source cards: it drops to 0 and still pays";
    // The top level needs 5 cards and 2 are there, so 3 of the 8 are kept. The other 5 become
    // coins at the overflow rate of the second tier.
    EXPECT_EQ(player->OwnedCards[1]->count, 2 + 3);
    EXPECT_EQ(player->SoftCurrency, 5 * table.GetOverflowConversion(MetaGame::Tier2));

    // A car that the player does not own goes to InCollectionCards at level 1, apart from
    // OwnedCards, and no overflow is worked out for it.
    TrophyHuntReward fresh = Make([](auto& r) { r.Card = MetaGame::HORNET, r.CardCount = 6; });
    EXPECT_TRUE(fresh.CreditItem(*player, *settings, table));
    ASSERT_EQ(player->InCollectionCards.size(), 1u);
    EXPECT_EQ(player->InCollectionCards[0]->type, MetaGame::HORNET);
    EXPECT_EQ(player->InCollectionCards[0]->count, 6) << "a car the player lacks keeps every card";
    EXPECT_EQ(player->InCollectionCards[0]->level, 1);
}

TEST_F(Granting, AnEffectRewardRunsFromNowAndReplacesTheTimeLeft) {
    const MetaGame& table = *Game::metaGame;
    EXPECT_TRUE(Make([](auto& r) { r.MagnetSeconds = 900; }).CreditItem(*player, *settings, table));
    // 300 of the 900 seconds are left when the second magnet arrives. The end becomes now plus
    // 120, so the times are neither added up nor is the longer one kept.
    clock.AdvanceSeconds(600.0);
    EXPECT_TRUE(Make([](auto& r) { r.MagnetSeconds = 120; }).CreditItem(*player, *settings, table));
    const int64_t expected = GamePlayer::Now(true).AddSeconds(120).ToBinary();
    EXPECT_EQ(player->GetSpecialEffectEnd(SpecialEffect::MAGNET), expected);
    EXPECT_EQ(player->CurrentEffects.size(), 1u);
    // An effect that was never started reports an end of 0.
    EXPECT_EQ(player->GetSpecialEffectEnd(SpecialEffect::DOUBLING), 0);
}

} // namespace
