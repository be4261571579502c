#pragma once

#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <memory>
#include <vector>

class CarRecordSave;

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

    /// The viewpoint of the replay, 0 to 5; 0 is the race camera.
    static int32_t CamMode;
    /// The special look of the replay, 0 to 4.
    static int32_t SpecialMode;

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
