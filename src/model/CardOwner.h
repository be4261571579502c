#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <vector>

class Card;
class CarSkinAsignment;
class PartInstance;

/// What the card rules need of the player who holds the cards. The live profile answers it; tests and the balance
/// simulation answer it with a small record of their own.
class CardOwner {
public:
    virtual ~CardOwner() = default;

    /// `SoftCurrency`.
    virtual int64_t Coins() const = 0;
    /// Takes the coins of an upgrade and counts them in the statistics' `TotalCoinsOnUpgrade`.
    virtual void SpendUpgradeCoins(int64_t coins) = 0;
    /// `OwnedCards` holds a card of the car.
    virtual bool OwnsCar(schema::MetaGame::ECard car) const = 0;
    /// The owned card of the car, else the collecting one, else a new card of it (not added anywhere).
    virtual std::shared_ptr<Card> OwnedOrCollectingOrNewCard(schema::MetaGame::ECard car) = 0;
    /// The league of the current trophies.
    virtual schema::MetaGame::League CurrentLeague() = 0;
    /// `Parts`, installed or not, in profile order.
    virtual const std::vector<std::shared_ptr<PartInstance>>& Parts() const = 0;
    /// `SkinAssignments`.
    virtual const std::vector<std::shared_ptr<CarSkinAsignment>>& SkinAssignments() const = 0;
    /// After a change of the economy: `AddActionCounter` by that step, then the change notice for the profile.
    virtual void EconomyChanged(int64_t actionStep) = 0;
};
