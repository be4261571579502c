/*
 * Tests how special deals are named, found, bought and reset, along with discounted prices, gem
 * sales, test groups and the player's language. The first tests build their deals by hand, and the
 * later ones use the player, settings and clock of RewardsWorld. A purchase is a record that
 * starts unprocessed and counts as bought once it is marked processed. Some tests change static
 * members of Game, such as ABTestOff, which outlive the fixture and are therefore switched back.
 */
#include "RewardsWorld.h"

#include "model/GemSale.h"
#include "model/SeasonData.h"
#include "model/SkinData.h"
#include "model/SpecialDealData.h"
#include "model/SpecialDealState.h"
#include "model/SpecialReward.h"

#include <gtest/gtest.h>

namespace {

// Makes the record of one purchase. With processed false it is still under way; with true it has
// been handed out.
std::shared_ptr<SpecialDealState> Bought(std::string id, bool processed) {
    auto state = std::make_shared<SpecialDealState>();
    state->id = std::move(id);
    state->processed = processed;
    return state;
}

TEST(SpecialDeal, RecordIdsCarryTheSeasonOrThePurchaseCount) {
    GamePlayer player;
    // The two counters differ so that the suffix shows which one was used.
    player.SeasonSDAvail = 12;
    player.UnlimitedSDCounter = 3;
    SpecialDealData deal;
    deal.id = "pack";
    EXPECT_EQ(deal.GetRecordID(player), "pack");
    deal.unlimited = true;
    EXPECT_EQ(deal.GetRecordID(player), "pack-3");
    // unlimited is still set here, so this also shows that season takes precedence when both are.
    deal.season = true;
    EXPECT_EQ(deal.GetRecordID(player), "pack-12") << "a season deal counts seasons, not purchases";
}

TEST(SpecialDeal, APurchaseIsUnderWayForTheDealUnderAnyOfItsRecordIds) {
    GamePlayer player;
    SpecialDealData deal;
    deal.id = "pack";
    EXPECT_FALSE(deal.HasProcessingPurchase(nullptr));
    // Neither record counts: "packs-1" merely begins with the same letters and belongs to another
    // deal, and "pack" is already processed. The later "pack-12" does count, since the id is
    // followed by a dash and the record is unprocessed, even though this deal is neither unlimited
    // nor seasonal.
    player.BoughtSpecialDeals = {Bought("packs-1", false), Bought("pack", true)};
    EXPECT_FALSE(deal.HasProcessingPurchase(&player));
    player.BoughtSpecialDeals.push_back(Bought("pack-12", false));
    EXPECT_TRUE(deal.HasProcessingPurchase(&player));
}

TEST(SpecialDeal, ContentsParentsAndPostersAreFoundByName) {
    auto parent = std::make_shared<SpecialDealData>();
    parent->id = "Duo";
    // "Right" is listed as a sub-deal but no such deal is created, which lets the look-up by name
    // below end in a null pointer.
    parent->subDeals = {"Left", "Right"};
    auto left = std::make_shared<SpecialDealData>();
    left->id = "Left";
    // Each of the three rewards fills one field, so each of the lists below can hold only the
    // entry meant for it.
    for (auto [plate, skin, count] :
         {std::tuple{"06_Sky", "", 0}, std::tuple{"", "KOI_sk1", 0}, std::tuple{"", "", 30}}) {
        auto reward = std::make_shared<SpecialReward>();
        reward->plate = plate;
        reward->skin = skin;
        reward->carCount = count;
        left->rewards.push_back(reward);
    }
    const std::vector<std::shared_ptr<SpecialDealData>> deals = {parent, left};
    EXPECT_EQ(SpecialDealData::GetByName(deals, "Left"), left);
    EXPECT_EQ(SpecialDealData::GetByName(deals, "Right"), nullptr);
    EXPECT_EQ(SpecialDealData::GetParent(deals, left), parent);
    // A deal that no other deal contains is returned as its own parent, so the caller gets a deal
    // here and not null.
    EXPECT_EQ(SpecialDealData::GetParent(deals, parent), parent);
    EXPECT_EQ(left->Plates(), std::vector<std::string>{"06_Sky"});
    EXPECT_EQ(left->Skins(), std::vector<std::string>{"KOI_sk1"});
    EXPECT_TRUE(left->Smokes().empty());
    EXPECT_EQ(left->Cards().size(), 1u);
    EXPECT_TRUE(left->HasSkin("KOI_sk1"));
    // The whole name must match; a leading part is not enough.
    EXPECT_FALSE(left->HasSkin("KOI"));

    auto poster = std::make_shared<PosterConfig>();
    poster->deal = {"Duo", "Left"};
    poster->sprite = "posters/duo";
    EXPECT_EQ(PosterConfig::GetSprite({poster}, "Left"), "posters/duo");
    // A deal that no poster lists gets an empty sprite name.
    EXPECT_EQ(PosterConfig::GetSprite({poster}, "Right"), "");
}

TEST(VanityPrices, ADiscountTakesItsShareOffRoundedHalfToEven) {
    // 250 at 0.3 leaves 175. Halves go to the even neighbour: 5 at 0.5 is 2.5 and becomes 2, while
    // 7 at 0.5 is 3.5 and becomes 4. A negative discount does not raise the price, and a full one
    // brings it to 0.
    const std::vector<std::tuple<int32_t, float, int64_t>> prices = {
        {250, 0.3f, 175}, {250, 0.0f, 250}, {250, -0.5f, 250}, {5, 0.5f, 2}, {7, 0.5f, 4}, {100, 1.0f, 0}};
    for (const auto& [cost, discount, price] : prices)
        EXPECT_EQ(DiscountedPrice(cost, discount), price) << cost << " at " << discount;
    SkinData skin;
    skin.CostHC = 250;
    skin.CostSC = 1000;
    skin.Discount = 0.3f;
    EXPECT_EQ(skin.GetHCPrice(), 175);
    EXPECT_EQ(skin.GetSCPrice(), 700);
}

TEST(GemSaleDates, OneDateFormatOnEveryPhone) {
    // Month and day need two digits, the time is optional and may follow a space or a T, and
    // seconds may be left off. Values out of range are refused and not carried over, such as 30
    // February or hour 24, and so is anything left at the end, like a lone colon or a Z.
    const std::vector<std::pair<const char*, bool>> texts = {{"2026-06-01", true},
                                                             {"2026-06-01 10:30", true},
                                                             {"2026-06-01T10:30:15", true},
                                                             {"01.06.2026", false},
                                                             {"06/01/2026", false},
                                                             {"2026-6-1", false},
                                                             {"2026-13-01", false},
                                                             {"2026-02-30", false},
                                                             {"2026-06-01 24:00", false},
                                                             {"2026-06-01 10:30:", false},
                                                             {"", false},
                                                             {"2026-06-01Z", false}};
    for (const auto& [text, parses] : texts)
        EXPECT_EQ(GemSale::ParseDate(text).has_value(), parses) << text;
    EXPECT_EQ(*GemSale::ParseDate("2026-06-01 10:30"), engine::Date(2026, 6, 1, 10, 30));
}

class GemSaleTest : public testsupport::RewardsWorld {};

TEST_F(GemSaleTest, TheRatioCountsOnlyBetweenReadableDatesAndAtMostDoubles) {
    GemSale sale;
    // The ratio is held between 1 and 2 while the sale runs: 3.0 counts as 2.0 and 0.5 as 1.0.
    // Outside the sale it is 1.0 whatever the field says.
    sale.ratio = 3.0f;
    sale.start = "2026-05-31";
    sale.end = "2026-06-02 08:00";
    EXPECT_TRUE(sale.IsActive());
    EXPECT_EQ(sale.GetRatio(), 2.0f);
    sale.ratio = 0.5f;
    EXPECT_EQ(sale.GetRatio(), 1.0f);
    sale.ratio = 1.5f;
    sale.start = "31/05/2026";
    EXPECT_FALSE(sale.IsActive()) << "a start that does not parse never starts";
    EXPECT_EQ(sale.GetRatio(), 1.0f);
    EXPECT_EQ(sale.GetStartTime(), engine::Date());
    // These cases depend on the fixture's clock, which has to stand after 31 May 2026 and before
    // 13:00 on 1 June.
    sale.start = "2026-06-01 13:00";
    EXPECT_FALSE(sale.IsActive()) << "not yet begun";
    sale.start = "2026-05-01";
    sale.end = "2026-05-31";
    EXPECT_FALSE(sale.IsActive()) << "over";

    EXPECT_FALSE(GemSale::FromRemote(""));
    const std::shared_ptr<GemSale> remote =
        GemSale::FromRemote(R"({"ratio": 1.5, "start": "2026-05-31", "end": "2026-06-03"})");
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->GetRatio(), 1.5f);
}

/// Deal purchases against the shipped deal list: the weekly gift resets after 7 days.
class DealPurchases : public testsupport::RewardsWorld {};

TEST_F(DealPurchases, ABoughtDealCountsOnceProcessedAndAResettingOneComesBack) {
    player->BoughtSpecialDeals = {Bought("Starter", false)};
    EXPECT_TRUE(player->IsBuyingSpecialDeal("Starter"));
    EXPECT_FALSE(player->HasBoughtSpecialDeal("Starter")) << "not handed out yet";
    EXPECT_TRUE(player->HasBoughtSpecialDeal("")) << "an empty record id is never for sale";
    // Marks the waiting record as handed out and raises the purchase counter, which the next
    // checks read as 1.
    player->SetSpecialDealProcessed("Starter");
    EXPECT_TRUE(player->HasBoughtSpecialDeal("Starter"));
    EXPECT_EQ(player->UnlimitedSDCounter, 1);

    const std::shared_ptr<SpecialDealData> gift = SpecialDealData::GetByName(settings->SpecialDeals(), "WeeklyGift");
    ASSERT_TRUE(gift && gift->resetsAfter);
    player->BoughtSpecialDeals.push_back(Bought("WeeklyGift", false));
    player->SetSpecialDealProcessed("WeeklyGift");
    // Only the resetting gift has left an entry here; the Starter deal processed earlier added
    // none.
    ASSERT_EQ(player->lastRSDs.size(), 1u);
    // Three days fall within the gift's 7-day wait. Another five make eight, so the deal is on
    // sale again although its purchase record was never removed by the test.
    clock.AdvanceSeconds(3 * 86400.0);
    EXPECT_TRUE(player->HasBoughtSpecialDeal("WeeklyGift"));
    clock.AdvanceSeconds(5 * 86400.0);
    EXPECT_FALSE(player->HasBoughtSpecialDeal("WeeklyGift")) << "its week is over";

    // Processing again with no purchase waiting only renews the wait.
    player->SetSpecialDealProcessed("WeeklyGift");
    // The counter stays at 2, one for Starter and one for the gift, because no unprocessed record
    // was waiting. The existing reset entry is renewed and not doubled, so the gift counts as
    // bought again.
    EXPECT_EQ(player->UnlimitedSDCounter, 2);
    EXPECT_EQ(player->lastRSDs.size(), 1u);
    EXPECT_TRUE(player->HasBoughtSpecialDeal("WeeklyGift"));
}

TEST_F(DealPurchases, TestGroupsFollowTheProfilesValueUnlessSwitchedOff) {
    struct Case {
        float value;
        bool a, b, small, big;
    };
    // The value is split in two independent ways. Between 0.4 and 0.6 group A gives way to B, and
    // between 0.2 and 0.4 small gives way to big. A value of -1 lands in A and small.
    for (const Case& test : {Case{0.4f, true, false, false, true}, Case{0.6f, false, true, false, true},
                             Case{0.2f, true, false, true, false}, Case{-1.0f, true, false, true, false}}) {
        player->ABGrp = test.value;
        EXPECT_EQ(GamePlayer::IsABGroup(GamePlayer::GROUP_A), test.a) << test.value;
        EXPECT_EQ(GamePlayer::IsABGroup(GamePlayer::GROUP_B), test.b) << test.value;
        EXPECT_EQ(GamePlayer::IsABGroup(GamePlayer::GROUP_Small), test.small) << test.value;
        EXPECT_EQ(GamePlayer::IsABGroup(GamePlayer::GROUP_Big), test.big) << test.value;
    }
    // The last case left the player in group A, so it is the switch that makes the first check
    // false.
    Game::ABTestOff = true;
    EXPECT_FALSE(GamePlayer::IsABGroup(GamePlayer::GROUP_A));
    EXPECT_FALSE(GamePlayer::IsABGroup(GamePlayer::GROUP_Big));
    Game::ABTestOff = false;
    // With no profile present the group is taken from TempABGroup, and 0.7 falls in B.
    Game::gamePlayer.reset();
    Game::TempABGroup = 0.7f;
    EXPECT_TRUE(GamePlayer::IsABGroup(GamePlayer::GROUP_B)) << "before the profile loads, the start-up's value";
}

TEST_F(DealPurchases, PlayersOfADealsTestGroupSeeItsAlternative) {
    // The group must be set before the list is first asked for, because the variant is chosen when
    // the list is prepared. Moving to 0.1 afterwards, which is group A, still yields the same
    // object.
    player->ABGrp = 0.8f;
    const std::shared_ptr<SpecialDealData> shown =
        SpecialDealData::GetByName(settings->SpecialDeals(), "MuscleVsStreet");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->minLeague, schema::MetaGame::League3) << "group B's variant opens a league earlier";
    player->ABGrp = 0.1f;
    EXPECT_EQ(SpecialDealData::GetByName(settings->SpecialDeals(), "MuscleVsStreet"), shown)
        << "the list is prepared once per settings copy";
}

TEST_F(DealPurchases, SupportResetsForgetChallengesAndSeasons) {
    player->ClaimedSeasons = {202601};
    player->RemoteSeason->ID = 202602;
    // A null entry will do, since the reset only has to empty the list.
    player->ChallengeTimeLocks.push_back(nullptr);
    player->ResetChallenges();
    player->ResetSeason();
    EXPECT_TRUE(player->ChallengeTimeLocks.empty());
    EXPECT_TRUE(player->ClaimedSeasons.empty());
    EXPECT_EQ(player->RemoteSeason->ID, 0u);
    // The two seasons must remain separate objects after the reset, so that filling in one does
    // not change the other.
    EXPECT_NE(player->RemoteSeason, player->ActiveSeason);
}

TEST_F(DealPurchases, ThePhonesLanguageMapsToAGameLanguageWithTheDefaultForTheRest) {
    // Set here so that the result for fi_FI, which has no mapping of its own, does not depend on
    // the shipped default.
    settings->DefaultLanguange = schema::Localization::English;
    const std::vector<std::pair<const char*, schema::Localization::Lang>> phones = {
        {"de_AT", schema::Localization::German},
        {"zh_TW", schema::Localization::TChinese},
        {"zh_CN", schema::Localization::Chinese},
        {"fi_FI", schema::Localization::English}};
    for (const auto& [locale, language] : phones) {
        // Each round puts a new host with another locale into the world. The two zh locales show
        // that the region counts as well as the language.
        world.Set(std::make_shared<host::Host>(folder, host::HostOptions{locale}));
        EXPECT_EQ(GamePlayer::GetSystemLanguage(), language) << locale;
        player->SetSystemLanguage();
        EXPECT_EQ(player->Language, language) << locale;
    }
    // The host still reports fi_FI from the last round, so Chinese here comes from the edition
    // flags and not from the phone. Without CNVersionWithIAP, GetSystemLanguage() falls back to
    // the default, yet SetSystemLanguage() still chooses Chinese.
    settings->CNVersion = true;
    settings->CNVersionWithIAP = true;
    EXPECT_EQ(GamePlayer::GetSystemLanguage(), schema::Localization::Chinese);
    settings->CNVersionWithIAP = false;
    EXPECT_EQ(GamePlayer::GetSystemLanguage(), schema::Localization::English);
    player->SetSystemLanguage();
    EXPECT_EQ(player->Language, schema::Localization::Chinese) << "the Chinese edition always speaks Chinese";
}

TEST_F(DealPurchases, ANewProfileSpeaksThePhonesLanguageAndTakesItsTestGroupsControls) {
    world.Set(std::make_shared<host::Host>(folder, host::HostOptions{"it_IT"}));
    // The group is set on the current profile before CreateNew() runs, and 0.2 belongs to the
    // small group. With the test groups switched off below, the same value leaves ControlMode at
    // 0.
    player->ABGrp = 0.2f;
    const std::shared_ptr<GamePlayer> created = GamePlayer::CreateNew();
    EXPECT_EQ(created->Language, schema::Localization::Italian);
    EXPECT_EQ(created->ControlMode, 1) << "the small group steers the other way";
    Game::ABTestOff = true;
    EXPECT_EQ(GamePlayer::CreateNew()->ControlMode, 0);
    Game::ABTestOff = false;
}

} // namespace
