#pragma once

#include "model/MetaGame.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Object;
} // namespace engine

class Car;
class CarCaps;
class CarRecordSave;
class CarSettings;
class Card;
class CoreCarSelectionUI;
class CoreRingPlacer;
class RaceDefinition;
class GamePlayer;
class ICStep;
class UserAdditionalData;
class Track;
class ZoneTrackProps;

/// The race controller, one in every race scene, reached as the one live instance. It reads the loader's race
/// request and never writes it. Its start routine turns the request into a ready race: it waits for the scene's
/// screens, generates the track from the race's seed, shows the screens that come before the race in the order the
/// mode needs, loads the player's car and the opponent, places both on the start line and starts the countdown.
/// It drives nothing itself once the countdown runs: the cars, the HUD and the finish line read what it settled.
class ZoneRace : public ui::MPBehaviour<> {
public:
    ui::Singleton<ZoneRace> Singleton{*this};

    // ---- Set in the zone scene ----

    std::vector<engine::Ref<Track>> Tracks;     ///< Whole-track alternatives; one is drawn per race.
    std::vector<engine::Ref<Track>> Segments;   ///< Pieces joined into one track when `Tracks` is empty.
    engine::Ref<ZoneTrackProps> Props;          ///< Start and finish props, start positions, countdown.
    engine::Ref<engine::Camera> PreviewCamera;  ///< Pose, field of view and clip planes shown while loading.
    float PreviewCameraShadowDistance = 300.0f; ///< Metres of shadow during the preview.
    engine::Ref<CoreRingPlacer> RingPlacer;     ///< Optional: lays out the collectibles.
    /// The player's car when there is no profile (development starts).
    schema::MetaGame::ECard DebugCar = schema::MetaGame::ECard(0);
    std::string DebugCarSkin; ///< Resource name that replaces `DebugCar`'s name when not empty.
    int32_t DebugCarLevel = 0;
    int32_t DebugRingCount = 200;                    ///< Collectibles laid out when there is no profile.
    bool DebugFullTrack = false;                     ///< Editor only.
    int32_t DebugRandomSeed = 0;                     ///< Editor only: a non-zero seed replaces the clock's.
    std::shared_ptr<CarSettings> DebugGhostSettings; ///< Editor only.
    /// The opponent's car when there is no profile.
    schema::MetaGame::ECard DebugOpponentCar = schema::MetaGame::ECard(0);
    std::string DebugOpponentCarSkin; ///< Resource name that replaces `DebugOpponentCar`'s name when not empty.
    int32_t DebugOpponentCarLevel = 1;
    engine::Ref<engine::Object> Control; ///< Handed to the player's car as its `Control`.
    bool UseGhosts = false;              ///< Editor only.
    /// The profile's difficulty seconds slow down league replays; the cars' collisions read it too.
    bool DifficultyControl = true;
    bool DebugSpecifiedRace = true; ///< Editor only.

    // ---- Settled by the start routine ----

    engine::Ref<Track> CurrentTrack;  ///< The generated track of this race.
    engine::Ref<Car> playerCar;       ///< Slot 0.
    engine::Ref<Car> opponentCar;     ///< Slot 1; absent in races without an opponent.
    std::shared_ptr<Card> PlayerCard; ///< The card the player races with.
    int64_t raceNumber = -1;          ///< The profile's race in its league; league and replay races only.
    schema::MetaGame::League leagueNumber = schema::MetaGame::League1;
    engine::Ref<Track> LastSegmentTrack;  ///< The track joined by the last generation; the next destroys it.
    float originalShadowDistance = 0;     ///< The render pipeline's shadow distance when the controller was made.
    std::vector<engine::Ref<Car>> Ghosts; ///< Extra replay cars of the development tools.
    int32_t LapCount = 0;                 ///< Laps of a looped track.
    /// The last Deadline stage whose countdown ran; a restart within one stage runs none. Survives `Restart`.
    int32_t DeadLineStage = -1;
    std::string currentlyPlayerLoadedCar; ///< Resource name of the player's car last loaded.
    bool swapingPlayerCar = false;        ///< A player's car load is running.
    /// A league race against a computer-driven opponent; the result screen reads it.
    bool IsAgainstOfflineJoe = false;
    std::shared_ptr<CarRecordSave> OpponentRecordSave; ///< The replay the opponent drives, if any.
    std::string currentlyOpponentLoadedCar;            ///< Resource name of the opponent's car last loaded.
    bool swapingOpponentCar = false;                   ///< An opponent's car load is running.

    /// The race slot of the first ghost; the others follow.
    static constexpr int32_t FirstGhostSlot = 10;
    /// World units under which a segment's waypoint is taken for one of the track joined so far.
    static float SegmentNearDistance;

    ZoneRace();
    ~ZoneRace() override;

    /// Remembers the render pipeline's shadow distance.
    void OnCreate() override;
    /// Starts the start routine.
    void OnFirstFrame() override;
    /// Gives the render pipeline its shadow distance back.
    void OnRemoved() override;

    /// Destroys the ghost cars and runs the whole start routine again with the same request: same track, cars
    /// loaded again.
    void Restart();
    /// Destroys every car in `Ghosts` and empties it.
    void CleanUpGhosts();
    /// The makers race their kept test races: `UseGhosts`, the developer switch, a race scene started straight away
    /// (no profile) and not the tutorial.
    bool GhostsWanted() const;
    /// Loads every test race kept for this zone scene as a ghost car that drives its run from the start, in slots
    /// 10, 11, ... (`Ghosts`); a run that does not play is left out.
    engine::Routine LoadGhosts();
    /// Destroys both cars, clears their slots and the ghosts, and sets the finish line's count back to 0.
    void CleanUpCars();
    /// Shows or hides the HUD and its in-race group, and binds it to `PlayerCard`.
    void ShowDrivingUI(bool show, bool showRaceGroup);
    /// Starts binding the player's name plate, unless it is bound.
    void StartPreparingPlayerPlate();
    /// Shows the countdown and starts it.
    void StartCountDown();
    /// Ends the loader's wait for the scene; calling it again is harmless.
    static void MarkSceneReady();
    /// Hands the main camera to the player's car.
    void SetCarCameraView();
    /// Shows the scene's preview pose on the main camera while the race is assembled.
    void SetupPreviewCamera();
    /// Gives the main camera back to the camera effects.
    void CancelPreviewCamera();
    /// A player's car load is running.
    bool IsSwappingCar() const;
    /// The player's car has crossed the line; the game's pause handling no longer counts the race as under way.
    bool PlayerCarFinished() const;

    // ---- Seeded generation and car placement ----

    /// Seeds the engine's generator for this race: the same race gets the same seed on every phone.
    void InitRandom() const;
    /// The computer opponent's card for a league race, drawn from the race's own seed: the same race meets the
    /// same car whatever the screens before it drew; leaves the generator's state as it found it.
    std::shared_ptr<Card> DrawComputerCard(const Card& playerCard, const CarCaps* caps) const;
    /// Chooses or joins the track, lays out its race section, laps and collectibles, sets `CurrentTrack`; leaves
    /// the generator's state as it found it.
    void GenerateTrack();
    /// Sets up the traffic from the race's seed and puts both cars on the start line.
    void InitAndPlaceCars();
    /// Gives the HUD's emoji markers their cars: the player's markers first, the opponent's when there is one.
    void AssignEmotionMarkers();
    /// Removes boost patches in the way of the start and finish props and lets the props' bodies move.
    void PrepareTrackProps();

    // ---- Opponent choice and car loads ----

    /// Loads car resource `carName` into slot 0 and sets up its recorder; `crs` is the replay the player's car
    /// plays back in the replay viewer, none otherwise.
    engine::Routine SwapPlayerCar(std::string carName, std::shared_ptr<CarRecordSave> crs);
    /// Chooses and loads the opponent into slot 1; `cr` is a given replay, or none to let it choose.
    engine::Routine SwapOpponentCar(std::shared_ptr<CarRecordSave> cr);
    /// Waits for the replay viewer's choice of two replays and hides the viewer.
    engine::Routine ProcessRaceReplay();

    // ---- Waits of the start routine ----

    /// Until the five screens of the scene exist and the camera effects are applied.
    engine::Routine ProcessWaitingForUIObjects();
    /// Shows car selection; marks the scene ready once the preview shows a car; ends when the player confirmed.
    engine::Routine ProcessCarSelection();
    /// Loads both cars of a league race while the versus screen animates.
    engine::Routine ProcessOpponentAndPlayerPlayerAssets();
    /// Until both name plates are bound.
    engine::Routine ProcessWaitPlateInitalizations();
    /// In the tutorial, until the HUD's finger hint is hidden.
    engine::Routine ProcessTutorialWaiting();

    /// The lower end, as a fraction of the stored league replays ordered fastest first, of those a player with
    /// these recent results may meet: a player who wins half the races or more meets any, one who never wins only
    /// the slowest quarter. 0 with five results or fewer, or without the difficulty control.
    static float LeagueReplayRangeFrom(const std::vector<bool>& lastResults, bool difficultyControl);
    /// The resource name of a car type without a skin.
    static std::string CarName(schema::MetaGame::ECard car);
    /// A card of a car at a level, with the car's full durability when the balance table is loaded.
    static std::shared_ptr<Card> NewCard(schema::MetaGame::ECard car, int32_t level);
    /// The step of the solo challenge being raced; none when the challenge or its step is gone.
    static std::shared_ptr<ICStep> CurrentSoloStep();

private:
    /// What the opponent will be, settled before anything loads.
    struct OpponentChoice {
        std::string name;                      ///< Car resource to load.
        std::shared_ptr<CarRecordSave> replay; ///< Driven by this replay; none: by the computer.
        std::shared_ptr<Card> card;            ///< The computer opponent's card.
    };

    /// The start routine gave up and left the scene.
    bool abandoned = false;
    engine::RoutineHandle startRoutine; ///< The start routine running, if any.

    engine::Routine StartUpCo();

    // ---- Steps of the seeded generation (ZoneRaceGeneration.cpp) ----

    /// `leagueNumber` and `raceNumber` of a league race, and whether gems may lie on its track.
    void SettleLeagueFacts();
    /// Joins the drive track from `Segments`, following the definition's chain or drawing one; fills the indexes
    /// of the joined pieces. None when no segment starts a chain.
    Track* JoinSegments(const RaceDefinition* definition, std::vector<int>& segmentIndexes);
    /// Draws the first piece of a chain by `SegmentChance` among the segments that no segment continues into.
    Track* DrawFirstSegment();
    /// Moves the waypoints of `piece` that are not joints into `drive`, and copies its scenery there.
    void AppendSegment(Track& drive, Track& piece);
    int32_t DrawLapCount(const Track& drive) const;
    /// Counts the collectibles of the drive track and has the ring placer lay them out, in the races that have
    /// them.
    void PlaceCollectibles(Track& drive, int trackNum, const RaceDefinition* definition, int32_t lapCount,
                           const std::vector<int>& segmentIndexes);
    /// In the replay viewer both cars wear the looks of the replays chosen there.
    void ShowReplayViewerLooks(Car& player, Car* opponent);
    void PrepareReplayViewer();
    engine::Routine LoadCarsForMode();
    engine::Routine LoadReplayViewerCars();
    engine::Routine LoadTutorialCars();
    engine::Routine LoadDevelopmentCars();
    engine::Routine LoadLeagueCars();
    engine::Routine LoadDeadlineCar();
    engine::Routine LoadChallengeCars();
    engine::Routine LoadSpeedChestCar();
    engine::Routine WaitForCountdownGate();
    void StartCountDownOfRace();
    static bool CarSelectionCanBeSeen(const CoreCarSelectionUI* selection);
    static void ReleaseCarPreview();

    /// `PlayerCard`'s resource in the given look, or in the card's own look when none is given.
    std::string PlayerCarResourceName(const UserAdditionalData* appearance) const;
    /// Loads the car resource into the slot, replacing the slot's car; a missing resource leaves the slot as it was.
    engine::Routine LoadCar(std::string name, engine::Ref<Car>& slot);
    static void DestroyCarIn(engine::Ref<Car>& slot);
    OpponentChoice ChooseOpponent(std::shared_ptr<CarRecordSave> cr) const;
    std::shared_ptr<CarRecordSave> FindLeagueReplay(GamePlayer& profile) const;
    /// Plays the replay into the opponent; false, with nothing set up, for a replay that cannot be played.
    bool SetUpReplayOpponent(Car& car, CarRecordSave& replay);
    void SetUpComputerOpponent(Car& car, const std::shared_ptr<Card>& card);
    /// The stored ghost of the challenge raced; none when the challenge's records or its file are missing.
    std::shared_ptr<CarRecordSave> LoadChallengeReplay() const;
};
