/*
 * Builds the small card table that model tests use in place of the shipped one, and a simple owner
 * of cards. The table has a row for every car and every rarity, so code that looks one up by
 * number finds it even if the test describes only a few cars.
 */
#include "ModelFixtures.h"

using schema::MetaGame;

namespace modeltest {

std::shared_ptr<MetaGame> MakeTable(const std::vector<CarDesign>& cars) {
    auto table = std::make_shared<MetaGame>();
    for (int car = 0; car < MetaGame::CarCount; ++car) {
        CarDesign design = car < int(cars.size()) ? cars[size_t(car)] : CarDesign{};
        if (car >= int(cars.size())) {
            // A car the test does not describe still gets its row, which keeps row numbers equal
            // to car numbers, but its unlock league and level count mark it as out of play.
            design.unlocksAt = MetaGame::LeagueMAX;
            design.levels = -1;
        }
        auto row = std::make_shared<MetaGame::Cards::Card>();
        row->Rarity = design.rarity;
        row->Levels = design.levels;
        row->UnlocksAt = design.unlocksAt;
        row->Durability = design.durability;
        row->UnlockCount = design.unlockCount;
        row->_PartSlotLevel = design.partSlots;
        row->Type = design.carClass;
        table->_Cards->_Card.push_back(row);
    }
    for (int rarity = 0; rarity < MetaGame::RarityCount; ++rarity) {
        auto upgrades = std::make_shared<MetaGame::Upgrading>();
        for (int level = 0; level < MetaGame::LevelCount; ++level) {
            // The counts run 0, 2, 3, 4 and so on. The multiplication below comes before the
            // shift, so each rarity doubles the cost: level 3 costs 30 at rarity 0 and 120 at
            // rarity 2.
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
    // The new card is not added to the owned ones: OwnsCar stays false, and asking again creates
    // another card.
    auto fresh = std::make_shared<Card>();
    fresh->type = car;
    return fresh;
}

} // namespace modeltest
