/*
 * Checks what a profile does with car cards, looks and plates, and what all of it is worth in
 * gems. Cards move from an opening into the collection or onto the owned card, setters fill one
 * look assignment per car, and granted plates wait in a queue. The worth test adds up the same
 * conversions that the rate test checks one by one. Costs and rarities come from the fixture's
 * table, so the expected sums hold for that table alone.
 */
#include "RulesWorld.h"

#include "engine/reflect/Reflect.h"
#include "model/CarSkinAsignment.h"
#include "model/Card.h"
#include "ui/MPBehaviour.h"

#include <gtest/gtest.h>

using schema::MetaGame;

namespace {

class ProfileCards : public testsupport::RulesWorld {
protected:
    std::shared_ptr<Card> Cards(MetaGame::ECard car, int64_t count) {
        auto card = std::make_shared<Card>(car, *table);
        card->level = 1;
        card->count = count;
        return card;
    }
};

/// Counts the change notices of the profile it is bound to.
class ProfileNotices : public ui::MPBehaviour<GamePlayer> {
public:
    int Count = 0;
    // Runs for each notice as well as for the binding itself, which is why the test sets Count
    // back to 0 after its own Assign.
    void Assign(std::shared_ptr<GamePlayer> player) override {
        MPBehaviour::Assign(player);
        ++Count;
    }
};

} // namespace

COMPONENT(ProfileNotices, BASE(ui::MPBehaviour<>));

TEST_F(ProfileCards, ANewCarStartsCollectingAsAStoredCopyAndLaterCardsGoToTheOwnedCardFirst) {
    std::shared_ptr<Card> shown = Cards(MetaGame::PEBBLE, 3);
    // Two items of the same car wait in the opening, and the first is the very object credited
    // below. AddCard must take out that one alone and not everything of its car.
    player->OpeningCards = {shown, Cards(MetaGame::PEBBLE, 5)};
    std::shared_ptr<Card> collecting = player->AddCard(*shown);
    EXPECT_NE(collecting, shown) << "the profile keeps its own copy";
    ASSERT_EQ(player->InCollectionCards.size(), 1u);
    EXPECT_EQ(player->InCollectionCards[0], collecting);
    EXPECT_EQ(player->OpeningCards.size(), 1u) << "only the credited item leaves the opening";

    // The second batch joins the card already being collected, 3 + 2 = 5, and AddCard returns that
    // stored card.
    EXPECT_EQ(player->AddCard(*Cards(MetaGame::PEBBLE, 2)), collecting);
    EXPECT_EQ(collecting->count, 5);
    EXPECT_EQ(player->GetOwnedOrCollectingOrNewCard(MetaGame::PEBBLE), collecting);

    // From here on the car is both owned and in collection. The next 4 cards raise the owned card
    // from 1 to 5, while the other keeps its 5.
    std::shared_ptr<Card> owned = Cards(MetaGame::PEBBLE, 1);
    player->OwnedCards.push_back(owned);
    EXPECT_EQ(player->AddCard(*Cards(MetaGame::PEBBLE, 4)), owned);
    EXPECT_EQ(owned->count, 5);
    EXPECT_EQ(collecting->count, 5) << "a car both owned and collected credits the owned card only";
    EXPECT_TRUE(GamePlayer::HasCard(MetaGame::PEBBLE));
    EXPECT_FALSE(GamePlayer::HasCard(MetaGame::HORNET));
    // For a car the profile does not hold, the lookup still gives a usable card with count 0, so
    // callers need no null check; adding it to a list would be a separate step.
    std::shared_ptr<Card> unheld = player->GetOwnedOrCollectingOrNewCard(MetaGame::HORNET);
    EXPECT_EQ(unheld->count, 0);
    EXPECT_TRUE(player->InCollectionCards.size() == 1u) << "a looked-up new card is not stored";
}

TEST_F(ProfileCards, CoinsAndCardsAreWorthGemsAtTheShopsRates) {
    struct Case {
        int64_t value, gems;
    };
    // Nothing is worth nothing, but a single coin already counts as a whole gem although 100 coins
    // make 6. Card values depend on rarity as well: ten cards of Tier1 equal 6 gems, one of Tier4
    // equals 300.
    const Case cases[] = {
        {GamePlayer::Coin2Gem(0), 0},
        {GamePlayer::Coin2Gem(1), 1},
        {GamePlayer::Coin2Gem(100), 6},
        {GamePlayer::Card2Gem(MetaGame::Tier1, 10), 6},
        {GamePlayer::Card2Gem(MetaGame::Tier3, 1), 30},
        {GamePlayer::Card2Gem(MetaGame::Tier4, 1), 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.gems);
}

TEST_F(ProfileCards, TheAccountIsWorthItsCurrenciesPlatesCardsAndUpgrades) {
    player->HardCurrency = 40;
    player->SoftCurrency = 1000; // 60 gems.
    player->UnlockedPlates = {"00_Default", "03_DefaultBlack"};
    player->InCollectionCards.push_back(Cards(MetaGame::HORNET, 2)); // A rare: 100 coins, 6 gems.
    // A common at level 3 with 4 spare cards, each batch valued on its own: preparing took 4 cards (3 gems), levels
    // 1 and 2 took 2 and 3 cards (2 gems each) and 10 and 20 coins (2 gems) in the fixture; the spares 3 gems.
    std::shared_ptr<Card> owned = Cards(MetaGame::ROOKIE, 4);
    owned->level = 3;
    player->OwnedCards.push_back(owned);
    // In order: gems, coins, plates, the HORNET cards, the cards spent on and left over for ROOKIE
    // (10 together), and the coins of its two upgrades; 218 in all.
    EXPECT_EQ(player->GetGemValue(), 40 + 60 + 100 + 6 + (3 + 2 + 2 + 3) + 2);
}

TEST_F(ProfileCards, LooksAreChosenPerCarAndGrantedPlatesQueueOnce) {
    // The first look chosen for a car creates its assignment with the other looks unset. SetSkin
    // and SetEmoji must then find that entry instead of adding a second one for KOI.
    player->SetSmoke(MetaGame::KOI, "Smoke_Violet");
    ASSERT_EQ(player->SkinAssignments.size(), 1u);
    EXPECT_EQ(player->SkinAssignments[0]->car, MetaGame::KOI);
    EXPECT_EQ(player->SkinAssignments[0]->skin, "");
    EXPECT_EQ(player->SkinAssignments[0]->emoji, "");
    player->SetSkin(MetaGame::KOI, "KOI_sk1");
    player->SetEmoji(MetaGame::KOI, "Emoji_Cheeky");
    EXPECT_EQ(player->SkinAssignments.size(), 1u);
    EXPECT_EQ(player->SkinAssignments[0]->smoke, "Smoke_Violet");
    EXPECT_EQ(player->SkinAssignments[0]->skin, "KOI_sk1");

    auto* notices = world.CreateObject("Notices")->AddComponent<ProfileNotices>();
    notices->Assign(player);
    notices->Count = 0;
    player->UnlockedPlates = {"00_Default"};
    player->ToUnlockPlates = {"03_DefaultBlack"};
    // One plate is already unlocked, one already queued and one unknown to the game. Each is
    // refused without a change notice, so bound views do not refresh for nothing.
    for (const char* unchanged : {"00_Default", "03_DefaultBlack", "99_NoSuchPlate"})
        player->AddPlateToUnlock(unchanged);
    EXPECT_EQ(player->ToUnlockPlates, std::vector<std::string>{"03_DefaultBlack"});
    EXPECT_EQ(notices->Count, 0);
    player->AddPlateToUnlock("21_Flames");
    EXPECT_EQ(player->ToUnlockPlates, (std::vector<std::string>{"03_DefaultBlack", "21_Flames"}));
    EXPECT_EQ(notices->Count, 1);
}
