#pragma once

#include "model/Card.h"
#include "model/CardOwner.h"
#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace modeltest {

/// One car row of a fixture table.
struct CarDesign {
    schema::MetaGame::Rarity rarity = schema::MetaGame::Tier1;
    int64_t levels = 5;
    schema::MetaGame::League unlocksAt = schema::MetaGame::League1;
    int64_t durability = 10;
    int64_t unlockCount = 4;
    std::vector<int64_t> partSlots{2, 3, 0, 5};
    schema::MetaGame::Type carClass = schema::MetaGame::Street;
};

/// A small balance table with the given car rows (the rest up to the 46 cars are coming-soon rows), upgrade rows
/// of 13 levels where level L costs L + 1 cards and 10 x L coins (common; rarer rows cost twice per rarity step),
/// and repairs of 600 s a point for every rarity.
std::shared_ptr<schema::MetaGame> MakeTable(const std::vector<CarDesign>& cars);

/// The player holding the cards: coins, owned cars and the notices the rules asked for.
class TestOwner : public CardOwner {
public:
    int64_t coins = 0;
    int64_t coinsSpentOnUpgrades = 0;
    int64_t actions = 0;
    int economyNotices = 0;
    schema::MetaGame::League league = schema::MetaGame::League1;
    std::vector<std::shared_ptr<Card>> owned;
    std::vector<std::shared_ptr<PartInstance>> parts;
    std::vector<std::shared_ptr<CarSkinAsignment>> skins;

    int64_t Coins() const override { return coins; }
    void SpendUpgradeCoins(int64_t spent) override {
        coins -= spent;
        coinsSpentOnUpgrades += spent;
    }
    bool OwnsCar(schema::MetaGame::ECard car) const override;
    std::shared_ptr<Card> OwnedOrCollectingOrNewCard(schema::MetaGame::ECard car) override;
    schema::MetaGame::League CurrentLeague() override { return league; }
    const std::vector<std::shared_ptr<PartInstance>>& Parts() const override { return parts; }
    const std::vector<std::shared_ptr<CarSkinAsignment>>& SkinAssignments() const override { return skins; }
    void EconomyChanged(int64_t actionStep) override {
        actions += actionStep;
        ++economyNotices;
    }
};

} // namespace modeltest
