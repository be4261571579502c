/*
 * Checks how the rewards of a chest opening are handed to a player, by calling the static steps of
 * PopupRevealCard directly on hand-built objects. The crediting tests follow one pattern: fill the
 * player's Opening fields with pending rewards, credit one item, then read the balance, the
 * Summary fields and what is still pending. The other two tests cover the surplus calculation that
 * crediting a card relies on and the regrouping of a choice chest's items into pairs.
 */
#include "meta/PopupRevealCard.h"

#include "model/Card.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using schema::MetaGame;

/// One car row (every car reads it) of the common rarity, three levels, 10 cards to prepare; level k takes
/// 10 x k cards; a card a car cannot use is worth 5 coins.
std::shared_ptr<MetaGame> SmallTable() {
    auto table = std::make_shared<MetaGame>();
    auto row = std::make_shared<MetaGame::Cards::Card>();
    row->Rarity = MetaGame::Tier1;
    row->Levels = 3;
    row->UnlockCount = 10;
    table->_Cards->_Card = {row};
    // The same upgrade costs are given to four rarities, although the one row uses Tier1.
    for (int rarity = 0; rarity < 4; ++rarity) {
        auto upgrades = std::make_shared<MetaGame::Upgrading>();
        // The list is indexed by level, so entry 0 is a filler. The last entry is not spent in
        // these tests: with three levels, a car at level 3 is already at the top.
        upgrades->_Count = {0, 10, 20, 30};
        table->_Upgrading.push_back(upgrades);
    }
    // One coin value per rarity. They differ, so reading the wrong entry would show in the coins:
    // 7 surplus Tier1 cards give 7 x 5 = 35, the next entry would give 70.
    table->_OverflowConversion = {5, 10, 20, 40};
    return table;
}

std::shared_ptr<Card> Cards(MetaGame::ECard car, int64_t count, int32_t level = 1) {
    auto card = std::make_shared<Card>();
    card->type = car;
    card->count = count;
    card->level = level;
    return card;
}

std::shared_ptr<Card> Packet(int64_t coins, int64_t gems) {
    auto packet = std::make_shared<Card>();
    packet->SC = coins;
    packet->HC = gems;
    return packet;
}

// The surplus is the new cards minus what the car can still take. With 4 in hand at level 1 that
// is 6 + 20 = 26, so 30 new cards leave 4 and exactly 26 leave none. While collecting it is 7 + 10
// + 20 = 37, so 40 leave 3. A car in neither list reports 0 however many cards come.
TEST(RevealCredit, CardsPastWhatTheCarCanStillUseTurnIntoCoins) {
    const std::shared_ptr<MetaGame> table = SmallTable();
    const struct {
        const char* held;
        std::shared_ptr<Card> owned, collecting;
        int64_t newCards;
        int expectedSurplus;
    } cases[] = {
        // Level 1 of 3 with 4 in hand: 10 - 4 for level 1, 20 for level 2.
        {"owned two levels below the top", Cards(MetaGame::ROOKIE, 4, 1), nullptr, 30, 4},
        {"owned, all still usable", Cards(MetaGame::ROOKIE, 4, 1), nullptr, 26, 0},
        {"owned at the top level", Cards(MetaGame::ROOKIE, 0, 3), nullptr, 7, 7},
        // Collecting with 3 in hand: 10 - 3 to prepare, then 10 and 20 for levels 1 and 2.
        {"collecting", nullptr, Cards(MetaGame::ROOKIE, 3, 1), 40, 3},
        {"neither owned nor collecting", nullptr, nullptr, 500, 0},
    };
    for (const auto& entry : cases) {
        // A fresh player per case keeps an earlier case's car out of the lists; a null entry means
        // the car is absent from that list.
        GamePlayer player;
        if (entry.owned) player.OwnedCards.push_back(entry.owned);
        if (entry.collecting) player.InCollectionCards.push_back(entry.collecting);
        EXPECT_EQ(PopupRevealCard::OverflowCardReward(player, *table, MetaGame::ROOKIE, entry.newCards),
                  entry.expectedSurplus)
            << entry.held;
    }
}

TEST(RevealCredit, ACreditedCardMovesFromPendingToTheGarageAndTheSummaryWithItsSurplusAsCoins) {
    const std::shared_ptr<MetaGame> table = SmallTable();
    GamePlayer player;
    player.OwnedCards.push_back(Cards(MetaGame::ROOKIE, 0, 3));
    player.SoftCurrency = 100;
    // Two openings left the same item pending: crediting one keeps the other.
    const std::shared_ptr<Card> shown = Cards(MetaGame::ROOKIE, 7);
    // Both entries have the same car and count, so the pointer is all that tells them apart. The
    // local pointer also keeps the credited card alive once its entry has been removed.
    player.OpeningCards = {shown, Cards(MetaGame::ROOKIE, 7)};

    const PopupRevealCard::CardCredit credit = PopupRevealCard::CreditCard(player, *table, *shown);
    EXPECT_EQ(credit.surplus, 7) << "a car at its top level takes no card";
    EXPECT_EQ(credit.coins, 35);
    EXPECT_EQ(player.SoftCurrency, 135);
    EXPECT_EQ(player.SummarySC, 35);
    ASSERT_EQ(player.OpeningCards.size(), 1u);
    EXPECT_NE(player.OpeningCards[0], shown) << "the shown entry left, the other grant's stays";
    EXPECT_EQ(player.OpeningCards[0]->count, 7);
    ASSERT_EQ(player.SummaryCards.size(), 1u);
    // The summary still receives an entry when no card is left over for the car; its count of 0 is
    // what marks it.
    EXPECT_EQ(player.SummaryCards[0]->count, 0) << "the summary gives the fully converted car no tile";
    EXPECT_EQ(player.OwnedCards[0]->count, 0);
}

TEST(RevealCredit, APacketMovesExactlyItsOwnAmountWhileAnEarlierGrantIsStillPending) {
    GamePlayer player;
    player.SoftCurrency = 10;
    player.HardCurrency = 2;
    player.OpeningSC = 150;
    player.OpeningHC = 9;
    // Each packet carries one currency, so the totals below also show that crediting coins leaves
    // the gems alone and the reverse: 150 - 100 leaves 50 pending coins, 9 - 4 leaves 5 gems.
    PopupRevealCard::CreditPacket(player, *Packet(100, 0));
    PopupRevealCard::CreditPacket(player, *Packet(0, 4));
    EXPECT_EQ(player.SoftCurrency, 110);
    EXPECT_EQ(player.SummarySC, 100);
    EXPECT_EQ(player.OpeningSC, 50) << "the earlier grant's coins wait for their own packet";
    EXPECT_EQ(player.HardCurrency, 6);
    EXPECT_EQ(player.SummaryHC, 4);
    EXPECT_EQ(player.OpeningHC, 5);
}

TEST(RevealCredit, AChoiceChestPairsItsCardsBehindThePacketsAndAnOddCardIsNotOffered) {
    std::vector<std::shared_ptr<Card>> items = {
        Packet(50, 0),          Cards(MetaGame::ROOKIE, 2), Cards(MetaGame::BISON, 3),
        Packet(0, 4),           Cards(MetaGame::FURY, 1),   Cards(MetaGame::TAXI, 5),
        Cards(MetaGame::KOI, 6)};
    // The list is rewritten in place. Seven items become four: the two packets in their old order,
    // then two pairs built from neighbouring cards, with the fifth card dropped.
    PopupRevealCard::ProcessChoiceChest(items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->SC, 50);
    EXPECT_EQ(items[1]->HC, 4);
    const auto first = std::dynamic_pointer_cast<ChoiceCard>(items[2]);
    const auto second = std::dynamic_pointer_cast<ChoiceCard>(items[3]);
    ASSERT_TRUE(first && second);
    // Sorting the two cars lets either one stand on either side, while still fixing which cars
    // share a pair.
    auto cars = [](const ChoiceCard& pair) { return std::minmax(pair.choices[0]->type, pair.choices[1]->type); };
    EXPECT_EQ(cars(*first), std::minmax(MetaGame::ROOKIE, MetaGame::BISON));
    EXPECT_EQ(cars(*second), std::minmax(MetaGame::FURY, MetaGame::TAXI));

    // With a single card there is no pair to drop it from, so it is kept and both choices hold the
    // same pointer.
    std::vector<std::shared_ptr<Card>> single = {Cards(MetaGame::KOI, 6)};
    PopupRevealCard::ProcessChoiceChest(single);
    ASSERT_EQ(single.size(), 1u);
    const auto lone = std::dynamic_pointer_cast<ChoiceCard>(single[0]);
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->choices[0], lone->choices[1]) << "one card is offered on both sides";
}

TEST(RevealCredit, APartLeavesThePendingOpeningOnceEvenWithAnEqualPartBesideIt) {
    GamePlayer player;
    auto part = std::make_shared<PartInstance>();
    part->DefID = "TURBO01";
    auto twin = std::make_shared<PartInstance>();
    twin->DefID = "TURBO01";
    // The equal part stands first on purpose: a removal that matched by DefID would take the twin
    // and leave the wrong pointer behind.
    player.OpeningParts = {twin, part};
    PopupRevealCard::CreditPart(player, part);
    ASSERT_EQ(player.OpeningParts.size(), 1u);
    EXPECT_EQ(player.OpeningParts[0], twin);
    EXPECT_EQ(player.Parts.size(), 1u);
    EXPECT_EQ(player.SummaryParts.size(), 1u);
}

} // namespace
