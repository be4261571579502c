#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
class Image;
class Object;
class RectTransform;
class Slider;
class Text;
} // namespace engine

class ChestItem;
class ColorSet;
class EffectItem;
class RewardPresentation;
class FlickerEffect;
class LeagueWidgetUI;
class NamePlate;
class RewardUIHelper;
class SinkEffect;
class TrophyHuntButton;
class UIHighlightable;

/// The meta screen: the main screen with its pages, reached as the one live instance while "MetaGame" is loaded.
/// On its first frame it loads or creates the player's profile and binds the hub to it; its start-up then assigns
/// every page in a fixed order, sets the hub's `Ready`, ends the loading screen and shows the start-up popups one
/// at a time. Its own page, the main page, shows the league header, the name plate, the chest slots, the free
/// chests and the current offer, refreshed at every change notice of the profile and once a second.
class MainUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<MainUI> Singleton{*this};

    enum class CloudState { Off = 0, Processing = 1, Saved = 2 };

    // ---- Start-up and lifecycle ----

    /// One indicator object per `CloudState`, indexed by the state.
    std::vector<engine::Ref<engine::Object>> CloudSaveStates;
    /// The page to scroll to at the end of start-up; other screens set it before they load "MetaGame".
    std::string startPage;
    /// Seconds since the last pending-reward check; negative postpones the next.
    float RewardTimer = 0;
    /// The bridge's last cloud state; lives across scene loads.
    static CloudState cloudState;
    /// The sign-up page was shown in this run.
    static bool DidSignupPage;
    /// Real seconds since start when the run's first start-up chose its page; -1 until then.
    static float FirstReady;
    /// Held while the start-up credits what was bought at auctions.
    std::shared_ptr<std::mutex> _sync = std::make_shared<std::mutex>();

    // ---- League header ----

    engine::Ref<engine::Text> LeagueName, LeagueNumber, TrophyCountText, LeagueListBadgeText;
    engine::Ref<engine::Image> LeagueIcon;
    /// Tinted with the league's gradient.
    std::vector<engine::Ref<engine::Image>> LeagueBG;
    engine::Ref<engine::Slider> LeagueProgressionSlider;
    /// Flashes the bar's count when it changes. Optional.
    engine::Ref<FlickerEffect> LeagueProgressionTextEffect;
    engine::Ref<engine::Object> InfoBadgeNormal, InfoBadgeHighlight;
    /// The league list's badge, also read by the bottom bar's main tab.
    engine::Ref<engine::Object> LeagueListBadge;
    /// Stored spelling: where flying trophies land. Optional.
    engine::Ref<SinkEffect> ThrophyTarget;
    /// Where the league widget's template goes.
    engine::Ref<engine::Object> LeagueWidgetPlace;
    engine::Ref<LeagueWidgetUI> leagueWidget; ///< Optional: the league widget under `LeagueWidgetPlace`.
    /// The leagues' colours by league name, read by the screens that tint with a league.
    engine::Asset<ColorSet> LeagueColors;
    engine::Ref<::TrophyHuntButton> TrophyHuntButton; ///< Optional.
    /// The next trophy milestone at the trophy bar's end: what it pays and the trophies it needs; `NextMilestoneReady`
    /// shows (and `NextMilestoneHL` pulses) while it waits to be claimed in the league list; all of it hides once
    /// every milestone is collected. All optional.
    engine::Ref<engine::Object> NextMilestone, NextMilestoneReady;
    engine::Ref<RewardUIHelper> NextMilestoneReward;
    engine::Ref<engine::Text> NextMilestoneText;
    engine::Ref<UIHighlightable> NextMilestoneHL;

    // ---- Name plate ----

    engine::Ref<engine::RectTransform> PlayerNameParent;
    /// Made at run time from the profile's plate.
    engine::Ref<NamePlate> PlayerNamePlate;
    bool bindingPlayerPlate = false;
    engine::Ref<engine::Object> PlateBadge;
    engine::Ref<engine::Text> PlateBadgeText;

    // ---- Chest slots and free chests ----

    /// One view per chest of the profile's slots, copies of the row's template.
    std::vector<engine::Ref<ChestItem>> normalChests;
    /// One placeholder per slot index, shown while that slot is empty.
    std::vector<engine::Ref<engine::Object>> Slots;
    engine::Ref<engine::Object> FreeChest, FreeChestNextInGroup;
    engine::Ref<engine::Text> FreeChestTimeText, FreeChestOpenNowText;
    /// One icon per free chest.
    std::vector<engine::Ref<engine::Image>> FreeChestIcons;
    engine::Ref<engine::Image> FreeChestFrame, FreeChestFrameReady;
    engine::Asset<engine::Sprite> ReadyChestSprite, NonReadyChestSprite;

    // ---- Offers ----

    engine::Ref<engine::Object> SpecialOfferObject;
    engine::Ref<engine::Slider> SpecialOfferSlider;
    /// The offer's time left. Optional.
    engine::Ref<engine::Text> SpecialOfferTimeText;
    /// One badge per running timed effect, copies of the row's template.
    std::vector<engine::Ref<EffectItem>> effectItems;

    /// The one-second loop runs.
    bool ticking = false;

    // ---- Debug ----

    engine::Ref<engine::Object> ProgressChanger;
    /// Stored spelling: the templates name it so.
    engine::Ref<engine::Text> ProgresChangerText;

    MainUI();
    ~MainUI() override;

    void OnCreate() override;
    void OnRemoved() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    /// Refreshes the main page from the profile.
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;

    engine::Routine StartUpCo(std::string pageName);
    void StartOnPage(const std::string& pageName) { startPage = pageName; }
    /// Postpones the next pending-reward popup by `seconds`.
    void DelayReward(float seconds);
    /// Shows exactly the indicator object of `state`.
    void SetCloudState(CloudState state);
    engine::Routine GDPR();
    void ProfileRequests();
    /// The phone's cloud dialog when no account is signed in: its retry signs in again.
    engine::Routine CloudSaveOffWithRetry();

    void RefreshNormalChests();
    engine::Routine BindPlayerPlate();
    engine::Routine Tick();
    void BindSpecialChests(const std::shared_ptr<GamePlayer>& player);
    void BindNextMilestone(const GamePlayer& player);
    void SpecialOfferBinding(const std::shared_ptr<GamePlayer>& player);

    /// The object the hand points at when the race is next: the league widget's race button, else its collect
    /// group, when shown.
    engine::Object* RaceButtonTarget() const;

    // Buttons.
    void OnFreeChest();
    void OnSpecialOffer();
    void OnTrophies();
    /// The settings button, right of the plate.
    void OnSettings();
    void OnZone();
    void ChangeName();
    void OnCloudSaveOff();
    void OnCloudSaveProcessing();
    void OnCloudSaveSaved();
    void PlusProgress();
    void MinusProgress();
    void PlusRace();
    void MinusRace();
    /// Debug builds: the replay viewer in the zone of the current race.
    void RecorderRace();

    /// The slider's range for `trophies` in `league`: never empty, even when two leagues need the same count.
    struct TrophyRange {
        float min = 0;
        float max = 1;
    };
    static TrophyRange TrophyBarRange(int league);

private:
    /// How granted chests and items reach the player while this screen is loaded.
    std::unique_ptr<RewardPresentation> presentation;
    /// The widget's place has moved under the debug row.
    bool progressChangerRoom = false;

    static void TakeProfile();
    static void SessionAnalytics();
    /// Moves the top of `LeagueWidgetPlace` under the debug row, which stands where that top was, so that the row
    /// covers none of the zone; once.
    void MakeRoomForProgressChanger();
    /// Gems and rewards bought at auctions while the player was away, each reward after the open popup closed.
    engine::Routine CreditAuctions();
    engine::Routine CloudDialog(int style, std::string title, std::string text);
    /// The Chinese edition that sells in the phone's store: its account lives on the verification page.
    static bool IsChineseStoreBuild();
    void OnCloudTap(CloudState tapped);
    static void ShowVerification();
    /// The league list, gliding up from the league before, for a promotion not seen yet.
    static void ShowPromotion();
    /// A chest whose reveal was cut short goes on with the items not yet credited: coins, then gems, then the
    /// cards and parts. Without one, a summary left over is shown, without its advert.
    static void ResumeOpening();
    /// The first of the rewards kept for the player, in the special-reward popup.
    void ShowPendingReward();
    /// Index into the free chests of the one with the least time left (first on ties), and that time.
    static std::pair<int, double> NextFreeChest(const GamePlayer& player);
};
