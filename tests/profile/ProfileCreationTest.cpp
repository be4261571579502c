/*
 * Covers a profile's beginning and its upkeep. CreateNew is checked for the car, currencies,
 * chests and tutorial rewards it hands out, and ConsistencyCheck for migrating old versions,
 * dropping content the game no longer has and pulling values back into range. Most tests run on
 * the small fixture table; the last two load the shipped data and therefore check relations to
 * that table instead of fixed amounts. Stamped versions tie the two halves together: they tell
 * ConsistencyCheck which migrations a profile still needs.
 */
#include "ProfileWorld.h"
#include "support/ExpectedErrors.h"

#include "engine/math/Random.h"
#include "model/Card.h"
#include "model/ChallengeData.h"
#include "model/Chest.h"
#include "model/RaceCollection.h"

#include <algorithm>

namespace {

using testsupport::ExpectedErrors;
using testsupport::ProfileWorld;
using NewProfile = ProfileWorld;
using ProfileRepairs = ProfileWorld;

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Adds the refill time to the chest's start and subtracts the current time. A chest started
// exactly one refill ago gives 0, one started just now gives the full time. The start must hold a
// valid date, as the result of FromBinary is dereferenced unchecked.
double SecondsUntilReady(const Chest& chest, double refreshSeconds) {
    const engine::Date since = *engine::Date::FromBinary(chest.openingSince);
    return (since.AddSeconds(refreshSeconds) - Game::CorrectedNow()).TotalSeconds();
}

TEST_F(NewProfile, StartsWithOneCarTheDefaultNameAndPlateAndTheTutorialsRewardsWaiting) {
    const std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
    ASSERT_EQ(player->OwnedCards.size(), 1u);
    EXPECT_EQ(player->OwnedCards[0]->type, Game::settings().StartingCar);
    EXPECT_EQ(player->OwnedCards[0]->level, 1);
    EXPECT_EQ(player->OwnedCards[0]->count, 1);
    EXPECT_EQ(player->OwnedCards[0]->lastUse, Game::CorrectedNow().ToBinary())
        << "the tutorial drove it, so car selection does not mark it as never driven";
    EXPECT_TRUE(player->OwnedCards[0]->seen) << "nor does the garage tag it as new";
    EXPECT_EQ(player->Name, "Driver");
    EXPECT_EQ(player->Plate, "00_Default");
    EXPECT_TRUE(Has(player->UnlockedPlates, "03_DefaultBlack"));
    EXPECT_TRUE(Has(player->Skins, "SAFARI_sk1"));

    EXPECT_EQ(player->Race(), 1) << "the tutorial was the first race";
    // The tutorial's reward is kept as a won race that has not been collected, so the player picks
    // it up like the reward of any later win.
    ASSERT_TRUE(player->RaceCollection);
    EXPECT_EQ(player->RaceCollection->state, RaceCollection::Won);
    EXPECT_EQ(player->RaceCollection->SC, 120);
    EXPECT_EQ(player->RaceCollection->Trophies, 30);
    EXPECT_EQ(player->ChestBars, 1) << "the next win earns a chest";

    // With both versions stamped as current, the migrations for older profiles have nothing to do
    // on a new one.
    EXPECT_EQ(player->ProcessedVersion, GamePlayer::Version);
    EXPECT_EQ(player->LastAppVersion, GamePlayer::AppVersion());
    EXPECT_EQ(player->HighestNow, GamePlayer::NeverSeen);
    // Creation is stamped with the plain device time, while the car's last use above is compared
    // with the corrected time.
    EXPECT_EQ(player->ProfileCreation, engine::Date::Now().ToBinary());
}

TEST_F(NewProfile, HasAFreeChestReadyAndASecondAQuarterOfItsTimeAway) {
    const std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
    const double refresh = GameData().RefreshSeconds[schema::MetaGame::Free];
    ASSERT_EQ(player->FreeChests.size(), 2u);
    EXPECT_EQ(player->FreeChests[0]->slot, 0);
    EXPECT_DOUBLE_EQ(SecondsUntilReady(*player->FreeChests[0], refresh), 0.0);
    EXPECT_EQ(player->FreeChests[1]->slot, 1);
    // Its start lies three quarters of the refill time in the past, which leaves one quarter to
    // wait.
    EXPECT_DOUBLE_EQ(SecondsUntilReady(*player->FreeChests[1], refresh), refresh / 4);
    ASSERT_TRUE(player->CollectibleChest);
    EXPECT_EQ(player->CollectibleChest->type, schema::MetaGame::Collectible);
    EXPECT_TRUE(player->CollectibleChest->owned);
}

TEST_F(NewProfile, StartsWithBetweenOnceAndTwiceTheStartingCurrencies) {
    int64_t fewestGems = INT64_MAX, mostGems = 0;
    // Seeding from 1 to 200 gives many different draws and yet the same ones on every run, so a
    // failure can be repeated.
    for (int seed = 1; seed <= 200; ++seed) {
        engine::Random::Seed(int32_t(seed));
        const std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
        fewestGems = std::min(fewestGems, player->HardCurrency);
        mostGems = std::max(mostGems, player->HardCurrency);
        EXPECT_GE(player->SoftCurrency, 1000);
        EXPECT_LE(player->SoftCurrency, 1999);
    }
    EXPECT_GE(fewestGems, 50);
    // The double itself is excluded: a base of 50 gives 50 to 99 gems, and a base of 1000 gives
    // 1000 to 1999 coins.
    EXPECT_LE(mostGems, 99);
    // Without this check a constant amount would satisfy the bounds above.
    EXPECT_GT(mostGems - fewestGems, 25) << "the draw spreads";
}

TEST_F(ProfileRepairs, TrophiesOfProfilesBeforeTheNewLeagueLadderAreMovedToTheNewBorders) {
    // Each old league is shifted by its own amount, and the pairs sit on both sides of a border:
    // 29 gains 20 but 30 gains 90, and 3999 gains 2200 but 4000 gains 2300. From 4000 on the shift
    // stays the same for 5000, and a negative count is treated like the lowest league, -5 + 20 =
    // 15.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 20},      {29, 49},     {30, 120},    {100, 230},
                                                            {3999, 6199}, {4000, 6300}, {5000, 7300}, {-5, 15}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        GamePlayer old;
        old.ProcessedVersion = "0.71";
        old.Trophies = before;
        // The conversion logs through the error channel, so the collector has to be in place
        // before the check runs. A new one per case keeps an earlier message from satisfying a
        // later one.
        ExpectedErrors conversionIsLogged;
        old.ConsistencyCheck();
        EXPECT_EQ(old.Trophies, after);
        EXPECT_TRUE(conversionIsLogged.Contains("Converting trophies"));
    }
}

TEST_F(ProfileRepairs, AnOldProfileIsMigratedOnceAndTheNextLoadChangesNothing) {
    GamePlayer old;
    old.ProcessedVersion = "0.60";
    old.LastAppVersion = "1.2.10(10)";
    old.Trophies = 100;
    old.Skins = {"HORNET_sk2"};
    old.Smokes = {"BlueSmoke"};
    old.ActionCounter = 5;
    // Written straight into the store, so the old profile goes through LoadOrCreate as it would at
    // a start of the game.
    Store().SetString("GamePlayer", old.ToJson());
    // Declared outside the block so that the collector covers the load alone; the second check
    // further down is not expected to convert anything.
    std::shared_ptr<GamePlayer> loaded;
    {
        ExpectedErrors conversionIsLogged;
        loaded = GamePlayer::LoadOrCreate("");
    }
    EXPECT_EQ(loaded->Trophies, 230);
    for (const char* skin : {"HORNET_sk2", "ROOKIE_sk1", "SEVEN_sk1", "SAFARI_sk1"})
        EXPECT_TRUE(Has(loaded->Skins, skin)) << skin;
    // Customs the player owned before the seen marks existed are marked, so they do not turn up as
    // new after the update.
    EXPECT_TRUE(Has(loaded->SeenCustoms, "HORNET_sk2"));
    EXPECT_TRUE(Has(loaded->SeenCustoms, "BlueSmoke"));
    EXPECT_EQ(loaded->ProcessedVersion, GamePlayer::Version);
    EXPECT_EQ(loaded->LastAppVersion, GamePlayer::AppVersion());

    // Running the repair again on a repaired profile must give identical JSON. A migration that
    // ignored the stamped version would, for example, raise the 230 trophies once more.
    const std::string migrated = loaded->ToJson();
    loaded->ConsistencyCheck();
    EXPECT_EQ(loaded->ToJson(), migrated);
}

TEST_F(ProfileRepairs, TheSevenSkinGoesToProfilesUpToItsReleaseAndSeenMarksToThoseBeforeTheirs) {
    struct Case {
        std::string lastApp;
        std::vector<std::string> skinsBefore, skinsAfter;
        bool marksSeen;
    };
    // SAFARI_sk1 is added in every row. At 1.2.27 the player also gets SEVEN_sk1, or SEVEN_sk2
    // when the first is already owned. 1.2.30 is past that gift but still gets the seen marks, and
    // 1.2.52 is past both. The expected lists also fix the order in which skins are appended.
    const std::vector<Case> cases = {
        {"", {"KOI_sk1"}, {"KOI_sk1", "SAFARI_sk1"}, false},
        {"1.2.27(27)", {"KOI_sk1"}, {"KOI_sk1", "SEVEN_sk1", "SAFARI_sk1"}, true},
        {"1.2.27(27)", {"SEVEN_sk1"}, {"SEVEN_sk1", "SEVEN_sk2", "SAFARI_sk1"}, true},
        {"1.2.30(30)", {"KOI_sk1"}, {"KOI_sk1", "SAFARI_sk1"}, true},
        {"1.2.52(52)", {"KOI_sk1"}, {"KOI_sk1", "SAFARI_sk1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastApp + " " + c.skinsBefore[0]);
        GamePlayer player;
        player.ProcessedVersion = "0.76";
        player.LastAppVersion = c.lastApp;
        player.Skins = c.skinsBefore;
        player.ConsistencyCheck();
        EXPECT_EQ(player.Skins, c.skinsAfter);
        // Looks for either of the two skins a row can start with, so one check fits all rows.
        EXPECT_EQ(Has(player.SeenCustoms, "KOI_sk1") || Has(player.SeenCustoms, "SEVEN_sk1"), c.marksSeen);
    }
}

TEST_F(ProfileRepairs, WhatTheGameNoLongerHasIsRemovedOrReplaced) {
    GamePlayer player;
    player.Plate = "99_Retired";
    player.UnlockedPlates = {"21_Flames", "99_Retired"};
    player.ToUnlockPlates = {"99_Retired", "21_Flames"};
    // One valid type, one above the range and one below it; the negative value would slip past a
    // check of the upper bound alone.
    for (int type : {int(schema::MetaGame::Gold), 77, -1}) {
        auto chest = std::make_shared<Chest>();
        chest->type = schema::MetaGame::EChest(type);
        player.NormalChests.push_back(chest);
    }
    // 46 stands for a car the game does not have. The same card objects go into both lists, and
    // each list has to be cleaned by itself.
    for (int car : {int(schema::MetaGame::KOI), 46}) {
        auto card = std::make_shared<Card>();
        card->type = schema::MetaGame::ECard(car);
        player.OwnedCards.push_back(card);
        player.InCollectionCards.push_back(card);
    }
    player.ConsistencyCheck();
    EXPECT_EQ(player.Plate, "00_Default");
    // Besides losing the retired plate, the list gains the two default plates behind what the
    // player already had, so the plate chosen as replacement is also an unlocked one.
    EXPECT_EQ(player.UnlockedPlates, (std::vector<std::string>{"21_Flames", "00_Default", "03_DefaultBlack"}));
    EXPECT_EQ(player.ToUnlockPlates, (std::vector<std::string>{"21_Flames"}));
    ASSERT_EQ(player.NormalChests.size(), 1u);
    EXPECT_EQ(player.NormalChests[0]->type, schema::MetaGame::Gold);
    ASSERT_EQ(player.OwnedCards.size(), 1u);
    EXPECT_EQ(player.InCollectionCards.size(), 1u);
}

TEST_F(ProfileRepairs, OneChallengeOfARemovedKindDropsEveryJoinedChallenge) {
    GamePlayer player;
    // A single unknown kind costs the player the whole list, not just its own entry.
    for (const char* kind : {"3vs3style", "WeekendCup"}) {
        auto challenge = std::make_shared<ChallengeData>();
        challenge->Name = kind;
        player.CurrentChallenge.push_back(challenge);
    }
    player.ConsistencyCheck();
    EXPECT_TRUE(player.CurrentChallenge.empty());
    auto known = std::make_shared<ChallengeData>();
    known->Name = "2vs2withfriends";
    player.CurrentChallenge.push_back(known);
    // The same check leaves a list of known kinds alone, which shows that the list was emptied for
    // its content and not on every run.
    player.ConsistencyCheck();
    EXPECT_EQ(player.CurrentChallenge.size(), 1u);
}

TEST_F(ProfileRepairs, TheRaceOfTheCurrentLeagueStaysOnItsLadder) {
    // Leagues start at 0, 100 and 300 trophies with 5, 8 and 8 races.
    struct Case {
        int32_t trophies, race, repaired;
    };
    // The trophies pick the league and thereby the highest race, which is one less than the number
    // of races because counting starts at 0. In the first league 7 becomes 4 and -2 becomes 0; at
    // 150 trophies, in the second league, 7 is the last valid race and 9 is pulled back to it.
    for (const Case& c : std::vector<Case>{{0, 7, 4}, {0, -2, 0}, {0, 3, 3}, {150, 7, 7}, {150, 9, 7}}) {
        SCOPED_TRACE(c.trophies * 100 + c.race);
        GamePlayer player;
        player.Trophies = c.trophies;
        player.SetRace(c.race);
        player.ConsistencyCheck();
        EXPECT_EQ(player.Race(), c.repaired);
    }
}

TEST_F(ProfileRepairs, EmptyFreeChestsRefillOneAfterAnother) {
    const double refresh = GameData().RefreshSeconds[schema::MetaGame::Free];
    const std::shared_ptr<GamePlayer> player = Live(std::make_shared<GamePlayer>());
    player->FillInEmptyChests();
    ASSERT_EQ(player->FreeChests.size(), 2u);
    // Refilled chests take slots 1 and 2 here, whereas CreateNew hands out slots 0 and 1.
    EXPECT_EQ(player->FreeChests[0]->slot, 1);
    EXPECT_DOUBLE_EQ(SecondsUntilReady(*player->FreeChests[0], refresh), refresh) << "starts refilling now";
    EXPECT_EQ(player->FreeChests[1]->slot, 2);
    EXPECT_DOUBLE_EQ(SecondsUntilReady(*player->FreeChests[1], refresh), 2 * refresh) << "after the first";

    // The remaining chest is ready after two refill times. The new one queues behind it and not
    // from now, so it needs three.
    player->FreeChests.erase(player->FreeChests.begin());
    player->FillInEmptyChests();
    EXPECT_DOUBLE_EQ(SecondsUntilReady(*player->FreeChests[1], refresh), 3 * refresh);
}

} // namespace

#include "model/LeagueProgress.h"

namespace {

using ShippedNewProfile = testsupport::ProfileWorld;

TEST_F(ShippedNewProfile, ANewPlayerOfTheShippedDataHasAWholeCarAndAFreeChestReady) {
    engine::Assets& assets = *world.Get<engine::Assets>();
    const std::shared_ptr<schema::MetaGame> table = schema::MetaGame::LoadServerOrDefaultValues(assets, {});
    Game::metaGame = table;
    const std::shared_ptr<LeagueProgress> ladder = assets.Load<LeagueProgress>(LeagueProgress::ResourceName);
    // gameData is a static extract of the table and the ladder and does not follow Game::metaGame,
    // so it has to be rebuilt after the table is exchanged and before CreateNew reads it.
    GamePlayer::gameData = ProfileGameData::From(*Game::metaGame, ladder.get());
    const schema::MetaGame::Progress& progress = *table->_Progress;
    const std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();

    EXPECT_GE(player->HardCurrency, progress.StartingHC);
    // The lower limit of 1 keeps the strict comparison satisfiable if the table grants no starting
    // gems: 0 < 0 would fail, 0 < 1 holds.
    EXPECT_LT(player->HardCurrency, std::max<int64_t>(2 * progress.StartingHC, 1));
    EXPECT_EQ(player->RaceCollection->Trophies, progress._TrophyGain[0]);
    EXPECT_EQ(player->ChestBars, progress._WinsPerChest[0] - 1);
    ASSERT_EQ(player->OwnedCards.size(), 1u);
    EXPECT_GT(player->OwnedCards[0]->durability, 0) << "the first car starts repaired";
    const double refresh = GamePlayer::gameData.RefreshSeconds[schema::MetaGame::Free];
    EXPECT_GT(refresh, 0);
    EXPECT_DOUBLE_EQ(SecondsUntilReady(*player->FreeChests[0], refresh), 0.0);
    EXPECT_GT(SecondsUntilReady(*player->FreeChests[1], refresh), 0.0);
    ASSERT_EQ(GamePlayer::gameData.RacesPerLeague.size(), size_t(schema::MetaGame::LeagueCount));
    // A new profile already stands at race 1, counted from 0, so the first league needs at least
    // two races or the repair would move the player back.
    EXPECT_GE(GamePlayer::gameData.RacesPerLeague[0], 2);
}

} // namespace

#include "profile/LowImportantData.h"
#include "profile/ProfileCardOwner.h"

namespace {

using CardsOfTheProfile = testsupport::ProfileWorld;

TEST_F(CardsOfTheProfile, AnUpgradeTakesTheProfilesCoinsCountsThemAndCountsAnEconomyChange) {
    engine::Assets& assets = *world.Get<engine::Assets>();
    const std::shared_ptr<schema::MetaGame> table = schema::MetaGame::LoadServerOrDefaultValues(assets, {});
    Game::metaGame = table;
    // The upgrade adds its cost to these statistics, so they must exist before Upgrade is called.
    Game::lowImportantData = std::make_shared<LowImportantData>();
    const std::shared_ptr<GamePlayer> player = Live(GamePlayer::CreateNew());
    const std::shared_ptr<Card> car = player->OwnedCards.at(0);
    const schema::MetaGame::Upgrading& costs = table->GetUpgrading(table->_Cards->GetCardSafe(car->type).Rarity);
    // Gives the car exactly the cards the upgrade needs and 5 coins more than it costs, so the 5
    // left over prove that the price was taken once and in full.
    car->count = costs.GetCount(car->level);
    player->SoftCurrency = costs.GetCost(car->level) + 5;
    // Card::Upgrade works through this owner and not on the profile directly; the owner passes the
    // payment, the statistics and the action count on.
    ProfileCardOwner owner(player);

    EXPECT_EQ(car->Upgrade(true, *table, owner), Card::SUCCESS);
    EXPECT_EQ(player->SoftCurrency, 5);
    // Asks for the cost of level 1 by number, because the car is at level 2 by now and car->level
    // would give the price of the next upgrade.
    EXPECT_EQ(Game::lowImportantData->TotalCoinsOnUpgrade, costs.GetCost(1));
    EXPECT_EQ(player->ActionCounter, 1);
    EXPECT_EQ(car->level, 2);
    EXPECT_EQ(owner.OwnedOrCollectingOrNewCard(car->type), car);
    EXPECT_FALSE(owner.OwnsCar(schema::MetaGame::CYBER));
}

} // namespace
