/*
 * Checks what the review build leaves out: banned skins, smokes and plates, and the special deals
 * that contain a banned skin, directly or through a sub-deal. The first tests call WithoutBanned
 * on hand-made deals, the later ones go through the settings, where CNVersion and CNVersionReview
 * together switch the hiding on. The last test covers another filter of the settings, which offers
 * an archived challenge just to a player who is running it.
 */
#include "model/RewardsWorld.h"

#include "meta/BBConfig.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "model/SkinData.h"
#include "model/SpecialDealData.h"
#include "model/SpecialReward.h"
#include "ui/WidgetLinks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A skin becomes the deal's single reward; with an empty skin the deal has no rewards at all, as a
// pure bundle does.
std::shared_ptr<SpecialDealData> Deal(std::string id, std::string skin = "", std::vector<std::string> subDeals = {}) {
    auto deal = std::make_shared<SpecialDealData>();
    deal->id = std::move(id);
    deal->subDeals = std::move(subDeals);
    if (!skin.empty()) {
        auto reward = std::make_shared<SpecialReward>();
        reward->skin = std::move(skin);
        deal->rewards.push_back(reward);
    }
    return deal;
}

// Reduces deals to their ids, so one comparison covers both which deals are left and their order.
std::vector<std::string> Ids(const std::vector<std::shared_ptr<SpecialDealData>>& deals) {
    std::vector<std::string> ids;
    for (const auto& deal : deals)
        ids.push_back(deal->id);
    return ids;
}

TEST(ReviewBuildDeals, ADealWithABannedSkinAnywhereInsideTakesItsSubDealsWithIt) {
    BBConfig list;
    list.BannedSkins = {"KAIJU_sk1"};
    // The bundle comes after one of its parts and before the other; only the second part holds the banned skin.
    const std::vector<std::shared_ptr<SpecialDealData>> deals = {
        Deal("Starter"),
        Deal("MusclePack", "HORNET_sk1"),
        Deal("Bundle", "", {"MusclePack", "MonsterPack"}),
        Deal("MonsterPack", "KAIJU_sk1"),
        Deal("Weekly"),
        Deal("KaijuOnly", "KAIJU_sk1"),
        Deal("Tourer", "TOURER_sk1"),
    };
    // MonsterPack and KaijuOnly hold the skin themselves. Bundle goes because it contains
    // MonsterPack, and MusclePack goes because it belongs to Bundle, although its own skin is
    // allowed and it stands before Bundle in the list. A single pass from front to back that
    // judged each deal as it came would keep MusclePack.
    EXPECT_EQ(Ids(list.WithoutBanned(deals)), (std::vector<std::string>{"Starter", "Weekly", "Tourer"}));

    list.BannedSkins.clear();
    EXPECT_EQ(list.WithoutBanned(deals).size(), deals.size()) << "nothing banned, nothing dropped";
}

TEST(ReviewBuildDeals, ASubDealIsDroppedWithItsBundleEvenWhenItIsCleanItself) {
    BBConfig list;
    list.BannedSkins = {"KAIJU_sk1"};
    const std::vector<std::shared_ptr<SpecialDealData>> deals = {
        Deal("Bundle", "KAIJU_sk1", {"StreetPack"}),
        Deal("StreetPack", "NEON_sk1"),
        Deal("Other", "", {"Missing"}),
    };
    EXPECT_EQ(Ids(list.WithoutBanned(deals)), (std::vector<std::string>{"Other"}))
        << "a sub-deal id that names no deal is no reason to drop";
}

class ReviewBuild : public testsupport::RewardsWorld {
protected:
    // Sets both flags together, because the review build needs the two of them.
    void Review(bool on) {
        settings->CNVersion = on;
        settings->CNVersionReview = on;
    }
};

TEST_F(ReviewBuild, TheShippedListHidesItsSkinsSmokesAndPlatesOnlyInTheReviewBuild) {
    const BBConfig& shipped = BBConfig::Instance();
    // The lists must have entries before front() is called on them further down, as front() on an
    // empty vector is undefined.
    ASSERT_FALSE(shipped.BannedSkins.empty());
    ASSERT_FALSE(shipped.BannedSmokes.empty());
    ASSERT_FALSE(shipped.BannedPlates.empty());
    const std::string skin = shipped.BannedSkins.front();
    const std::string smoke = shipped.BannedSmokes.front();
    ASSERT_TRUE(settings->GetSkin(skin)) << "the list names skins the game sells";
    ASSERT_TRUE(settings->GetSmoke(smoke));
    // Counted while nothing is hidden yet, to be compared with the count in the review build.
    const size_t allSkins = settings->Skins().size();

    settings->CNVersionReview = true;
    EXPECT_TRUE(settings->GetSkin(skin)) << "the review flag alone is not the review build";
    Review(true);
    EXPECT_FALSE(settings->GetSkin(skin));
    EXPECT_FALSE(settings->GetSmoke(smoke));
    // The subtraction holds only if each banned skin is present in the settings and is listed
    // once, so a stale or doubled entry in the shipped list fails here too.
    EXPECT_EQ(settings->Skins().size(), allSkins - shipped.BannedSkins.size());
    const auto skins = settings->Skins();
    EXPECT_TRUE(std::is_sorted(skins.begin(), skins.end(), [this](const auto& a, const auto& b) {
        // Gives a row's position in the full, unfiltered list; if these positions rise, the filter
        // has removed rows without moving the others.
        auto at = [this](const auto& row) {
            return std::find(settings->skins.begin(), settings->skins.end(), row) - settings->skins.begin();
        };
        return at(a) < at(b);
    })) << "the rest keep their order";

    // Tests the hook itself before it is called, so that an unset one fails here and not in the
    // call below.
    ASSERT_TRUE(ui::widgetlinks::IsBannedPlate);
    EXPECT_TRUE(ui::widgetlinks::IsBannedPlate(shipped.BannedPlates.front()));
    EXPECT_FALSE(ui::widgetlinks::IsBannedPlate(settings->DefaultPlates.front()));
}

TEST_F(ReviewBuild, ThePreparedDealsOfTheReviewBuildLeaveOutBundlesWithABannedSkin) {
    const std::string banned = BBConfig::Instance().BannedSkins.front();
    auto asset = [](std::shared_ptr<SpecialDealData> deal) {
        return engine::Asset<SpecialDealData>("settings/deals/" + deal->id, deal);
    };
    settings->specialDeals = {asset(Deal("Starter")), asset(Deal("Bundle", "", {"Monster"})),
                              asset(Deal("Monster", banned))};
    EXPECT_EQ(Ids(settings->SpecialDeals()), (std::vector<std::string>{"Starter", "Bundle", "Monster"}))
        << "the global edition shows every deal";

    // The flags are set on a clone, which leaves the settings checked above as they were. Monster
    // holds the banned skin and Bundle contains Monster, so Starter alone remains.
    auto review = core::CloneSettings(*settings);
    review->CNVersion = review->CNVersionReview = true;
    EXPECT_EQ(Ids(review->SpecialDeals()), (std::vector<std::string>{"Starter"}));
}

TEST_F(ReviewBuild, ArchivedChallengesStayOnlyForPlayersStillRunningOne) {
    auto kind = [](std::string name, bool archived) {
        auto config = std::make_shared<ChallengeConfig>();
        config->Name = std::move(name);
        config->Archived = archived;
        return config;
    };
    // The null entry stands for an empty reference in the settings. The names helper reads each
    // returned config without a check, so the filter has to leave nulls out.
    settings->Challenges = {kind("Sprint", false), kind("OldDuel", true), nullptr, kind("Team", false),
                            kind("OldTeam", true)};
    auto names = [this] {
        std::vector<std::string> offered;
        for (const auto& config : settings->NonArchivedChallenges())
            offered.push_back(config->Name);
        return offered;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Sprint", "Team"}));

    // Running OldTeam brings back that one archived kind; OldDuel, archived as well, stays hidden.
    auto running = std::make_shared<ChallengeData>();
    running->Name = "OldTeam";
    player->CurrentChallenge = {running};
    EXPECT_EQ(names(), (std::vector<std::string>{"Sprint", "Team", "OldTeam"})) << "in the order of the settings";

    // Without a profile there is no running challenge to look up, and the list must fall back to
    // the kinds that are not archived.
    Game::gamePlayer.reset();
    EXPECT_EQ(names(), (std::vector<std::string>{"Sprint", "Team"})) << "no profile, no archived kinds";
}

} // namespace
