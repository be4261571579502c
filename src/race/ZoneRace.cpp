/*
 * Brings a race scene from its first frame to the countdown in one coroutine, `StartUpCo`, that
 * spreads over many frames. It waits for the screens, clears the old cars, builds the track, loads
 * cars by one of several mode branches, then places them and hands the camera over. The steps pass
 * their results through members: `PlayerCard` has to be settled before a car's resource name is
 * built from it, an empty `playerCar` ends the start, and `abandoned` says that a step has already
 * left the scene. Waits on screens are loops that look once a frame, and most steps skip a screen
 * or prop that is not there.
 */
#include "race/ZoneRace.h"
#include "race/rings/CoreRingPlacer.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "core/SceneReadyMarker.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/graphics/components/ShadowVolume.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "garage/CarView3D.h"
#include "model/Card.h"
#include "model/DeadlineState.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"
#include "profile/GamePlayer.h"
#include "race/car/Car.h"
#include "race/finish/RaceEndTrigger.h"
#include "race/replay/CarRecordSave.h"
#include "race/track/Track.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreCarSelectionUI.h"
#include "raceui/CoreDrivingUI.h"
#include "raceui/CoreResultUI.h"
#include "raceui/CoreVSUI.h"
#include "raceui/DeadlineUI.h"
#include "raceui/RaceRecordingUI.h"
#include "raceui/TutorialSettings.h"
#include "render/CameraEffects.h"
#include "social/ChallengePageUI.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"

COMPONENT(ZoneRace, BASE(ui::MPBehaviour<>),
          FIELDS(Tracks, Segments, OPTIONAL(Props), OPTIONAL(PreviewCamera), PreviewCameraShadowDistance,
                 OPTIONAL(RingPlacer), DebugCar, DebugCarSkin, DebugCarLevel, DebugRingCount, DebugFullTrack,
                 DebugRandomSeed, DebugOpponentCar, DebugOpponentCarSkin, DebugOpponentCarLevel, OPTIONAL(Control),
                 UseGhosts, DifficultyControl, DebugSpecifiedRace));

float ZoneRace::SegmentNearDistance = 5.0f;

ZoneRace::ZoneRace() = default;
ZoneRace::~ZoneRace() = default;

namespace {

using Mode = LoadingUI::GameMode;
using Submode = LoadingUI::GameSubmode;

constexpr const char* RacingPlaylist = "Racing";
constexpr float TutorialMusicFadeSeconds = 0.1f;
/// The shadow fit of the replay viewer's far viewpoints.
constexpr int ReplayShadowResolution = 2048;
constexpr float ReplayShadowNear = 40.0f;
constexpr float ReplayShadowFar = 120.0f;

// Null while no render world is current; the callers then leave the shadow distance alone.
engine::RenderSettings* CurrentRenderSettings() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    return renderer ? &renderer->Settings : nullptr;
}

// The submode counts only together with the `CHALLENGE` mode: a matching `SubMode` under any other
// mode gives false.
bool IsChallenge(Submode submode) {
    return LoadingUI::Mode == Mode::CHALLENGE && LoadingUI::SubMode == submode;
}

void StartRacingMusic() {
    if (auto* audio = engine::World::Current().Get<engine::AudioSystem>())
        if (audio->Music().Has(RacingPlaylist)) audio->Music().Start(RacingPlaylist);
}

void FadeAllMusicIn() {
    if (auto* audio = engine::World::Current().Get<engine::AudioSystem>())
        audio->Music().FadeAll(1.0f, TutorialMusicFadeSeconds);
}

// The fallback is used only while no localization is loaded.
std::string Text(schema::Localization::EKey key, std::string fallback) {
    return Game::localization ? Game::localization->Get(key) : std::move(fallback);
}

} // namespace

// ---- Life cycle ----

void ZoneRace::OnCreate() {
    // The distance is read here, before the start routine can run, because `SetupPreviewCamera`
    // overwrites it. Read any later, the preview's distance could be kept as the original.
    MPBehaviour<>::OnCreate();
    if (engine::RenderSettings* settings = CurrentRenderSettings()) originalShadowDistance = settings->ShadowDistance;
}

void ZoneRace::OnRemoved() {
    MPBehaviour<>::OnRemoved();
    // The scene can be left while the preview's distance is still in force: the start routine's
    // early exits do not reach `CancelPreviewCamera`.
    if (engine::RenderSettings* settings = CurrentRenderSettings()) settings->ShadowDistance = originalShadowDistance;
}

void ZoneRace::OnFirstFrame() {
    // The handle is kept so that `Restart` can stop a start that is still under way.
    startRoutine = StartRoutine(StartUpCo());
}

void ZoneRace::Restart() {
    CleanUpGhosts();
    // A set-up still under way gives way to the new one, so that two never load cars into the same slots.
    StopRoutine(startRoutine);
    // A load cut off by the stop may not get to clear its own flag, and `IsSwappingCar` would go
    // on reporting it. The flags are cleared after the stop and before the new routine, which may
    // set them again.
    swapingPlayerCar = false;
    swapingOpponentCar = false;
    startRoutine = StartRoutine(StartUpCo());
}

// ---- Small operations ----

void ZoneRace::CleanUpGhosts() {
    for (engine::Ref<Car>& ghost : Ghosts)
        DestroyCarIn(ghost);
    Ghosts.clear();
}

// Runs at the start of each set-up, so a restart begins with empty slots. The finish line belongs
// to the scene and outlives the cars; its count would otherwise carry over into the next race.
void ZoneRace::CleanUpCars() {
    DestroyCarIn(playerCar);
    DestroyCarIn(opponentCar);
    CleanUpGhosts();
    if (ZoneTrackProps* props = Props.Get())
        if (RaceEndTrigger* line = props->TrackEndTrigger.Get()) line->FinishedCars = 0;
}

void ZoneRace::ShowDrivingUI(bool show, bool showRaceGroup) {
    CoreDrivingUI* hud = CoreDrivingUI::Instance();
    if (!hud) return;
    hud->GetObject().SetActive(show);
    if (engine::Object* group = hud->RaceGroup.Get()) group->SetActive(showRaceGroup);
    hud->UpdateMode();
    // A card that is already bound is not assigned again, so this can be called repeatedly during
    // one start, as the tutorial does.
    if (PlayerCard && hud->AssignedTo() != PlayerCard) hud->Assign(PlayerCard);
}

// The binding runs as a routine of its own and is not awaited here, so cars and screens go on
// meanwhile. A league start waits for its end in `ProcessWaitPlateInitalizations`.
void ZoneRace::StartPreparingPlayerPlate() {
    CoreDrivingUI* hud = CoreDrivingUI::Instance();
    if (!hud) return;
    if (const GamePlayer* profile = Game::gamePlayer.get()) {
        // `PlateBindingDone` is a set of bits, one per plate. Only the player's bit is tested, so
        // a bound opponent plate does not keep the player's from being bound.
        if (int32_t(hud->PlateBindingDone) & int32_t(CoreDrivingUI::PlateBinding::Player)) return;
        StartRoutine(hud->BindPlate(false, profile->Name, profile->Plate));
    } else {
        StartRoutine(hud->BindPlate(false, Text(schema::Localization::DEFAULTPLAYERNAME, ""), ""));
    }
}

void ZoneRace::StartCountDown() {
    if (ZoneTrackProps* props = Props.Get())
        if (engine::Animator* countdown = props->CountDown.Get()) countdown->GetObject().SetActive(true);
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->StartCountDown();
}

void ZoneRace::MarkSceneReady() {
    ui::Singleton<SceneReadyMarker>::DoIfNotNull([](SceneReadyMarker& marker) { marker.Ready = true; });
}

void ZoneRace::SetCarCameraView() {
    if (Car* car = playerCar.Get()) car->SetupCamera();
}

// Pairs with `CancelPreviewCamera`. The camera effects stay disabled for as long as the main
// camera holds the preview pose. Without a preview camera the pose stays as it is, but the shadow
// distance still changes.
void ZoneRace::SetupPreviewCamera() {
    ui::Singleton<CameraEffects>::DoIfNotNull([](CameraEffects& effects) { effects.SetEnabled(false); });
    engine::Camera* main = Game::MainCamera();
    const engine::Camera* preview = PreviewCamera.Get();
    if (main && preview) {
        main->GetObject().SetWorldPosition(preview->GetObject().WorldPosition());
        main->GetObject().SetWorldRotation(preview->GetObject().WorldRotation());
        main->FieldOfView = preview->FieldOfView;
        main->NearClip = preview->NearClip;
        main->FarClip = preview->FarClip;
        // The preview pose brings its own shadow fit, when both cameras have one.
        engine::ShadowVolume* mainVolume = main->GetComponent<engine::ShadowVolume>();
        engine::ShadowVolume* previewVolume = preview->GetComponent<engine::ShadowVolume>();
        if (mainVolume && previewVolume)
            mainVolume->ReplacementVolume = engine::Ref<engine::ShadowVolume>(previewVolume);
    }
    if (engine::RenderSettings* settings = CurrentRenderSettings())
        settings->ShadowDistance = PreviewCameraShadowDistance;
}

// Undoes `SetupPreviewCamera` and has to run after it. The effects are enabled last, once the
// shadow distance and the shadow volume are settled.
void ZoneRace::CancelPreviewCamera() {
    ui::Singleton<CameraEffects>::DoIfNotNull([](CameraEffects& effects) { effects.RecoverCameraSecondaries(); });
    if (engine::RenderSettings* settings = CurrentRenderSettings()) settings->ShadowDistance = originalShadowDistance;
    engine::Camera* main = Game::MainCamera();
    if (engine::ShadowVolume* volume = main ? main->GetComponent<engine::ShadowVolume>() : nullptr) {
        // The preview's volume is dropped even if none was set, so the main camera's own volume
        // counts again.
        volume->ReplacementVolume = {};
        // The replay viewer's other viewpoints look from further off: one fit that covers all of them.
        if (LoadingUI::Mode == Mode::RACEREPLAY && RaceRecordingUI::CamMode > 0) {
            volume->DistanceOffset = 0.0f;
            volume->FovModifier = 1.0f;
            volume->Resolution = ReplayShadowResolution;
            volume->NearBottom = ReplayShadowNear;
            volume->FarTop = ReplayShadowFar;
            volume->Oblique = engine::Vec2(0.0f);
        }
    }
    ui::Singleton<CameraEffects>::DoIfNotNull([](CameraEffects& effects) { effects.SetEnabled(true); });
}

std::shared_ptr<ICStep> ZoneRace::CurrentSoloStep() {
    const GamePlayer* profile = Game::gamePlayer.get();
    const int32_t index = ChallengePageUI::CurrentViewID;
    // With two challenges in the profile, indexes 0 and 1 pass, while -1 and 2 give none. An empty
    // entry in the list gives none as well, so callers need to test only the result.
    if (!profile || index < 0 || size_t(index) >= profile->CurrentIndividualChallenge.size()) return nullptr;
    const std::shared_ptr<IndividualChallengeData>& challenge = profile->CurrentIndividualChallenge[size_t(index)];
    return challenge ? challenge->currentStep() : nullptr;
}

bool ZoneRace::PlayerCarFinished() const {
    const Car* car = playerCar.Get();
    return car && car->finished > 0;
}

bool ZoneRace::IsSwappingCar() const {
    return swapingPlayerCar;
}

// ---- The start routine ----

engine::Routine ZoneRace::StartUpCo() {
    // Runs in every mode, because it also hides the viewer when the race is not a replay.
    PrepareReplayViewer();
    if (LoadingUI::Mode == Mode::RACEREPLAY) {
        StartPreparingPlayerPlate();
        // The scene is marked ready before the wait, since the player has to see the viewer to
        // choose the two replays in it.
        MarkSceneReady();
        co_await ProcessRaceReplay();
    }
    co_await ProcessWaitingForUIObjects();
    // The old cars go before the track is generated, so that on a restart none is left standing
    // while its track is replaced.
    CleanUpCars();
    GenerateTrack();
    SetupPreviewCamera();
    // The same controller runs this again after `Restart`; a value left from an earlier run would
    // end the new start after its loads.
    abandoned = false;
    co_await LoadCarsForMode();
    // Tested before the player's car: a step that gave up has already asked for the main screen
    // and leaves the slot empty, so the next check would log a second error and ask again.
    if (abandoned) co_return;
    if (!playerCar) {
        // Nothing from the placing on can run without the player's car.
        engine::Log::Error("race", "The player's car \"{}\" did not load; back to the main screen",
                           currentlyPlayerLoadedCar);
        MarkSceneReady();
        LoadingUI::LoadLevel(LoadingUI::MetaScene);
        co_return;
    }
    // From here on the player's car is known to be loaded; the opponent's slot may still be empty.
    InitAndPlaceCars();
    PrepareTrackProps();
    if (GhostsWanted()) co_await LoadGhosts();
    // The preview pose is held until the cars and any ghosts are loaded, and given up just before
    // the scene is shown as ready.
    CancelPreviewCamera();
    // Several modes have marked the scene during their car loading; this call covers those that
    // have not, such as the tutorial and the development start.
    MarkSceneReady();
    ShowDrivingUI(true, true);
    SetCarCameraView();
    co_await ProcessTutorialWaiting();
    // Cleared directly before the countdown, so that the state of an earlier countdown does not
    // carry over.
    if (CoreDrivingUI* hud = CoreDrivingUI::Instance()) hud->IsCountDownPreFinished = false;
    StartCountDownOfRace();
    co_await engine::NextFrame{};
}

void ZoneRace::PrepareReplayViewer() {
    const bool replayRace = LoadingUI::Mode == Mode::RACEREPLAY;
    ui::Singleton<RaceRecordingUI>::DoIfNotNull([replayRace](RaceRecordingUI& viewer) {
        viewer.GetObject().SetActive(replayRace);
        if (replayRace) viewer.Assign(Game::gamePlayer);
    });
}

// The order of the tests matters. Replay and tutorial come first because they do not depend on a
// profile; the test for no profile follows, so the branches below it can count on one. Deadline
// has to precede the general `CHALLENGE` branch, which would match it too. For example, a Deadline
// request without a profile loads the development cars.
engine::Routine ZoneRace::LoadCarsForMode() {
    const bool profile = Game::gamePlayer != nullptr;
    if (LoadingUI::Mode == Mode::RACEREPLAY) {
        co_await LoadReplayViewerCars();
    } else if (LoadingUI::Mode == Mode::TUTORIAL) {
        co_await LoadTutorialCars();
    } else if (!profile) {
        co_await LoadDevelopmentCars();
    } else if (LoadingUI::Mode == Mode::NORMAL) {
        co_await LoadLeagueCars();
    } else if (IsChallenge(Submode::DEADLINE)) {
        co_await LoadDeadlineCar();
    } else if (LoadingUI::Mode == Mode::CHALLENGE) {
        co_await LoadChallengeCars();
    } else {
        co_await LoadSpeedChestCar();
    }
}

engine::Routine ZoneRace::LoadReplayViewerCars() {
    std::shared_ptr<CarRecordSave> playerRun, opponentRun;
    if (RaceRecordingUI* viewer = ui::Singleton<RaceRecordingUI>::Instance().Get()) {
        // `ProcessRaceReplay` has waited for these choices earlier in the start. Without a viewer
        // both stay empty, and the player's car then takes the look of its card.
        playerRun = viewer->SelectedPlayer;
        opponentRun = viewer->SelectedOpponent;
    }
    std::vector<engine::Routine> loads;
    loads.push_back(SwapPlayerCar(PlayerCarResourceName(playerRun ? playerRun->uad.get() : nullptr), playerRun));
    loads.push_back(SwapOpponentCar(opponentRun));
    // The two loads fill different slots, so they can run side by side.
    co_await LHelp::ForParallel(std::move(loads));
    StartRacingMusic();
    ui::Singleton<CoreVSUI>::DoIfNotNull([](CoreVSUI& versus) { versus.SetFound(); });
    co_await WaitForCountdownGate();
}

engine::Routine ZoneRace::LoadTutorialCars() {
    // The countdown prop is hidden here and shown again by `StartCountDown`, which the tutorial
    // reaches only after the finger hint has gone.
    if (ZoneTrackProps* props = Props.Get())
        if (engine::Animator* countdown = props->CountDown.Get()) countdown->GetObject().SetActive(false);
    StartPreparingPlayerPlate();
    StartRacingMusic();
    FadeAllMusicIn();
    // Without `TutorialSettings` on this object the look stays at its defaults and `PlayerCard`
    // keeps its former value.
    UserAdditionalData appearance;
    if (const TutorialSettings* tutorial = GetObject().GetComponent<TutorialSettings>()) {
        PlayerCard = NewCard(tutorial->PlayerCar, tutorial->PlayerCarLevel);
        appearance = tutorial->PlayerUAD;
    }
    std::vector<engine::Routine> loads;
    loads.push_back(SwapPlayerCar(PlayerCarResourceName(&appearance), nullptr));
    loads.push_back(SwapOpponentCar(nullptr));
    co_await LHelp::ForParallel(std::move(loads));
    // Shows the HUD without its race group for now; `StartUpCo` shows the group once the cars are
    // placed.
    ShowDrivingUI(true, false);
}

engine::Routine ZoneRace::LoadDevelopmentCars() {
    // A skin name replaces the car's name entirely; it is not appended to it.
    const std::string name = DebugCarSkin.empty() ? CarName(DebugCar) : DebugCarSkin;
    std::vector<engine::Routine> loads;
    loads.push_back(SwapPlayerCar(name, nullptr));
    // Designers hold Shift to test against a computer driver.
    if (engine::Input::Of(engine::World::Current()).KeyHeld(engine::Key::LeftShift))
        loads.push_back(SwapOpponentCar(nullptr));
    co_await LHelp::ForParallel(std::move(loads));
    ShowDrivingUI(true, true);
}

// The order is what the player sees: car selection, then the versus animation, which covers the
// loading of both cars. The opponent is reported as found only after the cars and the plates are
// done, and the HUD then decides when the countdown may begin.
engine::Routine ZoneRace::LoadLeagueCars() {
    StartPreparingPlayerPlate();
    co_await ProcessCarSelection();
    StartRacingMusic();
    ui::Singleton<CoreVSUI>::DoIfNotNull([](CoreVSUI& versus) { versus.StartVSAnimation(); });
    co_await ProcessOpponentAndPlayerPlayerAssets();
    co_await ProcessWaitPlateInitalizations();
    ui::Singleton<CoreVSUI>::DoIfNotNull([](CoreVSUI& versus) { versus.SetFound(); });
    co_await WaitForCountdownGate();
}

engine::Routine ZoneRace::LoadDeadlineCar() {
    engine::Ref<DeadlineUI> lineup = ui::Singleton<DeadlineUI>::Instance();
    if (DeadlineUI* shown = lineup.Get()) {
        // Shown again after every crash: the last pick must not close it at once.
        shown->IsReady = false;
        shown->GetObject().SetActive(true);
        shown->Assign(Game::gamePlayer);
    }
    // The lineup is a screen to choose on: the loading screen must not stay over it, or nothing could be chosen.
    MarkSceneReady();
    // The loop ends only with a lineup that exists and has been confirmed, so the lines after it
    // use it without a test.
    while (!lineup || !lineup->IsReady)
        co_await engine::NextFrame{};
    lineup->GetObject().SetActive(false);
    StartRacingMusic();
    // Has to come before the load, because `PlayerCarResourceName` builds the name from
    // `PlayerCard`.
    PlayerCard = lineup->SelectedCar;
    co_await SwapPlayerCar(PlayerCarResourceName(nullptr), nullptr);
}

engine::Routine ZoneRace::LoadChallengeCars() {
    StartPreparingPlayerPlate();
    co_await ProcessCarSelection();
    // Checked after the selection, since the step can go while the player is choosing, and before
    // any car is loaded. Setting `abandoned` makes `StartUpCo` stop as soon as this routine
    // returns.
    if (IsChallenge(Submode::BOWLINGCHALLENGE) && !CurrentSoloStep()) {
        // The bowling run is timed by its step; a ladder that changed meanwhile leaves nothing to race.
        engine::Log::Error("race", "The bowling challenge has no step to race; back to the main screen");
        abandoned = true;
        LoadingUI::LoadLevel(LoadingUI::MetaScene);
        co_return;
    }
    StartRacingMusic();
    co_await SwapPlayerCar(PlayerCarResourceName(nullptr), nullptr);
    std::shared_ptr<CarRecordSave> replay = LoadChallengeReplay();
    // A challenge without a stored replay is driven alone: the opponent's slot stays empty and the
    // start goes on.
    if (!replay) co_return;
    co_await SwapOpponentCar(replay);
    // The slot is tested again because the load may have left it empty.
    if (Car* ghost = opponentCar.Get()) ghost->SetGhostLayer();
}

engine::Routine ZoneRace::LoadSpeedChestCar() {
    StartPreparingPlayerPlate();
    co_await ProcessCarSelection();
    StartRacingMusic();
    co_await SwapPlayerCar(PlayerCarResourceName(nullptr), nullptr);
}

// In Deadline the countdown runs once per stage. `DeadLineStage` begins at -1, so stage 0 passes
// the test, counts down and is stored. A restart in stage 0 then compares 0 with 0 and returns
// early; reaching stage 1 counts down again. An empty deadline list, or an empty first entry,
// counts as stage 0.
void ZoneRace::StartCountDownOfRace() {
    GamePlayer* profile = Game::gamePlayer.get();
    if (IsChallenge(Submode::DEADLINE) && profile) {
        const int32_t stage =
            profile->Deadlines.empty() || !profile->Deadlines.front() ? 0 : profile->Deadlines.front()->Stage;
        // A restart within one stage drives on without a new countdown.
        if (DeadLineStage >= stage) return;
        StartCountDown();
        DeadLineStage = stage;
        return;
    }
    StartCountDown();
}

// ---- Waits ----

engine::Routine ZoneRace::ProcessWaitingForUIObjects() {
    // Later steps pass over a screen that is not there without a word, so a start that ran too
    // early would lose parts of its sequence. The effects must also be applied, not merely exist.
    // When everything is there already, as after most restarts, no frame is spent.
    auto allThere = [] {
        const CameraEffects* effects = ui::Singleton<CameraEffects>::Instance().Get();
        return effects && effects->Applied && CoreDrivingUI::Instance() &&
               ui::Singleton<CoreResultUI>::Instance().Get() && ui::Singleton<CoreVSUI>::Instance().Get() &&
               ui::Singleton<CoreCarSelectionUI>::Instance().Get();
    };
    while (!allThere())
        co_await engine::NextFrame{};
}

engine::Routine ZoneRace::ProcessCarSelection() {
    engine::Ref<CoreCarSelectionUI> selection = ui::Singleton<CoreCarSelectionUI>::Instance();
    if (CoreCarSelectionUI* shown = selection.Get()) {
        shown->zoneRace = engine::Ref<ZoneRace>(this);
        shown->Assign(Game::gamePlayer);
        shown->GetObject().SetActive(true);
    }
    // Remembers that the loading screen was released, so that the marker is set once and not on
    // each further frame of choosing.
    bool sceneMarked = false;
    while (true) {
        // Tested before the marking: a selection that is ready on the first pass ends without
        // marking the scene, and `StartUpCo` does that later. The preview is released before the
        // race cars begin to load.
        if (CoreCarSelectionUI* shown = selection.Get(); shown && shown->Ready) {
            shown->GetObject().SetActive(false);
            ReleaseCarPreview();
            co_return;
        }
        if (!sceneMarked && CarSelectionCanBeSeen(selection.Get())) {
            MarkSceneReady();
            sceneMarked = true;
        }
        co_await engine::NextFrame{};
    }
}

bool ZoneRace::CarSelectionCanBeSeen(const CoreCarSelectionUI* selection) {
    // An empty list or a preview that failed to load still has to end the loading screen, or the player could
    // never leave it.
    if (selection && selection->cars.empty()) return true;
    const CarView3D* preview = ui::Singleton<CarView3D>::Instance().Get();
    // Until the preview's load has ended, with a car or with a failure, the loading screen stays.
    return preview && (preview->car || preview->LoadFailed);
}

void ZoneRace::ReleaseCarPreview() {
    ui::Singleton<CarView3D>::DoIfNotNull([](CarView3D& preview) {
        preview.CleanAssignment();
        preview.Clean();
    });
}

engine::Routine ZoneRace::ProcessOpponentAndPlayerPlayerAssets() {
    // The HUD is fetched anew each frame. If it goes away the loop ends, and the loads start
    // without its permission.
    while (CoreDrivingUI* hud = CoreDrivingUI::Instance()) {
        if (hud->IsReadyToLoadDuringVSAnimation()) break;
        co_await engine::NextFrame{};
    }
    std::vector<engine::Routine> loads;
    loads.push_back(SwapPlayerCar(PlayerCarResourceName(nullptr), nullptr));
    // No replay is given, which leaves the choice of the opponent to `SwapOpponentCar`.
    loads.push_back(SwapOpponentCar(nullptr));
    co_await LHelp::ForParallel(std::move(loads));
}

// Has to run after the car loads. Before them the opponent's slot is still empty, which the second
// test would take for a race without an opponent, and the wait could end with only the player's
// plate bound.
engine::Routine ZoneRace::ProcessWaitPlateInitalizations() {
    while (CoreDrivingUI* hud = CoreDrivingUI::Instance()) {
        if (hud->PlateBindingDone == CoreDrivingUI::PlateBinding::All) break;
        // Without an opponent there is no second plate to wait for.
        if (!opponentCar && (int32_t(hud->PlateBindingDone) & int32_t(CoreDrivingUI::PlateBinding::Player))) break;
        co_await engine::NextFrame{};
    }
}

// Holds the start until the HUD agrees to count down; without a HUD it returns at once.
engine::Routine ZoneRace::WaitForCountdownGate() {
    while (CoreDrivingUI* hud = CoreDrivingUI::Instance()) {
        if (hud->IsReadyToCountDown()) break;
        co_await engine::NextFrame{};
    }
}

engine::Routine ZoneRace::ProcessTutorialWaiting() {
    if (LoadingUI::Mode != Mode::TUTORIAL) co_return;
    while (true) {
        if (const CoreDrivingUI* hud = CoreDrivingUI::Instance()) {
            const engine::Object* finger = hud->Finger.Get();
            // A HUD that has no finger object counts as one whose hint is hidden. Unlike the other
            // waits on the HUD, this one goes on while there is no HUD at all.
            if (!finger || !finger->ActiveSelf()) co_return;
        }
        co_await engine::NextFrame{};
    }
}
