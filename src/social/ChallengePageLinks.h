#pragma once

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

} // namespace challengepage
