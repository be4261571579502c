#pragma once

#include "model/MetaGame.h"

#include <cstdint>

class GamePlayer;

/// The reveal of an opened chest: its cards, parts and currency packets one by one, each credited into the profile
/// as it shows, then the summary. Its screen comes with the chest screens; the rules that granting relies on are
/// here already.
class PopupRevealCard {
public:
    /// How many of `newCards` cards of the car go past what the player's card (owned, else collecting) still needs
    /// to reach its top level: all of them at the top, none when the player has no card of the car.
    static int OverflowCardReward(GamePlayer& player, const schema::MetaGame& table, schema::MetaGame::ECard car,
                                  int64_t newCards);

    /// The type of the chest the next reveal shows (its art, texts and the choice pairs); set it before the reveal
    /// is given the opened lists.
    void SetChestType(schema::MetaGame::EChest type) { chestType = type; }
    schema::MetaGame::EChest ChestType() const { return chestType; }

private:
    schema::MetaGame::EChest chestType = schema::MetaGame::Free;
};
