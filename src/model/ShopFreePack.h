#pragma once

#include "model/MetaGame.h"

#include <cstdint>

/// A chest the shop gives away every few days.
class ShopFreePack {
public:
    schema::MetaGame::EChest type = schema::MetaGame::Free;
    int64_t nextFree = 0; ///< Date value from which the chest is free again.
};
