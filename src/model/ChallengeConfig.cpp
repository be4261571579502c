/*
 * Finds challenge kinds in the settings and answers their lengths, join buffers and payouts. The
 * time and weekend getters lay debug-build and global overrides over the stored fields, so code
 * that reads the fields directly bypasses them.
 */
#include "model/ChallengeConfig.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/reflect/Reflect.h"
#include "model/IndividualConfig.h"

RECORD(ChallengeConfig, FIELDS(Name, UnlocksAt, CarCount, TimeLength, JoinTimeBuffer, Archived, WithFriends,
                               AgainstFriend, StyleScore, WeekendOnly, Reward, HasReward));
RECORD(DailyChallengeConfig,
       FIELDS(Name, DailyChallengeUnlocksAt, DailyChallengeSCBasePerPosition, DailyChallengeSCPerPlayer));
RECORD(ICStep, FIELDS(scReward, chestReward, requirement, timeLimit, zone));
RECORD(IndividualConfig, FIELDS(type, UnlocksAt, refreshTime, steps));

std::shared_ptr<ChallengeConfig> ChallengeConfig::Get(const std::string& name) {
    return Get(Game::settings(), name);
}

std::shared_ptr<ChallengeConfig> ChallengeConfig::Get(const GameSettings& settings, const std::string& name) {
    for (const std::shared_ptr<ChallengeConfig>& config : settings.Challenges) {
        // Empty rows are skipped, and of two rows with the same name the earlier one hides the
        // later.
        if (config && config->Name == name) return config;
    }
    return nullptr;
}

int64_t ChallengeConfig::GetTimeLength() const {
    return Game::isDebugBuild() ? DebugTimeLength : TimeLength;
}

int64_t ChallengeConfig::GetJoinTimeBuffer() const {
    if (!Game::isDebugBuild()) return JoinTimeBuffer;
    // A kind with a buffer of 0 keeps 0 in debug builds too, so the shortened buffer never adds a
    // join cutoff where there was none.
    return JoinTimeBuffer != 0 ? DebugJoinTimeBuffer : 0;
}

bool ChallengeConfig::IsWeekendOnly() const {
    return WeekendOnly && !Game::AlwaysWeekendChallenge;
}

int64_t DailyChallengeConfig::CoinsFor(int32_t position, int64_t players) const {
    if (position < 1 || size_t(position) > DailyChallengeSCBasePerPosition.size()) return 0;
    // Widened before multiplying, so the product is formed in 64 bits. A base of 10, 2 per player
    // and 5 players pay 100.
    return int64_t(DailyChallengeSCBasePerPosition[size_t(position - 1)]) * DailyChallengeSCPerPlayer * players;
}

std::shared_ptr<IndividualConfig> IndividualConfig::Get(const GameSettings& settings, Type type) {
    for (const std::shared_ptr<IndividualConfig>& config : settings.IndividualChallenges) {
        if (config && config->type == type) return config;
    }
    return nullptr;
}
