#pragma once

/// The replay viewer's screen. Its viewpoint and special picture mode are class-wide, so that the race camera's
/// effects and the lighting read them while a replay plays.
class RaceRecordingUI {
public:
    /// The viewer's viewpoint: 0 the car's own camera, 1 to 5 fixed viewpoints.
    static int CamMode;
    /// 4: a plain sky-coloured background and fog, for clean pictures of a run.
    static int SpecialMode;
    /// How the collectibles of a recorded race are laid out: 0 as in the race, 1 to 5 denser layouts for show
    /// (see `CoreRingPlacer`), 4 none.
    static int CoinMode;
    /// The collectibles fly to the player's car as with the magnet.
    static bool MagnetMode;
};
