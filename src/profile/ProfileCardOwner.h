#pragma once

#include "model/CardOwner.h"

#include <memory>

class GamePlayer;

/// The profile as the card rules see their player: its coins, cars, parts and looks, and its economy bookkeeping.
/// (The profile's fields `Parts` and `SkinAssignments` share the interface's names, so it answers through this.)
class ProfileCardOwner final : public CardOwner {
public:
    explicit ProfileCardOwner(std::shared_ptr<GamePlayer> player);

    int64_t Coins() const override;
    /// Also counted in the statistics' `TotalCoinsOnUpgrade`, when the hub holds them.
    void SpendUpgradeCoins(int64_t coins) override;
    bool OwnsCar(schema::MetaGame::ECard car) const override;
    std::shared_ptr<Card> OwnedOrCollectingOrNewCard(schema::MetaGame::ECard car) override;
    /// The league of the trophies; reading it raises the highest league and the season's top league.
    schema::MetaGame::League CurrentLeague() override;
    const std::vector<std::shared_ptr<PartInstance>>& Parts() const override;
    const std::vector<std::shared_ptr<CarSkinAsignment>>& SkinAssignments() const override;
    /// `AddActionCounter` by the step, then the profile's change notice (which saves it).
    void EconomyChanged(int64_t actionStep) override;

private:
    std::shared_ptr<GamePlayer> player;
};
