/*
 * Opens chests against a small fixture table, and in one test the shipped one, and checks what
 * they yield and what the profile keeps of it. A draw is fixed by the account id and the number of
 * chests opened so far, not by the shared random generator, so tests pick a draw by setting
 * CloudKitID and NumChestOpen. Owned supplies a chest outside the slots, while SlotChest supplies
 * one in the player's row. CardTotal and Texts reduce the returned items to something comparable.
 * Many tests edit the table first and then open.
 */
#include "RulesWorld.h"

#include "../support/ExpectedErrors.h"

#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "model/Card.h"
#include "model/PartDefinition.h"
#include "model/PartInstance.h"
#include "model/PartsConfig.h"
#include "ui/MPBehaviour.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using schema::MetaGame;

namespace {

class ChestOpening : public testsupport::RulesWorld {
protected:
    // The remote extras are static and would outlive the test, adding commons to the chests of the
    // next one.
    void TearDown() override {
        Game::CommonCardsDiffs.clear();
        RulesWorld::TearDown();
    }

    // The chest is in none of the player's lists. That is enough for opening it, and it leaves the
    // slots untouched.
    std::shared_ptr<Chest> Owned(MetaGame::EChest type) {
        auto chest = std::make_shared<Chest>();
        chest->type = type;
        chest->owned = true;
        return chest;
    }

    // Coin and gem packets come in the same list as cards, marked by a non-zero SC or HC, and are
    // left out. A packet of 13 coins, one of 2 gems and cards of 1, 4 and 5 give 10.
    static int64_t CardTotal(const std::vector<std::shared_ptr<Card>>& items) {
        int64_t total = 0;
        for (const std::shared_ptr<Card>& item : items)
            if (item->SC == 0 && item->HC == 0) total += item->count;
        return total;
    }

    // The texts hold kind, level and count, so comparing two lists compares the contents and their
    // order, where comparing the pointers would always differ.
    static std::vector<std::string> Texts(const std::vector<std::shared_ptr<Card>>& items) {
        std::vector<std::string> texts;
        for (const std::shared_ptr<Card>& item : items)
            texts.push_back(item->ToString());
        return texts;
    }

    // Both pointers must be changed together: the test edits and reads one, the game reads the
    // other.
    void UseShippedTable() {
        table = MetaGame::LoadDefaultValues(*world.Get<engine::Assets>());
        Game::metaGame = table;
    }
};

/// Remembers, at each change notice of the profile, whether the opening was recorded and the chest gone.
class OpeningWatcher : public ui::MPBehaviour<GamePlayer> {
public:
    std::vector<std::pair<size_t, size_t>> Seen; ///< Cards of the opening, slot chests.
    // Runs when the test assigns the player and again on a change notice. The sizes are stored at
    // that moment, since the lists may change afterwards.
    void Assign(std::shared_ptr<GamePlayer> player) override {
        MPBehaviour::Assign(player);
        Seen.emplace_back(player->OpeningCards.size(), player->NormalChests.size());
    }
};

} // namespace

COMPONENT(OpeningWatcher, BASE(ui::MPBehaviour<>));

TEST_F(ChestOpening, ThePlayersNthChestHoldsTheSameItemsAndTheSharedGeneratorIsLeftAlone) {
    // The two seeds, 99 here and 12345 below, differ on purpose: equal contents then prove that
    // the shared generator has no part in the draw.
    engine::Random::Seed(99);
    const engine::RandomState::State before = engine::Random::GetState();
    const std::vector<std::string> first = Texts(Owned(MetaGame::Gold)->Open());
    EXPECT_EQ(engine::Random::GetState(), before);
    EXPECT_EQ(player->NumChestOpen, 1);
    EXPECT_NE(Texts(Owned(MetaGame::Gold)->Open()), first) << "the next chest draws anew";

    // Opening raised the counter, so it has to go back to 0 for the player's first chest to be
    // drawn again.
    player->NumChestOpen = 0;
    engine::Random::Seed(12345);
    EXPECT_EQ(Texts(Owned(MetaGame::Gold)->Open()), first) << "coins, gems and cards repeat, whatever came before";
    player->NumChestOpen = 0;
    player->CloudKitID = "player-2";
    EXPECT_NE(Texts(Owned(MetaGame::Gold)->Open()), first) << "another player draws other contents";
}

TEST_F(ChestOpening, EveryShippedChestHoldsExactlyItsCardsInEveryLeague) {
    // Any error the draw logs (fewer cards or rares than promised, a card of no count) fails this test.
    UseShippedTable();
    for (int type = 0; type < MetaGame::ChestCount; ++type) {
        const MetaGame::Chest& row = table->GetChest(MetaGame::EChest(type));
        for (int league = 0; league < MetaGame::LeagueCount; ++league) {
            // Exactly the trophies the league requires, the lowest count that places the player in
            // it.
            player->Trophies = int32_t(table->_Progress->GetTrophyReq(MetaGame::League(league)));
            player->ActiveSeason->MaxLeague = MetaGame::League(league); // Season chests draw at the season's top.
            // The opening counter keeps rising through these loops, so the six openings are six
            // different draws.
            for (int opening = 0; opening < 6; ++opening) {
                SCOPED_TRACE(testing::Message() << "chest " << type << ", league " << league + 1);
                std::shared_ptr<Chest> chest = Owned(MetaGame::EChest(type));
                std::vector<std::shared_ptr<Card>> items = chest->Open();
                const bool anyCard = CardTotal(items) > 0;
                // OpenParts runs only when no card came, because || stops at the first true side.
                ASSERT_TRUE(anyCard || !chest->OpenParts(1).empty()) << "every chest yields a card or a part";
                std::set<MetaGame::ECard> cars;
                for (const std::shared_ptr<Card>& item : items) {
                    if (item->SC > 0 || item->HC > 0) continue;
                    EXPECT_GE(item->count, 1);
                    EXPECT_LE(table->_Cards->GetCard(item->type).UnlocksAt, league);
                    cars.insert(item->type);
                }
                // A choice chest lists two offers for one pick, so its total need not equal the
                // row's count. What is compared is whether cards come at all, and that the
                // recorded offers are even in number.
                if (row.Choice > 0) {
                    EXPECT_EQ(CardTotal(items) > 0, row.GetCards(MetaGame::League(league)) > 0);
                    EXPECT_EQ(player->OpeningCards.size() % 2, 0u);
                } else {
                    EXPECT_EQ(CardTotal(items), row.GetCards(MetaGame::League(league)));
                    // The set drops repeated cars, so a car listed twice would make it smaller
                    // than the recorded list.
                    EXPECT_EQ(cars.size(), player->OpeningCards.size()) << "each car comes once";
                }
                // The checks above count the recorded cards, so the next pass must start from an
                // empty record.
                player->OpeningCards.clear();
            }
        }
    }
}

TEST_F(ChestOpening, AStreakChestMultipliesItsCardsAndCoinsButNotItsGems) {
    // Coins in [10, 20), gems in [1, 3) and 10 cards in the fixture.
    for (int opening = 0; opening < 20; ++opening) {
        std::shared_ptr<Chest> chest = Owned(MetaGame::Streak);
        // A streak of 2 means three times the contents: 10 cards become 30 and coins from 10 to 19
        // become at least 30 and less than 60. Gems stay below 3.
        chest->streak = 2;
        const std::vector<std::shared_ptr<Card>> items = chest->Open();
        EXPECT_EQ(CardTotal(items), 30);
        ASSERT_GT(items[0]->SC, 0) << "the coin packet comes first";
        EXPECT_GE(items[0]->SC, 30);
        EXPECT_LT(items[0]->SC, 60);
        ASSERT_GT(items[1]->HC, 0) << "then the gem packet";
        EXPECT_LT(items[1]->HC, 3);
    }
}

TEST_F(ChestOpening, APartsOnlyChestGivesItsCurrenciesAndRecordsTheOpening) {
    // Zero cards in every league turns this into a chest of currencies alone. The opening must
    // still be recorded and the shared generator still be left as it was.
    table->_Chest[MetaGame::PartCommon]->_Cards.assign(MetaGame::LeagueCount, 0);
    engine::Random::Seed(5);
    const engine::RandomState::State before = engine::Random::GetState();
    const std::vector<std::shared_ptr<Card>> items = Owned(MetaGame::PartCommon)->Open();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(player->OpeningSC, items[0]->SC);
    EXPECT_EQ(player->OpeningHC, items[1]->HC);
    EXPECT_TRUE(player->OpeningCards.empty());
    EXPECT_EQ(player->OpeningChest, MetaGame::PartCommon);
    EXPECT_EQ(engine::Random::GetState(), before);
}

TEST_F(ChestOpening, RemoteExtraCommonsComeOnTopAndAreTrustedUpToFifty) {
    struct Case {
        std::vector<int32_t> remote;
        int64_t cards;
    };
    // 80 is cut to 50, so ten cards become 60. An empty list and a negative number add nothing. In
    // {0, 7} the Silver chest goes by the 0, and the 7 behind it has no effect.
    for (const Case& c : {Case{{80}, 60}, Case{{}, 10}, Case{{-5}, 10}, Case{{0, 7}, 10}}) {
        Game::CommonCardsDiffs = c.remote;
        EXPECT_EQ(CardTotal(Owned(MetaGame::Silver)->Open()), c.cards);
    }
}

TEST_F(ChestOpening, ARarityWithoutAnUnlockedCarShortensTheChestAndSaysSo) {
    for (int car = 6; car < 9; ++car)
        table->_Cards->_Card[size_t(car)]->UnlocksAt = MetaGame::League5; // The epics.
    // Three of the ten cards are promised as epics, but no epic car is unlocked. The three are
    // dropped and not replaced by other rarities, which leaves 7.
    table->_Chest[MetaGame::Silver]->_Epics.assign(MetaGame::LeagueCount, 3);
    // Has to exist before the chest is opened, so that it catches the errors logged during the
    // draw.
    testsupport::ExpectedErrors errors;
    const std::vector<std::shared_ptr<Card>> items = Owned(MetaGame::Silver)->Open();
    EXPECT_EQ(CardTotal(items), 7);
    EXPECT_TRUE(errors.Contains("gave less CARDS than expected 7<10"));
    EXPECT_TRUE(errors.Contains("gave less EPICS than expected 0<3"));
}

TEST_F(ChestOpening, FewCarsOfARarityShareItsCards) {
    // Only one common car is unlocked: the chest's commons all go to it.
    for (int car = 1; car < 3; ++car)
        table->_Cards->_Card[size_t(car)]->UnlocksAt = MetaGame::League5;
    const std::vector<std::shared_ptr<Card>> items = Owned(MetaGame::Silver)->Open();
    // Stays 0 if the car never appears, which fails the check below. Plain assignment is enough,
    // since a car comes at most once per chest.
    int64_t rookies = 0;
    for (const std::shared_ptr<Card>& item : items)
        if (item->SC == 0 && item->HC == 0 && item->type == MetaGame::ROOKIE) rookies = item->count;
    EXPECT_GE(rookies, 8) << "the commons, less at most the extra rares of a ten-card chest";
    EXPECT_EQ(CardTotal(items), 10);
}

TEST_F(ChestOpening, AChoiceChestOffersItsCardsInPairsOfOneRarity) {
    table->_Chest[MetaGame::Choice]->Choice = 1;
    table->_Chest[MetaGame::Choice]->_Rares.assign(MetaGame::LeagueCount, 3);
    for (int opening = 0; opening < 30; ++opening) {
        std::vector<std::shared_ptr<Card>> items = Owned(MetaGame::Choice)->Open();
        ASSERT_GE(items.size(), 2u);
        EXPECT_GT(items[0]->SC, 0);
        EXPECT_GT(items[1]->HC, 0);
        // Coins and gems take the first two places. With them gone the offers start at index 0 and
        // pair up as 0 and 1, 2 and 3, and so on.
        items.erase(items.begin(), items.begin() + 2);
        ASSERT_EQ(items.size() % 2, 0u);
        for (size_t pair = 0; pair < items.size(); pair += 2) {
            EXPECT_EQ(items[pair]->GetCardRarity(*table), items[pair + 1]->GetCardRarity(*table));
            EXPECT_EQ(items[pair]->count, items[pair + 1]->count);
        }
        player->OpeningCards.clear();
    }
}

// The order inside Open is what counts here: contents recorded and chest removed first, notice
// afterwards. A notice sent earlier would let a save be made with the chest still there or its
// contents absent.
TEST_F(ChestOpening, TheOpeningIsRecordedBeforeTheProfileIsToldAndSaved) {
    std::shared_ptr<Chest> kept = SlotChest(MetaGame::Silver, 0);
    std::shared_ptr<Chest> opened = SlotChest(MetaGame::Gold, 1);
    SlotChest(MetaGame::Silver, 2);
    auto* watcher = world.CreateObject("Watcher")->AddComponent<OpeningWatcher>();
    watcher->Assign(player);
    // Assigning the player already recorded one entry. It is dropped so that the notices counted
    // below come from the opening alone.
    watcher->Seen.clear();
    const int64_t actions = player->ActionCounter;

    const std::vector<std::shared_ptr<Card>> items = opened->Open();
    EXPECT_TRUE(opened->rewarded);
    ASSERT_EQ(watcher->Seen.size(), 1u) << "one notice";
    // Equal to the final size, so nothing was added to the opening after the notice.
    EXPECT_EQ(watcher->Seen[0].first, player->OpeningCards.size());
    EXPECT_GT(watcher->Seen[0].first, 0u) << "the save it makes holds the contents";
    EXPECT_EQ(watcher->Seen[0].second, 2u) << "and no longer the chest";
    // The chest from slot 2 has moved down into the gap that the opened one left in slot 1.
    EXPECT_EQ(player->NormalChests[1]->slot, 1) << "the slots close up";
    EXPECT_EQ(player->ActionCounter, actions + 10);
    EXPECT_EQ(player->FreeChests.size(), size_t(GamePlayer::FreeChestCount));
    EXPECT_EQ(player->NormalChests[0], kept);
}

TEST_F(ChestOpening, AQueuedChestStartsWhenTheUnlockingOneEnds) {
    std::shared_ptr<Chest> unlocking = SlotChest(MetaGame::Gold, 0); // Eight hours.
    unlocking->opened = true;
    // One of the eight hours has passed, so seven remain and a queued chest must get a start time
    // seven hours ahead.
    unlocking->openingSince = ClockIn(-3600);
    std::shared_ptr<Chest> second = SlotChest(MetaGame::Silver, 1);
    std::shared_ptr<Chest> third = SlotChest(MetaGame::Silver, 2);

    second->Queue();
    EXPECT_TRUE(second->IsQueued());
    EXPECT_EQ(second->openingSince, ClockIn(7 * 3600));
    // Queueing the third chest takes the place of the second, whose opened flag is cleared again.
    third->Queue();
    EXPECT_TRUE(third->IsQueued());
    EXPECT_FALSE(second->opened) << "one chest waits at a time";

    // Bought open, the unlocking chest leaves the row: the queued one starts now.
    player->NormalChests.erase(player->NormalChests.begin());
    // With nothing left to wait for, the start time seven hours ahead is pulled back to now, and
    // the chest counts as unlocking instead of queued.
    player->ReQueuePacks();
    EXPECT_EQ(third->openingSince, ClockIn(0));
    EXPECT_FALSE(third->IsQueued());

    player->NormalChests.clear();
    std::shared_ptr<Chest> alone = Owned(MetaGame::Silver);
    alone->Queue();
    EXPECT_FALSE(alone->opened) << "with nothing unlocking there is no queue to join";
}

TEST_F(ChestOpening, PartsComeFromTheDrawnRarityAndTheLeaguesDefinitions) {
    player->Trophies = 1000; // League 11: every shipped part kind is handed out.
    EXPECT_TRUE(Owned(MetaGame::Silver)->OpenParts(1).empty()) << "no part chance, no part";
    EXPECT_TRUE(player->OpeningParts.empty());

    // Only the second chance is above zero, so the rarity draw can end in Tier2 alone.
    table->_Chest[MetaGame::PartRare]->_PartChances = {0, 1, 0, 0};
    const PartsConfig& config = *Game::settings().PartsConfig;
    const std::vector<std::shared_ptr<PartInstance>> parts = Owned(MetaGame::PartRare)->OpenParts(3);
    ASSERT_EQ(parts.size(), 3u);
    for (const std::shared_ptr<PartInstance>& part : parts) {
        const PartDefinition* definition = part->GetDefinition(config);
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->Rarity, MetaGame::Tier2);
    }
    // Compares pointers: the profile must hold the very parts that were returned, in the same
    // order, not copies of them.
    EXPECT_EQ(player->OpeningParts, parts);
}

// Players' chests must hold in every release what they held before: a change to the draw's order, ranges or sort
// shows up here. The fixture's table, one account, its first chests.
TEST_F(ChestOpening, TheDrawStaysPinned) {
    // Four numbers shape this chest: 40 cards in all, of which 4 rares, 1 epic and 1 legendary are
    // promised.
    MetaGame::Chest& giant = *table->_Chest[MetaGame::Giant];
    giant._Cards.assign(MetaGame::LeagueCount, 40);
    giant._Rares.assign(MetaGame::LeagueCount, 4);
    giant._Epics.assign(MetaGame::LeagueCount, 1);
    giant._Legendary.assign(MetaGame::LeagueCount, 1);
    // The account id goes into the draw, so the pinned text holds for this id only.
    player->CloudKitID = "g-pinned-account";
    std::string contents;
    // The order of the types matters: each opening raises the counter, so these are the account's
    // first, second and third draws, and swapping two of them would change their contents.
    for (MetaGame::EChest type : {MetaGame::Silver, MetaGame::Giant, MetaGame::Streak}) {
        for (const std::string& text : Texts(Owned(type)->Open()))
            contents += text + "; ";
        contents += "| ";
    }
    // Each rarity's quota is met exactly: the Giant chest's 40 cards are 31 commons, 7 rares (4 promised and 3 of
    // the extra share), an epic and a legendary.
    EXPECT_EQ(contents,
              "Card SC 13x; Card HC 2x; Card ROOKIE lvl.1 1x; Card ROAMER lvl.1 4x; Card REDGHOST lvl.1 5x; | "
              "Card SC 17x; Card HC 2x; Card ROAMER lvl.1 15x; Card REDGHOST lvl.1 16x; Card PEBBLE lvl.1 7x; "
              "Card POLLUTER lvl.1 1x; Card RUMBLER lvl.1 1x; | "
              "Card SC 19x; Card HC 1x; Card REDGHOST lvl.1 2x; Card ROOKIE lvl.1 4x; Card ROAMER lvl.1 4x; | ");
}
