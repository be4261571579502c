#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
class Slider;
class Text;
} // namespace engine
template <class Score>
class LeaderboardData;

/// What the solo and daily views ask of the challenge page that hosts them; each call does nothing while the page
/// is not loaded.
namespace challengepage {

/// Scrolls the page to the top of the view in focus (the offers restore their own position).
void ScrollToTop();
/// Re-renders the page from the profile.
void Render();
/// Starts the page's refresh of the named challenge kinds.
void UpdateData(std::vector<std::string> kinds);
/// The page is refreshing the kind of that name now.
bool IsUpdating(const std::string& kind);
/// The daily board's rows, bound in the daily view only.
void BindLeaderboardItems(const std::vector<std::shared_ptr<LeaderboardData<float>>>& rows);

/// The page's totals band, which the daily header fills with its countdown; each is null when missing.
struct Totals {
    engine::Object* TotalResults = nullptr;
    engine::Text* TotalText = nullptr;
    engine::Slider* TimeLeftCounter = nullptr;
    engine::Text* TimeLeftText = nullptr;
    engine::Object* TotalsHL = nullptr;
};
Totals PageTotals();
/// Starts the daily challenge's join on the hub.
void JoinDaily();

/// Sends the change notice for the player's profile, when there is one.
void NotifyProfileChanged();

/// A daily or solo tile's countdown: re-renders the tile every second while its `ticking` stays set. A second after
/// it stops, the profile's change notice lets the page take in what ended.
template <class Tile>
engine::Routine TickTile(engine::Ref<Tile> tile) {
    if (!tile || tile->ticking) co_return;
    tile->ticking = true;
    while (tile && tile->ticking) {
        tile->ReAssign();
        co_await engine::Seconds(1.0f);
    }
    co_await engine::Seconds(1.0f);
    NotifyProfileChanged();
}

} // namespace challengepage
