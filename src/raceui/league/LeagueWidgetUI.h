#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"
#include "ui/WatchedCoroutine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class Image;
class Object;
class Text;
} // namespace engine
class LeagueWidgetAnimationHelper;
class SinkEffect;
class SpriteSet;
class UIHighlightable;

/// The league panel of the main screen: it starts the next league race, collects a pending race result into the
/// profile, counts the wins towards the next league chest and awards that chest, and counts down the season. It is
/// bound to the profile and assigns itself again at every notice.
class LeagueWidgetUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<LeagueWidgetUI> Singleton{*this};

    engine::Ref<engine::Image> ZoneIcon;              ///< Picture of the zone of the next race.
    engine::Ref<UIHighlightable> RaceButtonHighlight; ///< Lit for players of the first three leagues.
    engine::Ref<engine::Object> CollectActionGroup;   ///< The collect button.
    engine::Ref<engine::Object> RaceButton;
    engine::Ref<engine::Object> CollectGroup; ///< The panel of the pending amounts.
    /// Shown in place of the collect button while the pending result waits to be doubled.
    engine::Ref<engine::Object> DoublingGroup;
    /// The objects of one pending amount, shown only while it is above 0.
    std::vector<engine::Ref<engine::Object>> CollectRings, CollectSC, CollectHC, CollectTrophies, CollectSpintokens;
    engine::Ref<engine::Text> CollectRingsText, CollectSCText, CollectHCText, CollectTrophiesText,
        CollectSpintokensText;
    /// Punch targets and start points of the fly-outs.
    engine::Ref<engine::Image> CollectRingsIcon, CollectSCIcon, CollectHCIcon, CollectTrophiesIcon,
        CollectSpintokensIcon;
    /// The first chest counter icon; the others are copies of it.
    engine::Ref<engine::Image> ChestCounterIconTemplate;
    glm::vec4 ChestCounterFull{1.0f};  ///< Icon colour of a win made.
    glm::vec4 ChestCounterEmpty{1.0f}; ///< Icon colour of a win still to make.
    engine::Ref<engine::Text> ChestCounterText;
    /// Fade of the race button; back to 1 when a group switches itself off.
    engine::Ref<engine::CanvasGroup> ReceButtonCanvasGroup;
    engine::Ref<LeagueWidgetAnimationHelper> MainGroup;  ///< Plays the collect.
    engine::Ref<LeagueWidgetAnimationHelper> ChestGroup; ///< Plays the chest earned.
    engine::Ref<SinkEffect> ChestEffect;                 ///< Pulses while the counter drains into the chest.
    engine::Ref<engine::Image> ChestIcon;                ///< The chest picture; where the chest flight starts.
    engine::Ref<engine::Image> ChestIconForFlying;       ///< The copy that flies into the chest slot.
    float HeightIncrease = 200; ///< Extra height, in layout units, on screens of 2:1 and taller.
    engine::Ref<engine::Object> SeasonGroup;
    engine::Ref<engine::Text> SeasonCountDownText;
    engine::Ref<engine::Object> SeasonCollectButton; ///< Shown when the season is over and its reward unclaimed.
    engine::Ref<engine::Text> SeasonFinishedText;

    /// The counter icons, the template first.
    std::vector<engine::Ref<engine::Image>> ChestCounterIcons;
    float NormalHeight = 0; ///< Height of the layout rectangle at creation.
    bool tickingSeason = false;
    /// Race taps are ignored while a collect runs, up to its league step.
    bool RacingBlocked = false;
    std::optional<ui::WatchedCoroutine> collecting;

    void OnCreate() override;
    void Assign(Data conf) override;

    bool IsCollecting() const;
    bool IsAnimating() const { return IsCollecting(); }

    /// The page's word on the widget's height: its height in the page's design (the rectangle's height at creation
    /// is that only when the page was not laid out for the screen yet) and the height it adds on top of the widget's
    /// own growth (a tall screen's spare room). The widget takes it at once and keeps it through its bindings.
    void SetPageHeights(float normalHeight, float extra);
    /// The widget's own growth on this screen: `HeightIncrease` from 2:1 on, part of it from 11:6; none without a
    /// screen size.
    std::optional<float> TallScreenGrowth() const;

    void OnRace();
    void Race();
    /// Starts the league race of the current league's current race.
    void StartRace();
    void OnCollectRewards();
    /// Doubles the pending coins, gems, spin tokens and rings: the reward of a watched advert.
    void DoubleRewards();
    /// Opens the season's chest in the chest popup, where an ended season's chest is claimed.
    void SeasonInfo();
    void ToastHelpNumbers();
    void ToastHelpChest();

    void PrepareChestCounter(int count);
    void SetChestCounter();
    static void BindCollectCurrency(int32_t amount, const std::vector<engine::Ref<engine::Object>>& objects,
                                    engine::Text* text);
    /// Shows the time left; starts the countdown and answers true while there is time left.
    bool BindSeasonCountDown(int64_t endTime);

    /// The wins that fill the league's chest counter, from the balance table (0 without one).
    static int32_t WinsPerChest(schema::MetaGame::League league);
    /// The number of counter icons: at least 1.
    static int32_t CounterSize(schema::MetaGame::League league);
    /// Shows the art set's picture of that name on `image`; nothing when the set does not hold it.
    static void ShowArt(engine::Image* image, const std::shared_ptr<const SpriteSet>& set, const std::string& name);
    /// The counter line for that many wins made of a counter of `count`.
    static std::string ChestCounterLine(int32_t count, int32_t bars);

    /// The flight of a newly awarded chest into the main screen's chest slots; started by the chest group.
    static engine::Routine FlyChest(engine::Ref<LeagueWidgetUI> widget);

private:
    float extraHeight = 0; ///< Added by the page: see SetPageHeights.

    void BindHeight();
    void BindPending(GamePlayer& player);
    void BindNothingPending(GamePlayer& player);
    /// Closes a result with nothing to pick up: its trophies (a loss may cost some) and the next race.
    void CloseEmptyResult(GamePlayer& player);
    void ShowTrophyDrop(GamePlayer& player);

    static engine::Routine Collect(engine::Ref<LeagueWidgetUI> widget);
    static engine::Routine CollectChest(engine::Ref<LeagueWidgetUI> widget);
    static engine::Routine TickSeason(engine::Ref<LeagueWidgetUI> widget);
    /// Makes every profile change of a collect in one frame, so that a quit at any moment pays the result once.
    static void CreditPending(GamePlayer& player, bool& won, bool& leagueChanged);
    static void OpenLeagueListForPromotion();
    /// Where the awarded chest lands: the main screen's first slot placeholder, put in place of the new chest's
    /// tile, which is hidden meanwhile and returned in `tile`.
    static engine::Object* LandingPlace(engine::Object*& tile);
};
