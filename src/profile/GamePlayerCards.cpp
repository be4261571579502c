// The player's cards and looks, and what the whole account is worth in gems.
#include "core/Game.h"
#include "engine/base/Contains.h"
#include "engine/base/Log.h"
#include "model/CarSkinAsignment.h"
#include "model/Card.h"
#include "model/SpecialDealState.h"
#include "net/InterstitialConfig.h"
#include "profile/GamePlayer.h"
#include "ui/MappedResourceMap.h"

#include <algorithm>
#include <array>
#include <cmath>

using schema::MetaGame;

namespace {

/// Name plates are the templates "NamePlate/<design>" that the resource map lists.
constexpr const char* NamePlateClass = "NamePlate";
/// Gems a coin is worth: the gem price of the shop's coin packs, roughly.
constexpr float GemsPerCoin = 0.06f;
/// Gems an owned plate is worth.
constexpr int64_t PlateGems = 50;
/// Coins a card of each rarity is worth.
constexpr std::array<int64_t, MetaGame::RarityCount> CardCoins{10, 50, 500, 5000};

// Hands out the very object the list holds, so a change through the pointer changes the profile;
// null means the car is in no entry. Entries are dereferenced unchecked, which relies on
// ConsistencyCheck having removed null cards.
std::shared_ptr<Card> FindCar(const std::vector<std::shared_ptr<Card>>& cards, MetaGame::ECard car) {
    const auto found = std::find_if(cards.begin(), cards.end(), [car](const auto& card) { return card->type == car; });
    return found == cards.end() ? nullptr : *found;
}

// Finds the car's entry or appends an empty one, so the setters below work for a car that never
// had a look. The reference outlives the local pointer because the list shares ownership of the
// entry.
CarSkinAsignment& LooksOf(std::vector<std::shared_ptr<CarSkinAsignment>>& looks, MetaGame::ECard car) {
    const auto found = std::find_if(looks.begin(), looks.end(), [car](const auto& entry) { return entry->car == car; });
    if (found != looks.end()) return **found;
    auto entry = std::make_shared<CarSkinAsignment>();
    entry->car = car;
    looks.push_back(entry);
    return *entry;
}

} // namespace

// The returned card may be one the player already held, with its count raised, rather than a new
// entry.
std::shared_ptr<Card> GamePlayer::AddCard(const Card& card) {
    // The reveal showed this card from the opening in progress; from now on it is the player's.
    RemoveOpeningCard(card);
    return StoreCard(card);
}

std::shared_ptr<Card> GamePlayer::StoreCard(const Card& card) {
    // A car lives in one of the two lists: if it is already owned or being collected, only its
    // count grows, so 3 held cards plus 5 new ones become 8 in the same entry.
    for (const std::vector<std::shared_ptr<Card>>* cards : {&OwnedCards, &InCollectionCards}) {
        if (std::shared_ptr<Card> held = FindCar(*cards, card.type)) {
            held->count += card.count;
            return held;
        }
    }
    // The list gets its own object, so later additions to the count leave the caller's card
    // unchanged.
    std::shared_ptr<Card> copy = card.Copy();
    InCollectionCards.push_back(copy);
    return copy;
}

void GamePlayer::RemoveOpeningCard(const Card& card) {
    // Takes out the first match only, so two equal cards in an opening need two calls; a card that
    // is not there is simply ignored.
    const auto found = std::find_if(OpeningCards.begin(), OpeningCards.end(),
                                    [&card](const std::shared_ptr<Card>& opening) { return opening->IsSame(card); });
    if (found != OpeningCards.end()) OpeningCards.erase(found);
}

std::shared_ptr<Card> GamePlayer::GetOwnedCard(MetaGame::ECard car) const {
    return FindCar(OwnedCards, car);
}

// Never returns null, but a card made here is put in neither list: changes to it are lost unless
// the caller stores it.
std::shared_ptr<Card> GamePlayer::GetOwnedOrCollectingOrNewCard(MetaGame::ECard car) const {
    if (std::shared_ptr<Card> owned = FindCar(OwnedCards, car)) return owned;
    if (std::shared_ptr<Card> collecting = FindCar(InCollectionCards, car)) return collecting;
    if (Game::metaGame) return std::make_shared<Card>(car, *Game::metaGame);
    auto card = std::make_shared<Card>();
    card->type = car;
    return card;
}

bool GamePlayer::HasCard(MetaGame::ECard car) {
    // Looks in the live profile, whichever profile the caller is working on, and answers false
    // while there is none.
    const std::shared_ptr<GamePlayer>& player = Game::gamePlayer;
    return player && (FindCar(player->OwnedCards, car) || FindCar(player->InCollectionCards, car));
}

// Skin, smoke and emoji of a car share one entry, so each setter leaves the other two looks as
// they were.
void GamePlayer::SetSkin(MetaGame::ECard car, const std::string& name) {
    LooksOf(SkinAssignments, car).skin = name;
}

void GamePlayer::SetSmoke(MetaGame::ECard car, const std::string& name) {
    LooksOf(SkinAssignments, car).smoke = name;
}

void GamePlayer::SetEmoji(MetaGame::ECard car, const std::string& name) {
    LooksOf(SkinAssignments, car).emoji = name;
}

void GamePlayer::AddPlateToUnlock(const std::string& plate) {
    // A plate waits or is unlocked, never both and never twice; listeners are notified only when
    // one is really added.
    if (engine::Contains(ToUnlockPlates, plate) || engine::Contains(UnlockedPlates, plate)) return;
    if (!ui::MappedResourceMap::Exists(NamePlateClass, plate)) return;
    ToUnlockPlates.push_back(plate);
    NotifyChanged();
}

int64_t GamePlayer::Coin2Gem(int64_t coins) {
    // Rounds up, so a single coin (0.06) is already 1 gem. Convert sums rather than parts: 10
    // coins at once make 1 gem, one by one they would make 10.
    return int64_t(std::ceil(float(coins) * GemsPerCoin));
}

int64_t GamePlayer::Card2Gem(MetaGame::Rarity rarity, int64_t count) {
    // The count is multiplied in before the rounding: 3 cards of the lowest rarity are 30 coins,
    // 1.8 gems, so 2. A rarity outside the table is priced as the nearest valid one.
    return Coin2Gem(count * CardCoins[size_t(std::clamp<int>(rarity, 0, MetaGame::RarityCount - 1))]);
}

int32_t GamePlayer::GetGemValue() const {
    int64_t gems = HardCurrency + Coin2Gem(SoftCurrency) + PlateGems * int64_t(UnlockedPlates.size());
    const MetaGame* table = Game::metaGame.get();
    // Cards cannot be priced without the table, so the value stops at currencies and plates: 100
    // gems, 50 coins and 2 plates give 100 + 3 + 100 = 203.
    if (!table) return int32_t(gems);
    for (const std::shared_ptr<Card>& card : InCollectionCards)
        gems += Card2Gem(card->GetCardRarity(*table), card->count);
    // Collected over all cars and converted once at the end, so that rounding up does not add a
    // gem for every level.
    int64_t upgradeCoins = 0;
    for (const std::shared_ptr<Card>& card : OwnedCards) {
        const MetaGame::Cards::Card& row = table->_Cards->GetCardSafe(card->type);
        const MetaGame::Upgrading& upgrades = table->GetUpgrading(row.Rarity);
        gems += Card2Gem(row.Rarity, row.UnlockCount);
        // Adds the cards and coins spent on each level already reached: a level 3 car counts
        // entries 1 and 2. The size check stops a saved level beyond the table from reading past
        // its end.
        for (int32_t level = 1; level < card->level && size_t(level) < upgrades._Count.size(); ++level) {
            gems += Card2Gem(row.Rarity, upgrades.GetCount(level));
            upgradeCoins += upgrades.GetCost(level);
        }
        gems += Card2Gem(row.Rarity, card->count);
    }
    return int32_t(gems + Coin2Gem(upgradeCoins));
}

int32_t GamePlayer::GetAproxIAPValue() const {
    constexpr int32_t DollarsPerSpecialDeal = 18;
    int32_t dollars = 0;
    for (const HCTier tier : IAPs) {
        const auto price = InterstitialConfig::dollars.find(tier);
        // A tier without a price adds nothing, and the other purchases still count.
        if (price == InterstitialConfig::dollars.end()) {
            engine::Log::Error("profile", "A bought gem pack of tier {} has no price", int32_t(tier));
            continue;
        }
        dollars += price->second;
    }
    for (const std::shared_ptr<SpecialDealState>& deal : BoughtSpecialDeals)
        if (deal && deal->processed) dollars += DollarsPerSpecialDeal;
    return dollars;
}
