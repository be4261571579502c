#include "social/ChallengePageLinks.h"

#include "core/Game.h"
#include "model/LeaderboardData.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"

namespace challengepage {

void ScrollToTop() {}

void Render() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

void UpdateData(std::vector<std::string>) {}

bool IsUpdating(const std::string&) {
    return false;
}

void BindLeaderboardItems(const std::vector<std::shared_ptr<LeaderboardData<float>>>&) {}

Totals PageTotals() {
    return {};
}

void JoinDaily() {}

} // namespace challengepage
