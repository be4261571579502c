#pragma once

#include "model/MetaGame.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Image;
class Slider;
class Text;
} // namespace engine

class Chest;

/// The loader of the first scene: every change of scene goes through `LoadLevel`, and the loader shows its loading
/// screen (and the phone's loading page) until the new scene's `SceneReadyMarker` reports that it has set itself
/// up. On the very first load it also creates the hub from its template. It survives scene changes; its object is
/// active only while a load runs.
///
/// A race is requested by filling the class-wide request fields and then loading the zone scene; the race scene
/// and the race screens read the request back from the same fields. There is no other channel between the screen
/// that starts a race and the race scene.
class LoadingUI : public ui::MPBehaviour<> {
public:
    enum class GameMode : int32_t {
        NORMAL = 0, ///< League race.
        CHALLENGE = 1,
        TUTORIAL = 2,
        SPEEDCHEST = 3,
        RACEREPLAY = 4, ///< Recording a race replay.
    };
    enum class GameSubmode : int32_t {
        VSCHALLENGE = 0, ///< Duel or team challenge.
        STYLECHALLENGE = 1,
        BOWLINGCHALLENGE = 2,
        DAILYCHALLENGE = 3,
        MAPCHALLENGE = 4,
        DEADLINE = 5,
    };
    using LevelLoadFinished = std::function<void()>;

    /// The meta screen's scene.
    static constexpr const char* MetaScene = "MetaGame";
    /// Every level whose name starts so is a race scene.
    static constexpr const char* RaceScenePrefix = "Scenes/";
    /// The deadline course, which belongs to no zone.
    static constexpr const char* ParkingScene = "Scenes/ZoneParking";

    /// The first loader registers itself and survives scene changes; a later scene's copy removes itself.
    ui::Singleton<LoadingUI> Singleton{*this, true, false};

    /// Template of the hub object, built once on the first load.
    std::string GamePrefab = "Game";
    /// Faded in during the first load. Optional.
    engine::Ref<engine::Image> Icon;
    /// The meta scene, loaded at start for players with a saved profile.
    std::string StartingScene = MetaScene;
    /// The tutorial race, loaded at start for new players.
    std::string TutorialScene;
    /// Seconds a load keeps the loading screen at least.
    float MinLoadingTime = 1.0f;
    /// Progress bar of the loading screen. Optional.
    engine::Ref<engine::Slider> LoadingIndicator;
    /// The tip line, showing what the phone's loading page shows under its bar. Optional.
    engine::Ref<engine::Text> TipLine;

    // ---- The race request and the loader's state ----

    static GameMode Mode;
    /// Kind of challenge while `Mode` is CHALLENGE.
    static GameSubmode SubMode;
    /// Zone of the last load that named one; loads without a zone keep it.
    static schema::MetaGame::Zone CurrentZone;
    static int32_t TrackGenerationSeed;
    /// The chest whose speed race is requested (mode SPEEDCHEST), or none.
    static std::shared_ptr<Chest> SpeedChest;
    /// The car that car selection offers first (duels).
    static schema::MetaGame::ECard PrescribedCar;
    /// Coins collected in the tutorial race; the new profile takes them as its pending race's coins.
    static int32_t TutorialCollectedCoins;
    /// Level of the last `LoadLevel` call.
    static std::string LastLoadedLevel;
    /// Each stage of a load writes its line to the log.
    static bool DebugLoading;

    /// Bar value when the loader appears, and the share of the bar that the first load's fade fills.
    float firstTimBar = 0.15f;
    float firstTimBarAmount = 0.2f;
    /// True until the first load has finished.
    bool firstTime = true;
    /// What the phone's loading page shows under its bar.
    std::string currentTip;
    std::vector<engine::Ref<engine::Camera>> disabledCameras;

    /// The only way to change scenes. Starts the load and returns at once; `done` runs exactly once, on the frame
    /// the scene has loaded. A zone beyond the last one is taken as the last. A scene that cannot be loaded is
    /// logged and the starting scene loaded instead. A load asked for while another runs takes the screen over.
    /// Without a loader (a scene started on its own) the scene loads at once, without a loading screen.
    static void LoadLevel(std::string level, std::optional<schema::MetaGame::Zone> zone = std::nullopt,
                          LevelLoadFinished done = nullptr);
    /// The Chinese edition's health notice, shown while nothing else can be; "" in every other edition.
    static std::string ICPMessage();

    /// The race scene of a zone: "Scenes/Zone1" to "Scenes/Zone8".
    static std::string ZoneScene(schema::MetaGame::Zone zone);
    /// Any zone number, a league taken as a zone included, brought into the zones that exist.
    static schema::MetaGame::Zone ClampZone(int64_t zone);
    /// The zone of a duel: the magnitude of the challenge's hash over the number of zones. The magnitude is taken
    /// unsigned, so the most negative hash is a zone like any other.
    static schema::MetaGame::Zone DuelZone(int32_t challengeHash, int zoneCount);

    /// Takes every enabled camera out of the picture while the loading screen shows.
    void CheckCameras();
    /// Hands back the cameras switched off, and switches the main camera on.
    void RestoreCamera();
    /// Compiles the shader variants the scene's lighting will ask for, so that the first frames do not stall.
    static void WarmupShaders();
    /// The keyword sets of the warm-up, one variant each: the sun's shadows, then the scene's lighting (the cars'
    /// lights at night, no fog where the scene has none).
    static std::vector<std::vector<std::string>> WarmupKeywordSets(bool night, bool fog);

    void OnCreate() override;

private:
    engine::Routine LoadLevelCo(std::string level, LevelLoadFinished done);
    /// The first load: the icon fades in while the bar fills its first share; then the hub is built.
    engine::Routine FadeInCo();
    /// Loads the scene, or the starting scene when it cannot load, for at least `MinLoadingTime`, and sets
    /// `loadedLevel` to the level that loaded; none when not even the starting scene can.
    engine::Routine LoadSceneCo(std::string level, LevelLoadFinished done, int thisLoad);
    engine::Routine WaitUntilReadyCo();
    /// Warms the shaders up, hands the cameras back over a few frames, closes the phone's page and hides.
    engine::Routine HandBackCo(std::string level);
    /// Counts the loads this loader has started: a routine whose load another has replaced stops.
    int loadsStarted = 0;

    /// The phone's page only ever moves forward, whatever the bar of this screen does.
    float pageProgress = 0.0f;
    std::optional<std::string> loadedLevel;

    void SetBar(float bar);
    void ShowProgress(float bar);
    void SetIconAlpha(float alpha);
    void ShowOnPage(float progress);
    void CreateHub();
    static void Stage(int number);
};
