/*
 * Passes calls from the solo and daily views on to the challenge page, so that a caller needs
 * neither the page's header nor a null check. Each function looks the singleton up anew and keeps
 * nothing between calls. With no page the queries answer false or null pointers, and a render
 * falls back to the profile's change notice.
 */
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

namespace {

engine::Ref<ChallengePageUI> Page() {
    return ui::Singleton<ChallengePageUI>::Instance();
}

} // namespace

void ScrollToTop() {
    if (engine::Ref<ChallengePageUI> page = Page()) page->ScrollToTop();
}

void Render() {
    if (engine::Ref<ChallengePageUI> page = Page())
        page->ReAssign();
    else
        NotifyProfileChanged();
}

void UpdateData(std::vector<std::string> kinds) {
    if (engine::Ref<ChallengePageUI> page = Page()) page->StartRoutine(page->UpdateData(std::move(kinds)));
}

// A kind stays listed until its turn in the refresh is done, so one still waiting for its turn
// counts as updating too.
bool IsUpdating(const std::string& kind) {
    const engine::Ref<ChallengePageUI> page = Page();
    return page && std::ranges::find(page->UpdatingData, kind) != page->UpdatingData.end();
}

void BindLeaderboardItems(const std::vector<std::shared_ptr<LeaderboardData<float>>>& rows) {
    if (engine::Ref<ChallengePageUI> page = Page()) page->BindLeaderboardItems(rows);
}

// The pointers are borrowed and keep nothing alive: fetch them again instead of holding them
// across frames.
Totals PageTotals() {
    const engine::Ref<ChallengePageUI> page = Page();
    if (!page) return {};
    return {page->TotalResults.Get(), page->TotalText.Get(), page->TimeLeftCounter.Get(), page->TimeLeftText.Get(),
            page->TotalsHL.Get()};
}

void JoinDaily() {
    if (engine::Ref<ChallengePageUI> page = Page()) page->JoinDaily();
}

void NotifyProfileChanged() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

} // namespace challengepage
