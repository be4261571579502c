#pragma once

#include "model/MetaGame.h"

#include <string>

/// The cosmetics chosen for one car (profile list `SkinAssignments`); empty names mean the defaults. Saves depend
/// on the class's spelling.
class CarSkinAsignment {
public:
    schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
    std::string skin, emoji, smoke;
};
