#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <string>

/// The one generic reward of the meta-game: a wheel segment, a trophy-hunt step, a milestone, a timed offer, a
/// watch-ads deal, an auction purchase or a reward kept over from an earlier run. It carries one kind of reward; an
/// empty text means none.
class TrophyHuntReward {
public:
    bool GivesChest = false;
    schema::MetaGame::EChest Chest = schema::MetaGame::Free;
    int32_t Gems = 0;
    int32_t Coins = 0;
    int32_t CardCount = 0;
    schema::MetaGame::ECard Card = schema::MetaGame::ROOKIE;
    std::string Skin;
    std::string Emoji;
    std::string Smoke;
    std::string Plate;
    int32_t Spintokens = 0;
    /// Cards of `ConversionCard` the player gives up for the `CardCount` cards of `Card`.
    int32_t ConversionCount = 0;
    schema::MetaGame::ECard ConversionCard = schema::MetaGame::ROOKIE;
    int32_t MagnetSeconds = 0;
    int32_t DoubleSeconds = 0;

    bool Scaled = false; ///< Not stored: the edition's currency scale was applied in this run.
};
