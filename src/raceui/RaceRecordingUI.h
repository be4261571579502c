#pragma once

#include "engine/routine/Routine.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

class CarRecordSave;
class RaceRecordingItem;

/// The replay viewer of a debug build: the player picks a stored race pair, and the race replays both runs. The
/// race controller shows it in replay races, waits for `Ready` and swaps in the two runs. Two of its rules live on
/// in normal play: whether the opponent's drive is recorded for a race pair, and the race pair's upload.
class RaceRecordingUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<RaceRecordingUI> Singleton{*this};

    /// A pair has been chosen: `SelectedPlayer` is played back into the player's car, `SelectedOpponent` into the
    /// opponent.
    bool Ready = false;
    std::shared_ptr<CarRecordSave> SelectedPlayer;
    std::shared_ptr<CarRecordSave> SelectedOpponent;

    engine::Ref<engine::Object> FetchNewButton;         ///< Optional.
    std::vector<engine::Ref<RaceRecordingItem>> rris;   ///< The run tiles: pair k's runs at 2k and 2k + 1.
    engine::Ref<engine::Text> PBSpeedText;              ///< Optional.
    engine::Ref<engine::Text> MagnetText;               ///< Optional.
    engine::Ref<engine::Text> CoinModeText;             ///< Optional.
    engine::Ref<engine::Text> CamModeText;              ///< Optional.
    engine::Ref<engine::Text> SpecialModeText;          ///< Optional.
    std::vector<engine::Ref<engine::Image>> SmokeIcons; ///< The player's and the opponent's tyre smoke.
    /// The known race pairs, each as its two runs.
    std::vector<std::array<std::shared_ptr<CarRecordSave>, 2>> records;
    /// Each known pair's message as received, in base64: what the viewer stores for the league race.
    std::vector<std::string> RacePairData;
    /// The auto-play routine runs.
    bool PlayingAllNow = false;
    /// The stored pairs are being read at creation.
    bool awaking = false;

    /// Playback speeds, chosen by `PBSpeed`.
    static constexpr std::array<float, 9> PBSpeeds = {1, 1.25f, 1.5f, 2, 2.5f, 3, 4, 0.25f, 0.5f};
    static int32_t PBSpeed;
    /// Tyre-smoke indices of the player's and the opponent's run in the game's tyre-smoke set.
    static std::array<int32_t, 2> Smokes;
    /// Auto-play: -1 off, else the pair to play next.
    static int32_t PlayingAll;

    /// Reads the pairs stored for the profile's league race.
    void OnCreate() override;
    /// Redraws the labels, smoke icons and tiles; resumes auto-play.
    void Assign(std::shared_ptr<GamePlayer> profile) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    /// Takes one race pair message: its two runs join the list. A message that does not read is logged and dropped.
    bool RacePairHandler(const std::vector<uint8_t>& data);
    /// Replaces the known pairs with the servers' pairs of the profile's league race, and stores them.
    void FetchNew();
    /// The stored-settings key of a league race's pairs.
    static std::string StoreKey(schema::MetaGame::League league, int32_t race);
    /// Hands the selected pair to the race: one run of each side must be selected.
    void Play();
    /// Deselects every tile of `side` (0 the first runs, 1 the second ones).
    void UnSelectAll(int side);

    void PlaybackSpeed();
    void ChangeCoins();
    void OnCameraMode();
    void OnSpecialMode();
    void ClickMagnet();
    void ClickSmoke(int i);
    void RandomSmokes();
    void ClickPlayAll();
    void ChangeLighting();
    void OnBack();

    /// The viewpoint of the replay, 0 to 5; 0 is the race camera.
    static int32_t CamMode;
    /// The special look of the replay, 0 to 4.
    static int32_t SpecialMode;

private:
    engine::Routine ProcessRaceReplay();
    engine::Routine PlayAll();

public:
    /// Whether a league race records the opponent's drive as well, for a race pair: from the race-pair league on
    /// and a little before the pair delay has passed (the finish uploads only after the full delay); always in a
    /// debug build, never outside league races.
    static bool ShouldInitOpponentRecorder();
    /// Sends a race pair to the servers, reliably; nothing without the network client.
    static void UploadRacePair(const CarRecordSave& own, const CarRecordSave& other,
                               const std::vector<uint8_t>& steering);
    /// How the collectibles of a recorded race are laid out: 0 as in the race, 1 to 5 denser layouts for show
    /// (see `CoreRingPlacer`), 4 none.
    static int CoinMode;
    /// The collectibles fly to the player's car as with the magnet.
    static bool MagnetMode;
};
