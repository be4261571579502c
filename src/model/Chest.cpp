/*
 * Derives unlock times from the balance table's OpenTime and keeps a one-place unlock queue among
 * the player's NormalChests. A queued chest is simply an opened one whose openingSince lies in the
 * future, so the passing of time alone turns it into an unlocking chest. Queue first clears the
 * chest that was waiting, then starts this one at the end of the chest ahead, while UpdateQueue
 * recomputes that start.
 */
#include "model/Chest.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "ui/LHelp.h"

using schema::MetaGame;

RECORD(Chest, FIELDS(type, openingSince, owned, slot, collectibles, opened, distance, streak, speedRaceWon, shortened,
                     league));

namespace {

int64_t OpenTimeOf(MetaGame::EChest type) {
    const MetaGame* table = Game::metaGame.get();
    if (!table || type < 0 || size_t(type) >= table->_Chest.size()) return 0;
    return table->_Chest[size_t(type)]->OpenTime;
}

/// The first slot chest other than `except` that is unlocking with time left: what a queued chest waits for.
std::shared_ptr<Chest> UnlockingChest(const Chest* except) {
    const std::shared_ptr<GamePlayer>& player = Game::gamePlayer;
    if (!player) return nullptr;
    for (const std::shared_ptr<Chest>& chest : player->NormalChests) {
        if (chest.get() == except || !chest->opened || !chest->IsTimedChest()) continue;
        if (LHelp::GetTimeLeft(chest->openingSince, OpenTimeOf(chest->type)) > 0) return chest;
    }
    return nullptr;
}

// A start that cannot be read counts as now. A start of 12:00 with an OpenTime of 3600 seconds
// ends at 13:00.
int64_t EndOf(const Chest& chest) {
    const std::optional<engine::Date> since = engine::Date::FromBinary(chest.openingSince);
    const engine::Date start = since ? *since : GamePlayer::Now(true);
    return start.AddSeconds(double(OpenTimeOf(chest.type))).ToBinary();
}

} // namespace

bool Chest::IsTimedChest() const {
    if (type == MetaGame::Distance || type == MetaGame::Streak || type == MetaGame::Speed) return false;
    return OpenTimeOf(type) > 0;
}

bool Chest::IsChoiceChest(MetaGame::EChest type) {
    const MetaGame* table = Game::metaGame.get();
    if (!table || type < 0 || size_t(type) >= table->_Chest.size()) return false;
    return table->_Chest[size_t(type)]->Choice > 0;
}

bool Chest::IsQueued() const {
    if (!opened) return false;
    const std::optional<engine::Date> since = engine::Date::FromBinary(openingSince);
    return since && *since > GamePlayer::Now(true);
}

void Chest::Queue() {
    // One chest waits at a time: a chest queued before gives its place up.
    if (const std::shared_ptr<GamePlayer>& player = Game::gamePlayer) {
        const std::vector<std::shared_ptr<Chest>> chests = player->NormalChests;
        for (const std::shared_ptr<Chest>& chest : chests) {
            if (!chest->IsQueued()) continue;
            chest->opened = false;
            ui::MPBehaviour<Chest>::NotifyChange(chest);
        }
    }
    // The waiting chest was cleared first, so UnlockingChest skips it. With nothing to wait for,
    // no start is set.
    const std::shared_ptr<Chest> ahead = UnlockingChest(this);
    if (!ahead) return;
    openingSince = EndOf(*ahead);
    opened = true;
}

// Meant for a queued chest: only opened is tested, so one already unlocking would have its start
// moved too.
void Chest::UpdateQueue() {
    if (!opened) return;
    const std::shared_ptr<Chest> ahead = UnlockingChest(this);
    openingSince = ahead ? EndOf(*ahead) : GamePlayer::Now(true).ToBinary();
}
