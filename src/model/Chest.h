#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <vector>

class Card;
class PartInstance;

/// A chest the player owns or is offered: in a chest slot, a free or collectible chest, bought in the shop or granted
/// as a reward. It knows its unlock timer and its place in the unlock queue, and opens into coins, gems, car cards
/// and parts. The card draw is seeded by the player's account and the number of chests opened, so the same player's
/// n-th chest holds the same cards on every device.
///
/// The rules read the hub's balance table and live profile (`Game::metaGame`, `Game::gamePlayer`).
class Chest : public std::enable_shared_from_this<Chest> {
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

    /// Unlocks over time: the row's `OpenTime` is above 0 and the chest does not fill by racing.
    bool IsTimedChest() const;
    /// Cards come in pairs of which the player keeps one.
    static bool IsChoiceChest(schema::MetaGame::EChest type);
    /// Waits in the unlock queue: opened, with its start still to come on the game clock.
    bool IsQueued() const;
    /// Puts this chest behind the timed chest now unlocking; another queued chest leaves the queue.
    void Queue();
    /// Re-times a queued chest after the chests ahead of it changed: it starts when the unlocking one ends, or now.
    void UpdateQueue();
    /// Opens the chest: removes it from the player's chest lists, draws its coins, gems and car cards and records
    /// them as the opening in progress, which the reveal credits item by item. Coin and gem packets come first.
    std::vector<std::shared_ptr<Card>> Open();
    /// Draws `count` parts of one rarity from the row's part chances and records them as the opening in progress;
    /// none when the row has no part chance.
    std::vector<std::shared_ptr<PartInstance>> OpenParts(int count);
};
