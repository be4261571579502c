#pragma once

#include "model/MetaGame.h"

#include <string>
#include <vector>

class Card;

/// The names under which the garage finds a car's model, pictures and cosmetics, as the live profile equips them.
namespace cardlooks {

/// The skin names of the settings, in their order.
std::vector<std::string> KnownSkins();
/// The equipped look of the card's car: its skin's name when a known skin is equipped, else the car's.
std::string ResourceName(const Card& card);
/// The same for a car, whether or not the player holds a card of it.
std::string ResourceName(schema::MetaGame::ECard car);

} // namespace cardlooks
