#include "ModelFixtures.h"

using schema::MetaGame;

namespace modeltest {

std::shared_ptr<MetaGame> MakeTable(const std::vector<CarSpec>& cars) {
    auto table = std::make_shared<MetaGame>();
    for (int car = 0; car < MetaGame::CarCount; ++car) {
        CarSpec spec = car < int(cars.size()) ? cars[size_t(car)] : CarSpec{};
        if (car >= int(cars.size())) {
            spec.unlocksAt = MetaGame::LeagueMAX;
            spec.levels = -1;
        }
        auto row = std::make_shared<MetaGame::Cards::Card>();
        row->Rarity = spec.rarity;
        row->Levels = spec.levels;
        row->UnlocksAt = spec.unlocksAt;
        row->Durability = spec.durability;
        row->UnlockCount = spec.unlockCount;
        row->_PartSlotLevel = spec.partSlots;
        row->Type = spec.carClass;
        table->_Cards->_Card.push_back(row);
    }
    for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity) {
        auto upgrades = std::make_shared<MetaGame::Upgrading>();
        for (int level = 0; level < MetaGame::LevelCount; ++level) {
            upgrades->_Count.push_back(level == 0 ? 0 : level + 1);
            upgrades->_Cost.push_back(10 * level << rarity);
        }
        table->_Upgrading.push_back(upgrades);
        table->_Repair->_Time.push_back(600);
        table->_Repair->_CostHC.push_back(0.1);
    }
    return table;
}

bool TestOwner::OwnsCar(MetaGame::ECard car) const {
    for (const std::shared_ptr<Card>& card : owned)
        if (card->type == car) return true;
    return false;
}

std::shared_ptr<Card> TestOwner::OwnedOrCollectingOrNewCard(MetaGame::ECard car) {
    for (const std::shared_ptr<Card>& card : owned)
        if (card->type == car) return card;
    auto fresh = std::make_shared<Card>();
    fresh->type = car;
    return fresh;
}

} // namespace modeltest
