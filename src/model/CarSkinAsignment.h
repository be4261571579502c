#pragma once

#include "model/MetaGame.h"

#include <string>

/// The cosmetics chosen for one car; an empty name is the default. Saves depend on the class's spelling.
class CarSkinAsignment {
public:
    schema::MetaGame::ECard car = schema::MetaGame::ROOKIE;
    std::string skin;
    std::string emoji;
    std::string smoke;
};
