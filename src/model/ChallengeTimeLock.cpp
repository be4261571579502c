/*
 * Answers from the locks in the player's profile whether a challenge kind is still locked and
 * until when. The yes-or-no check also prunes the list, while the end-time lookup reads it as it
 * stands and can return a time already past.
 */
#include "model/ChallengeTimeLock.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "profile/GamePlayer.h"

#include <algorithm>

RECORD(ChallengeTimeLock, FIELDS(type, endTime));

namespace {

bool HasTimeLeft(const ChallengeTimeLock& lock) {
    std::optional<engine::Date> end = engine::Date::FromBinary(lock.endTime);
    // An end value that is no date counts as run out.
    return end && *end > GamePlayer::Now(true);
}

} // namespace

bool ChallengeTimeLock::IsChallengeExpireLocked(const std::string& name) {
    if (!Game::gamePlayer) return false;
    std::vector<std::shared_ptr<ChallengeTimeLock>>& locks = Game::gamePlayer->ChallengeTimeLocks;
    // Drops empty and expired locks of every kind, which lets the search below dereference each
    // one unchecked.
    std::erase_if(locks, [](const std::shared_ptr<ChallengeTimeLock>& lock) { return !lock || !HasTimeLeft(*lock); });
    return std::any_of(locks.begin(), locks.end(), [&name](const auto& lock) { return lock->type == name; });
}

int64_t ChallengeTimeLock::IsChallengeExpireLockedEndTime(const std::string& name) {
    if (!Game::gamePlayer) return 0;
    for (const std::shared_ptr<ChallengeTimeLock>& lock : Game::gamePlayer->ChallengeTimeLocks) {
        if (lock && lock->type == name) return lock->endTime;
    }
    return 0;
}
