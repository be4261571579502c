#pragma once

#include "engine/assets/Asset.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine
class Car;
class RaceEndTrigger;
class RecentResultData;
class RecentResultItem;
class SimpleColor;

/// The panel of a race scene that comes up when the player's car crosses the line, and the one place where a
/// finished race reaches the profile: a league race is settled as won or lost exactly once, turning the loss that
/// car selection booked at the start into the real outcome. It also counts wins and losses, marks a fast speed-chest
/// race as won, offers a failed solo challenge a retry for gems, and leaves the race on a tap. Each car's finish
/// routine calls `Show` with its car, in finish order, until the player has continued.
class CoreResultUI : public ui::MPBehaviour<> {
public:
    /// Hidden from creation until the player's car is shown.
    ui::Singleton<CoreResultUI> Singleton{*this, false, true};

    engine::Ref<engine::Object> WinningCaptionGroup; ///< Optional: above the recent results.
    engine::Ref<engine::Object> RaceFinishedGroup;   ///< Optional: hidden once a result is shown.
    engine::Ref<engine::Text> OutcomeText;           ///< Optional: "You win" or "You lose".
    engine::Ref<engine::Image> CarPicture;           ///< Optional: the player's car.
    engine::Ref<engine::Text> PlayerTimeText;        ///< Optional: the versus screen shows the times too.
    engine::Ref<engine::Text> OpponentTimeText;      ///< Optional: runs on while the opponent still drives.
    engine::Ref<engine::Object> TapToContinueText;
    /// Shown in place of the tap hint while a screen recording of the race runs (only inside the editor).
    engine::Ref<engine::Object> StopRecordingButton;
    engine::Ref<engine::Object> ResultsObject;
    engine::Ref<engine::Object> ResultBG; ///< Optional: behind the recent results.
    /// The opponent's time while the opponent still drives, and once it has finished.
    engine::Asset<SimpleColor> StillRunningTimeColor;
    engine::Asset<SimpleColor> NormalTimeColor;
    engine::Ref<engine::Object> RecentResultGroup; ///< Optional: the recent results, with the row template.
    engine::Ref<engine::Text> WinnerCaptionText;   ///< Optional: the caption over the recent results.
    engine::Ref<engine::Object> RetryGroup;        ///< The retry offer of a failed solo challenge: advert and gems.
    engine::Ref<engine::Object> RetryByGems;
    engine::Ref<engine::Text> RetryByGemsPrice;

    int32_t winnerIdx = -1;                                   ///< Slot of the first car shown; -1 until then.
    int32_t CollectedCash = 0;                                ///< Counted by the HUD.
    int32_t CollectedCollectibles = 0;                        ///< Counted by the HUD.
    int32_t CollectedGems = 0;                                ///< Counted by the HUD.
    int32_t CollectedSpintokens = 0;                          ///< Counted by the HUD.
    std::vector<engine::Ref<RecentResultItem>> recentResults; ///< The row views.
    bool ShownRecentResults = false;
    /// Other players' runs of this league race, fastest first; fetched when the player wins.
    std::vector<std::shared_ptr<RecentResultData>> recentResultData;
    engine::Ref<Car> WinningCar;
    bool resultApplied = false; ///< `RaceWon` or `RaceLost` has been applied.
    /// The player has continued; the finish routines stop handing cars over and stop waiting.
    bool FinishedResultScreen = false;

    /// A car has finished.
    void Show(Car& car);
    /// Hands the race's pickups and the challenge score to the versus screen's end panel.
    void BindCollectibles();
    /// The race's finish line; none without a race controller.
    RaceEndTrigger* RaceEndTrigger();
    /// The tap on the screen.
    void OnContinue();
    void Continue();
    /// The back button: leaves as a tap does, once the finish routine is done.
    void OnBack();
    void OnRetryByGems();
    /// Asks for the retry advert; its reward is `RetryByAds`.
    void OnRetryByAds();
    /// The reward of the retry advert.
    void RetryByAds();

    /// Other players shown with the player in the recent results.
    static constexpr size_t RecentResultsOthers = 9;
    /// Keeps the first `RecentResultsOthers` rows, puts `me` in before the first row no faster than it, and numbers
    /// the rows from 1.
    static void MergePlayer(std::vector<std::shared_ptr<RecentResultData>>& rows, std::shared_ptr<RecentResultData> me);

private:
    engine::Routine ContinueCo();
    engine::Routine RetryCo(bool byGems);
    engine::Routine WatchOpponent();
    engine::Routine ContinueAfter(float seconds);
    bool OfferRetry(Car& car);
    void ApplyLeagueResult(Car& car, bool won);
    void Leave();
    void ShowCarPicture(Car& car);
    /// Shows the recent results after a league win, once; false when there are too few to show.
    bool ShowRecentResults();
    /// The race is being screen-recorded: car selection's option, and only with the native bridge.
    static bool Recorded();

    engine::Ref<::RaceEndTrigger> _ret; ///< The finish line, once found.
    bool continueRunning = false;
    bool leaving = false;
    bool retryRunning = false;
};
