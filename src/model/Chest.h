#pragma once

#include "model/MetaGame.h"

#include <cstdint>

/// A chest the player owns or is offered: in a chest slot, a free or collectible chest, bought in the shop or granted
/// as a reward. Its unlock timers and its opening come with the chest rules; this is the stored record.
class Chest {
public:
    schema::MetaGame::EChest type = schema::MetaGame::Free;
    /// Game-clock date value at which unlocking started; later than now while the chest waits in the unlock queue.
    /// For free chests, the reference of the refill time.
    int64_t openingSince = 0;
    bool owned = false;       ///< Belongs to the player; false for a shop offer or a reward preview.
    int32_t slot = 0;         ///< Place in the player's row of chest slots.
    int32_t collectibles = 0; ///< Rings collected towards the collectible chest.
    bool opened = false;      ///< Unlocking has been started or queued.
    float distance = 0.0f;    ///< Distance driven towards a distance chest.
    int32_t streak = 0;       ///< Wins in a row of a streak chest.
    bool speedRaceWon = false;
    int32_t shortened = 0;                                       ///< Times a watched advert shortened the unlock.
    schema::MetaGame::League league = schema::MetaGame::League1; ///< League at which it was earned.

    bool preview = false;  ///< Not stored: shown only as a preview, never bought.
    bool rewarded = false; ///< Not stored: the opening has run on this object, so the popup does not open it again.
};
