/*
 * Checks the shipped settings and balance table against each other, so a reward, offer or deal
 * naming something that does not exist fails here. The fixture loads the assets into a world, then
 * reads the balance table and the prepared settings, and the tests walk those rows. Names are
 * resolved through the settings' skin, smoke and emoji look-ups, and plates through their text key
 * and design. Rows that carry their own Check() run it while an ExpectedErrors object collects
 * messages, and the test then demands that none came.
 */
#include "support/ExpectedErrors.h"

#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TextResource.h"
#include "engine/scene/World.h"
#include "model/GemSale.h"
#include "model/LuckyWheelConfigs.h"
#include "model/MetaGame.h"
#include "model/MilestoneConfig.h"
#include "model/SkinData.h"
#include "model/SpecialDealData.h"
#include "model/SpecialOffers.h"
#include "model/SpecialReward.h"
#include "model/TrophyHuntReward.h"
#include "model/TrophyHuntSettings.h"
#include "ui/Localization.h"
#include "ui/MappedResourceMap.h"

#include <boost/describe/enum_to_string.hpp>
#include <gtest/gtest.h>

#include <numeric>
#include <set>

using schema::MetaGame;

namespace {

/// The shipped settings and balance table, as the hub loads them.
class ShippedRewards : public testing::Test {
protected:
    // The order of these members matters, because C++ initialises them as declared: the world
    // first, then the assets placed in it, then the table read from those assets and the settings.
    // Moving one up would let it run before what it needs exists.
    engine::World world;
    engine::Assets& assets{
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}))};
    std::shared_ptr<MetaGame> table = MetaGame::LoadDefaultValues(assets);
    std::shared_ptr<GameSettings> settings = GameSettings::Prepare();

    // One car is enough: the search stops at the first card of this rarity whose UnlocksAt is no
    // higher than the league. A card with UnlocksAt 2 counts in league 2 and in later ones, not in
    // league 1.
    bool Unlocked(MetaGame::Rarity rarity, int league) const {
        for (const auto& car : table->_Cards->_Card)
            if (car->Rarity == rarity && car->UnlocksAt <= league) return true;
        return false;
    }

    /// Every cosmetic a reward names exists: a skin, smoke or emoji row, or a plate design with its text.
    void ExpectKnown(const TrophyHuntReward& reward, const std::string& where) const {
        // An empty name means the reward gives nothing of that kind and is skipped, so a reward of
        // coins or cards alone passes. These are EXPECT checks, so one bad name does not hide the
        // others.
        if (!reward.Skin.empty()) EXPECT_TRUE(settings->GetSkin(reward.Skin)) << where << ": " << reward.Skin;
        if (!reward.Smoke.empty()) EXPECT_TRUE(settings->GetSmoke(reward.Smoke)) << where << ": " << reward.Smoke;
        if (!reward.Emoji.empty()) EXPECT_TRUE(settings->GetEmoji(reward.Emoji)) << where << ": " << reward.Emoji;
        if (!reward.Plate.empty()) ExpectPlate(reward.Plate, where);
    }
    // A plate has no settings row to look up, unlike the other cosmetics. For "05_Ocean" the text
    // key is PLATE_05_Ocean, and the NamePlate map must hold an entry under the bare name. It
    // needs no fixture state, so the offer and deal tests call it directly with their plate lists.
    static void ExpectPlate(const std::string& plate, const std::string& where) {
        EXPECT_TRUE(schema::Localization::ParseKey("PLATE_" + plate)) << where << ": " << plate;
        EXPECT_TRUE(ui::MappedResourceMap::Exists("NamePlate", plate)) << where << ": " << plate << " has no design";
    }
};

TEST_F(ShippedRewards, EveryLeagueSpinsAWheelOfSevenDrawableSegmentsAndAJackpot) {
    const LuckyWheelConfigs& wheel = *settings->LuckyWheelConfigs;
    for (int league = 0; league < MetaGame::LeagueCount; ++league) {
        const LuckyWheelTierDistribution* distribution = wheel.GetDistribution(MetaGame::League(league));
        ASSERT_TRUE(distribution) << "league " << league;
        // The counts run parallel to wheel.Tiers: entry i says how many segments tier i gets in
        // this league. The size check must stop the test, since the loop below uses the same index
        // for both lists.
        const std::vector<int32_t>& counts = distribution->PerTierCounts;
        ASSERT_EQ(counts.size(), wheel.Tiers.size()) << "league " << league;
        // Counts such as 3, 2 and 2 just reach the seven segments; more is allowed, fewer is not.
        EXPECT_GE(std::accumulate(counts.begin(), counts.end(), 0), 7) << "league " << league;
        EXPECT_GT(distribution->BaseGems, 0);
        for (size_t tier = 0; tier < counts.size(); ++tier) {
            // A tier with no segments in this league is left out, so it may hold cards that unlock
            // only later.
            if (counts[tier] <= 0) continue;
            const LuckyWheelRewardTier& row = *wheel.Tiers[tier];
            // Coins can be paid in any league, but cards need a car of their rarity that is
            // already unlocked. A tier with no coins and 5 Rares therefore fails in a league where
            // no Tier2 car has been unlocked, while one that also has Commons passes if a Tier1
            // car has.
            const bool ordinary = row.Coins > 0 || (row.Commons > 0 && Unlocked(MetaGame::Tier1, league)) ||
                                  (row.Rares > 0 && Unlocked(MetaGame::Tier2, league)) ||
                                  (row.Epics > 0 && Unlocked(MetaGame::Tier3, league));
            EXPECT_TRUE(ordinary) << row.Name << " in league " << league;
        }
    }
    std::set<int32_t> ids;
    // Declared before the Check() calls below, because it has to be in place while they run to
    // collect what they report.
    testsupport::ExpectedErrors errors;
    for (const auto& special : wheel.SpecialWheelRewards) {
        EXPECT_TRUE(ids.insert(special->SpecialRewardID).second) << special->SpecialRewardID;
        special->SpecialWheelReward->Check("wheel special " + std::to_string(special->SpecialRewardID));
        ExpectKnown(*special->SpecialWheelReward, "wheel special");
    }
    // The streamed front() is evaluated only when the expectation fails, which means there is a
    // message, so it is not called on an empty list.
    EXPECT_TRUE(errors.Messages().empty()) << errors.Messages().front();
}

TEST_F(ShippedRewards, EverySeasonIdTheServerSendsHasALadderOfTwoRewardsPerAscendingStep) {
    const TrophyHuntSettings& hunt = *settings->TrophyHunt;
    EXPECT_TRUE(hunt.Scaled);
    // A season id is the year times 100 plus the week, from 202601 up to 203653. Week 53 is asked
    // for in each year, including those whose calendar has only 52 weeks.
    for (int year = 2026; year <= 2036; ++year)
        for (int week = 1; week <= 53; ++week)
            EXPECT_TRUE(hunt.WeekFor(uint32_t(year * 100 + week), false)) << year * 100 + week;
    ASSERT_TRUE(hunt.DebugWeek);
    // The debug ladder has to meet the same rules as the regular weeks. The pointers are borrowed
    // from the settings, which outlive this list.
    std::vector<const TrophyHuntWeek*> ladders = {hunt.DebugWeek.get()};
    for (const auto& week : hunt.Weeks)
        ladders.push_back(week.get());
    testsupport::ExpectedErrors errors;
    hunt.Check();
    for (const TrophyHuntWeek* ladder : ladders) {
        ASSERT_GE(ladder->Steps.size(), 2u);
        ASSERT_LE(ladder->Steps.size(), 32u) << "the claim bits hold 32 steps";
        for (size_t step = 0; step < ladder->Steps.size(); ++step) {
            const TrophyHuntStep& row = *ladder->Steps[step];
            // The first step has no predecessor to compare with. After it the requirement must
            // rise strictly, so two steps at the same value fail.
            if (step > 0) EXPECT_GT(row.Requirement, ladder->Steps[step - 1]->Requirement);
            // A step needs a reward on both tracks. The null check stops the test because the
            // lines after it read through the pointer.
            for (const TrophyHuntReward* reward : {row.Underground.get(), row.Sponsor.get()}) {
                ASSERT_TRUE(reward);
                EXPECT_EQ(reward->MagnetSeconds + reward->DoubleSeconds, 0) << "the hunt shows no timed effects";
                ExpectKnown(*reward, "hunt step");
            }
        }
    }
    EXPECT_TRUE(errors.Messages().empty()) << errors.Messages().front();
}

TEST_F(ShippedRewards, MilestonesHaveDistinctRequirementsAndOneRewardEach) {
    std::set<int32_t> requirements;
    testsupport::ExpectedErrors errors;
    for (const auto& step : settings->Milestones->Steps) {
        // insert() reports false in second when the value is already in the set, which is how a
        // repeated requirement shows up.
        EXPECT_TRUE(requirements.insert(step->Requirement).second) << step->Requirement;
        step->Reward->Check(step->ToString());
        ExpectKnown(*step->Reward, step->ToString());
    }
    // The set holds distinct values, so repeated requirements do not help to reach ten.
    EXPECT_GE(requirements.size(), 10u);
    EXPECT_TRUE(errors.Messages().empty()) << errors.Messages().front();
}

TEST_F(ShippedRewards, BothEditionsOfferOnlyCosmeticsThatExistWithSaneTimesAndPrices) {
    for (const SpecialOffers* offers : {settings->SpecialOffersGlobal.Get(), settings->SpecialOffersCN.Get()}) {
        ASSERT_TRUE(offers);
        // Each pair is a range with x as its lower and y as its upper end, and equal ends fail
        // too.
        EXPECT_LT(offers->SecondsForNextOffers.x, offers->SecondsForNextOffers.y);
        EXPECT_LT(offers->SecondsUntilExpired.x, offers->SecondsUntilExpired.y);
        EXPECT_GT(offers->GemPriceEffects, 0);
        EXPECT_GT(offers->GemPriceVanity, 0);
        for (const IntPair& conversion : {offers->CommonConversion, offers->RareConversion}) {
            EXPECT_GT(conversion.x, 0);
            EXPECT_GT(conversion.y, 0);
        }
        // Created anew for each edition: both may have a row for the same league, but one edition
        // may not have two.
        std::set<int> leagues;
        for (const auto& row : offers->offers)
            EXPECT_TRUE(leagues.insert(row->league).second) << row->ToString() << " has two rows";
        for (const std::string& skin : offers->allowedSkins)
            EXPECT_TRUE(settings->GetSkin(skin)) << skin;
        for (const std::string& smoke : offers->allowedSmokes)
            EXPECT_TRUE(settings->GetSmoke(smoke)) << smoke;
        for (const std::string& emoji : offers->allowedEmojis)
            EXPECT_TRUE(settings->GetEmoji(emoji)) << emoji;
        for (const std::string& plate : offers->allowedPlates)
            ExpectPlate(plate, "offers");
    }
    EXPECT_EQ(table->_Cards->GetCard(MetaGame::ECard(0)).Rarity, MetaGame::Tier1)
        << "car 0 means no car to trade for, so it must never be a rarer car";
    // SpecialOffers() looks at CNVersion when called, so the flag is changed between the two
    // checks. The first one relies on the settings starting out as the global edition.
    EXPECT_EQ(settings->SpecialOffers().Get(), settings->SpecialOffersGlobal.Get());
    settings->CNVersion = true;
    EXPECT_EQ(settings->SpecialOffers().Get(), settings->SpecialOffersCN.Get());
}

TEST_F(ShippedRewards, CosmeticRowsCoverTheGrantedSkinsAndStartWithTheDefaults) {
    for (const char* granted : {"ROOKIE_sk1", "SEVEN_sk1", "SEVEN_sk2", "SAFARI_sk1"})
        EXPECT_TRUE(settings->GetSkin(granted)) << granted;
    std::set<std::string> names;
    for (const auto& skin : settings->skins) {
        EXPECT_TRUE(names.insert(skin->SkinName).second) << skin->SkinName;
        // The part before the first underscore has to equal the enumerator's name, as in
        // "ROOKIE_sk1" and ROOKIE. A name without an underscore is compared whole. A ForCar value
        // with no enumerator gives "?" and fails.
        EXPECT_EQ(skin->SkinName.substr(0, skin->SkinName.find('_')),
                  boost::describe::enum_to_string(skin->ForCar, "?"))
            << "a skin belongs to the car it is named after";
        EXPECT_GT(skin->CostHC + skin->CostSC, 0) << skin->SkinName;
    }
    // Both lists must have a row 0 before the checks below index it. That row is the default and
    // costs nothing, while the loops start at row 1 and demand a price in at least one of the two
    // currencies.
    ASSERT_FALSE(settings->smokes.empty());
    ASSERT_FALSE(settings->emojis.empty());
    EXPECT_EQ(settings->smokes[0]->CostHC + settings->smokes[0]->CostSC, 0) << "everyone's smoke is free";
    EXPECT_EQ(settings->emojis[0]->CostHC + settings->emojis[0]->CostSC, 0) << "everyone's emojis are free";
    for (size_t row = 1; row < settings->smokes.size(); ++row)
        EXPECT_GT(settings->smokes[row]->CostHC + settings->smokes[row]->CostSC, 0);
    for (size_t row = 1; row < settings->emojis.size(); ++row)
        EXPECT_GT(settings->emojis[row]->CostHC + settings->emojis[row]->CostSC, 0);
}

TEST_F(ShippedRewards, DealsHaveUniqueIdsAndNameOnlyWhatExists) {
    const std::vector<std::shared_ptr<SpecialDealData>> deals = settings->SpecialDeals();
    ASSERT_FALSE(deals.empty());
    std::set<std::string> ids;
    // This loop gathers all the ids before the next one resolves references, so a deal may name a
    // sub-deal or condition that comes later in the list.
    for (const auto& deal : deals) {
        EXPECT_TRUE(ids.insert(deal->id).second) << deal->id;
        // An unlimited deal "pack" is recorded as "pack-3" when the purchase counter is 3, so a
        // deal whose own id was "pack-3" could be mistaken for it.
        EXPECT_EQ(deal->id.find('-'), std::string::npos) << "a dash starts a record id's counter";
        EXPECT_LT(deal->minLeague, deal->maxLeague) << deal->id;
    }
    for (const auto& deal : deals) {
        for (const std::string& skin : deal->Skins())
            EXPECT_TRUE(settings->GetSkin(skin)) << deal->id << ": " << skin;
        for (const std::string& smoke : deal->Smokes())
            EXPECT_TRUE(settings->GetSmoke(smoke)) << deal->id << ": " << smoke;
        for (const std::string& emoji : deal->Emojis())
            EXPECT_TRUE(settings->GetEmoji(emoji)) << deal->id << ": " << emoji;
        for (const std::string& plate : deal->Plates())
            ExpectPlate(plate, deal->id);
        for (const std::string& sub : deal->subDeals)
            EXPECT_TRUE(ids.count(sub)) << deal->id << " shows " << sub;
        // An empty conditionDeal means the deal depends on no other.
        if (!deal->conditionDeal.empty()) EXPECT_TRUE(ids.count(deal->conditionDeal)) << deal->id;
        if (deal->resetsAfter) EXPECT_GT(deal->resetsAfterDays, 0) << deal->id;
    }
}

TEST_F(ShippedRewards, TheSampleGemSaleIsASale) {
    const std::shared_ptr<engine::TextResource> sample = assets.Load<engine::TextResource>("remote/GemSale");
    ASSERT_TRUE(sample);
    const std::shared_ptr<GemSale> sale = GemSale::FromRemote(sample->Text);
    ASSERT_TRUE(sale);
    // The dates are parsed on their own first, because GetStartTime() turns an unreadable text
    // into a default Date, and comparing the two times would not reveal that.
    EXPECT_TRUE(GemSale::ParseDate(sale->start));
    EXPECT_TRUE(GemSale::ParseDate(sale->end));
    EXPECT_LT(sale->GetStartTime(), sale->GetEndTime());
    // GetRatio() holds the ratio between 1 and 2, so a sample at 1 would give no bonus and one
    // above 2 would be cut down.
    EXPECT_GT(sale->ratio, 1.0f);
    EXPECT_LE(sale->ratio, 2.0f);
}

} // namespace

namespace {

TEST_F(ShippedRewards, ScalingWritesOnlyThePreparedCopiesOfTheWheelAndTheHunt) {
    // These checks compare addresses, not contents. Loading an asset path again yields the shared
    // object, so a different address proves that the settings hold a copy, and the loaded hunt
    // must still be unscaled while the prepared one has Scaled set.
    EXPECT_NE(settings->LuckyWheelConfigs.Get(), assets.Load<LuckyWheelConfigs>("settings/LuckyWheelConfigs").get());
    EXPECT_NE(settings->TrophyHunt.Get(), assets.Load<TrophyHuntSettings>("settings/TrophyHunt").get());
    EXPECT_FALSE(assets.Load<TrophyHuntSettings>("settings/TrophyHunt")->Scaled);
    EXPECT_EQ(settings->SpecialOffersGlobal.Get(), assets.Load<SpecialOffers>("settings/SpecialOffers").get())
        << "assets that scaling leaves alone stay shared";
}

} // namespace
