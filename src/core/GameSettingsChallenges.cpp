// The challenge kinds the game offers: archived kinds stay only for players who still run one.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "model/ChallengeConfig.h"
#include "model/ChallengeData.h"
#include "profile/GamePlayer.h"

#include <algorithm>

// Keeps the order of Challenges and shares its configs instead of copying them; null entries are
// dropped.
std::vector<std::shared_ptr<ChallengeConfig>> GameSettings::NonArchivedChallenges() const {
    const GamePlayer* player = Game::gamePlayer.get();
    // Without a player nothing counts as running, so archived kinds all drop out. With one, an
    // archived kind stays when any current challenge carries the same name.
    auto running = [player](const std::string& name) {
        return player && std::any_of(player->CurrentChallenge.begin(), player->CurrentChallenge.end(),
                                     [&name](const auto& challenge) { return challenge && challenge->Name == name; });
    };
    std::vector<std::shared_ptr<ChallengeConfig>> offered;
    for (const std::shared_ptr<ChallengeConfig>& config : Challenges)
        if (config && (!config->Archived || running(config->Name))) offered.push_back(config);
    return offered;
}
