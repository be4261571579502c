#include "social/ChallengePageLinks.h"

#include "core/Game.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "model/LeaderboardData.h"
#include "profile/GamePlayer.h"
#include "social/ChallengePageUI.h"
#include "ui/MPBehaviour.h"

#include <algorithm>

namespace challengepage {

void ScrollToTop() {
    ui::Singleton<ChallengePageUI>::DoIfNotNull([](ChallengePageUI& page) { page.ScrollToTop(); });
}

void Render() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

void UpdateData(std::vector<std::string> kinds) {
    ui::Singleton<ChallengePageUI>::DoIfNotNull(
        [&](ChallengePageUI& page) { page.StartRoutine(page.UpdateData(std::move(kinds))); });
}

bool IsUpdating(const std::string& kind) {
    const engine::Ref<ChallengePageUI> page = ui::Singleton<ChallengePageUI>::Instance();
    return page && std::find(page->UpdatingData.begin(), page->UpdatingData.end(), kind) != page->UpdatingData.end();
}

void BindLeaderboardItems(const std::vector<std::shared_ptr<LeaderboardData<float>>>& rows) {
    ui::Singleton<ChallengePageUI>::DoIfNotNull([&](ChallengePageUI& page) { page.BindLeaderboardItems(rows); });
}

Totals PageTotals() {
    Totals totals;
    if (const engine::Ref<ChallengePageUI> page = ui::Singleton<ChallengePageUI>::Instance()) {
        totals.TotalResults = page->TotalResults.Get();
        totals.TotalText = page->TotalText.Get();
        totals.TimeLeftCounter = page->TimeLeftCounter.Get();
        totals.TimeLeftText = page->TimeLeftText.Get();
        totals.TotalsHL = page->TotalsHL.Get();
    }
    return totals;
}

void JoinDaily() {
    ui::Singleton<ChallengePageUI>::DoIfNotNull([](ChallengePageUI& page) { page.JoinDaily(); });
}

} // namespace challengepage
