#include "profile/ProfileCardOwner.h"

#include "core/Game.h"
#include "model/Card.h"
#include "model/SeasonData.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"

#include <algorithm>

namespace {

std::shared_ptr<Card> FindCar(const std::vector<std::shared_ptr<Card>>& cards, schema::MetaGame::ECard car) {
    const auto found = std::find_if(cards.begin(), cards.end(), [car](const auto& card) { return card->type == car; });
    return found == cards.end() ? nullptr : *found;
}

} // namespace

ProfileCardOwner::ProfileCardOwner(std::shared_ptr<GamePlayer> player) : player(std::move(player)) {}

int64_t ProfileCardOwner::Coins() const {
    return player->SoftCurrency;
}

void ProfileCardOwner::SpendUpgradeCoins(int64_t coins) {
    player->SoftCurrency -= coins;
    if (const std::shared_ptr<LowImportantData>& statistics = Game::lowImportantData) {
        statistics->TotalCoinsOnUpgrade += coins;
        statistics->Save();
    }
}

bool ProfileCardOwner::OwnsCar(schema::MetaGame::ECard car) const {
    return FindCar(player->OwnedCards, car) != nullptr;
}

std::shared_ptr<Card> ProfileCardOwner::OwnedOrCollectingOrNewCard(schema::MetaGame::ECard car) {
    if (std::shared_ptr<Card> owned = FindCar(player->OwnedCards, car)) return owned;
    if (std::shared_ptr<Card> collecting = FindCar(player->InCollectionCards, car)) return collecting;
    if (Game::metaGame) return std::make_shared<Card>(car, *Game::metaGame);
    auto card = std::make_shared<Card>();
    card->type = car;
    return card;
}

schema::MetaGame::League ProfileCardOwner::CurrentLeague() {
    return player->League();
}

const std::vector<std::shared_ptr<PartInstance>>& ProfileCardOwner::Parts() const {
    return player->Parts;
}

const std::vector<std::shared_ptr<CarSkinAsignment>>& ProfileCardOwner::SkinAssignments() const {
    return player->SkinAssignments;
}

void ProfileCardOwner::EconomyChanged(int64_t actionStep) {
    player->AddActionCounter(actionStep);
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
}
