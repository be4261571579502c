#pragma once

#include "model/MetaGame.h"

#include <memory>
#include <vector>

/// One slot of the daily card shop (settings list `ShopCars`): the league that opens it and the rarity it sells.
class ShopCarUnlocks {
public:
    schema::MetaGame::League League = schema::MetaGame::League1;
    schema::MetaGame::Rarity Rarity = schema::MetaGame::Tier1;

    /// The row of a slot; the slot must exist.
    static const ShopCarUnlocks& Get(const std::vector<std::shared_ptr<ShopCarUnlocks>>& shopCars, int slot);
};
