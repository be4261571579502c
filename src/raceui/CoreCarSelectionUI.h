#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class CanvasGroup;
class Image;
class Object;
class RawImage;
class Slider;
class Text;
class Toggle;
struct PointerEvent;
} // namespace engine
class CarSelectionItem;
class CoreDurabilitySet;
class PartSummaryItem;
class TimeIconController;
class ZoneRace;

/// The first screen of league, speed-chest and challenge races: the cars the player may drive in the requested
/// race, the chosen car's name, stats, class, rarity and durability beside its picture, the repair of a broken car
/// for gems, and Go. Confirming writes a league race into the profile as lost, so that a race left before its end
/// stays a loss; the result screen settles it. The race controller shows the screen and polls `Ready`; the screen
/// never starts the race itself.
class CoreCarSelectionUI : public ui::MPBehaviour<GamePlayer> {
public:
    /// Hidden from creation until the race controller shows it.
    ui::Singleton<CoreCarSelectionUI> Singleton{*this, false, true};

    engine::Ref<engine::Text> SelectedCarNameText;
    engine::Ref<engine::Text> ConditionText;
    engine::Ref<engine::Text> HorsePowerText;
    engine::Ref<engine::Text> MaxSpeedText;
    engine::Ref<engine::Slider> HorsePowerCount;
    engine::Ref<engine::Slider> MaxSpeedCount;
    engine::Ref<CoreDurabilitySet> DurabilitySet; ///< One piece per durability point of the chosen car.
    engine::Ref<engine::RawImage> Image3D;        ///< Shows the 3D preview's picture; dragging it turns the car.
    engine::Ref<engine::Object> LoadingObject;    ///< Optional: shown by the preview while its car loads.
    engine::Ref<engine::Image> RarityBG;
    engine::Ref<engine::Text> RarityText;
    engine::Ref<engine::Image> TypeIcon;
    engine::Ref<engine::Text> TypeText;
    engine::Ref<engine::Text> TipText;
    engine::Ref<engine::Object> GoButton;
    /// Screen recording of the race, offered only inside the editor: the option's toggle, the record button that
    /// takes Go's place while it is on, and the record button's fade.
    engine::Ref<engine::Object> ReplayOption;
    engine::Ref<engine::Toggle> ReplayToggle;
    engine::Ref<engine::Object> RecordingButton;
    engine::Ref<engine::CanvasGroup> RecordButtonFade;
    engine::Ref<engine::Object> BrokenCar;        ///< The broken-car panel.
    engine::Ref<engine::Image> BrokenCarOverlay;  ///< Dims the screen behind the panel.
    engine::Ref<engine::Object> BrokenCarContent; ///< The panel's box, which slides in.
    engine::Ref<engine::Text> BrokenCarText;
    engine::Ref<engine::Text> BrokenCarTime;
    engine::Ref<engine::Text> BrokenCarPrice;
    engine::Ref<engine::Object> BrokenCarFixButton;
    engine::Ref<engine::Object> BrokenCarGoToMetagame;
    engine::Ref<TimeIconController> TimeIcon;  ///< Optional: the clock beside the repair time.
    engine::Ref<engine::Object> PartModifiers; ///< Holds the part-bonus lines; shown while there is one.

    /// The tiles, in the order of the car list.
    std::vector<engine::Ref<CarSelectionItem>> cars;
    /// The car is confirmed; set back by a restart of the race.
    bool Ready = false;
    engine::Ref<ZoneRace> zoneRace; ///< Found at assignment. Optional.
    /// Screen recording of the race; only ever offered inside the editor, which this build does not have.
    bool ReplayAvailable = false;
    bool ReplaySelected = false;
    bool RecordingNow = false;
    std::shared_ptr<Card> Selected; ///< The car whose details are shown.
    glm::vec4 OrigBrokenCarOverlayColor{1.0f};
    int32_t repairPrice = 0;   ///< Gems last asked for the broken car.
    bool ticking = false;      ///< The one-second repair ticker runs.
    float prevHorsePower = -1; ///< Last shown, in display units; -1 before the first.
    float prevMaxSpeed = -1;
    std::vector<engine::Ref<PartSummaryItem>> summaryItems; ///< The part-bonus lines.

    /// League races confirmed since the game started; the first few of a run show no interstitial.
    static int32_t LeagueRacesInSession;

    void OnCreate() override;
    void OnFirstFrame() override;
    /// The preview's camera draws only while the screen shows.
    void OnDeactivate() override;
    void OnFrame() override;

    /// Lists the cars of the requested race, newest driven first, and chooses one.
    void Assign(std::shared_ptr<GamePlayer> profile) override;
    /// Shows one car's details.
    void BindCar(const std::shared_ptr<Card>& card);
    /// Go: confirms the chosen car, or opens the broken-car panel.
    void OnReady();
    /// Gem price and time of the running repair, and whether the player can pay it.
    void BindRepairButton();
    void OnRepairBrokenCar();
    void OnCloseBrokenCar();
    void OnGoToMetagame();
    void OnBack();
    /// The car list scrolls: the frame rate goes up while it moves.
    void ScrollChanged();
    /// A drag on the preview turns the car by the drag's share of the screen's width, a full turn for a full width.
    void OnDrag(engine::PointerEvent& pointer);
    /// A finger on the preview holds the car still.
    void HoldChanged(engine::PointerEvent& pointer);
    /// The recording option is switched.
    void OnReplayToggle(bool on);
    /// Shows Go, or the record button while a recording is asked for and not yet running.
    void BindGoText(bool punch);
    /// Puts the race controller's player card into the 3D preview.
    void Bind3DView();
    /// Chooses a tile's car, as a tap on it does.
    void ChooseCar(const std::shared_ptr<Card>& card);
    /// Opens the broken-car panel for the chosen car.
    void OfferRepair();

    /// Puts the most recently driven car first, then the never-driven cars, then the others newest first.
    static void SortCars(std::vector<std::shared_ptr<Card>>& cards);
    /// The cars the race request lets the player choose from.
    static std::vector<std::shared_ptr<Card>> ListCars(GamePlayer& profile);

private:
    engine::Routine Tick();
    engine::Routine ShowBrokenCar();
    engine::Routine HideBrokenCar();
    engine::Routine ShowMustBeOnlinePopup();
    engine::Routine StartReplayRecording();
    void ListenToPreview();
    void ShowStats(float horsePower, float maxSpeed);
    void ShowPartBonuses(const Card& card, schema::MetaGame::Type carClass);
    void RecordLeagueRaceAsLost(GamePlayer& profile);
};
