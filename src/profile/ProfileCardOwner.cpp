/*
 * Adapts a shared profile to the card rules' interface by forwarding each call to it. Spending
 * changes the balance at once but does not announce it; the change notice comes from the separate
 * economy call.
 */
#include "profile/ProfileCardOwner.h"

#include "core/Game.h"
#include "model/Card.h"
#include "model/SeasonData.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"

ProfileCardOwner::ProfileCardOwner(std::shared_ptr<GamePlayer> player) : player(std::move(player)) {}

int64_t ProfileCardOwner::Coins() const {
    return player->SoftCurrency;
}

void ProfileCardOwner::SpendUpgradeCoins(int64_t coins) {
    // The balance is not checked here, so a caller must first compare the price with the coins
    // held.
    player->SoftCurrency -= coins;
    if (const std::shared_ptr<LowImportantData>& statistics = Game::lowImportantData) {
        statistics->TotalCoinsOnUpgrade += coins;
        statistics->Save();
    }
}

bool ProfileCardOwner::OwnsCar(schema::MetaGame::ECard car) const {
    return player->GetOwnedCard(car) != nullptr;
}

std::shared_ptr<Card> ProfileCardOwner::OwnedOrCollectingOrNewCard(schema::MetaGame::ECard car) {
    return player->GetOwnedOrCollectingOrNewCard(car);
}

schema::MetaGame::League ProfileCardOwner::CurrentLeague() {
    return player->League();
}

// The reference is to the profile's own list, so later changes to that list show through it.
const std::vector<std::shared_ptr<PartInstance>>& ProfileCardOwner::Parts() const {
    return player->Parts;
}

const std::vector<std::shared_ptr<CarSkinAsignment>>& ProfileCardOwner::SkinAssignments() const {
    return player->SkinAssignments;
}

void ProfileCardOwner::EconomyChanged(int64_t actionStep) {
    // The counter is raised before the notice, so whoever reacts to the notice sees the new value.
    player->AddActionCounter(actionStep);
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
}
