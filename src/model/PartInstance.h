#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <string>
#include <vector>

/// A car part the player owns: its definition, its rolled modifiers and where it is fitted.
class PartInstance {
public:
    std::string DefID;               ///< The definition id.
    std::vector<std::string> ModIDs; ///< The rolled modifiers: the primary one first, then the secondary one.
    schema::MetaGame::ECard Car = schema::MetaGame::ROOKIE; ///< The car it is fitted to, while `Slot` is 0 or more.
    int32_t Slot = -1;                                      ///< Part slot on that car, 0 to 3; -1 = not fitted.
};
