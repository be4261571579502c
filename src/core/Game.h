#pragma once

#include "engine/base/Date.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace schema {
class MetaGame;
class Localization;
} // namespace schema

class GameSettings;
class LowImportantData;
class LeagueProgress;
class SpriteSet;
class ColorSet;

/// The hub of the game: one persistent object named "Game", created by the first scene's loader and kept across
/// scene changes. Its class-wide fields hold the game-wide state that every screen and rule reads: the settings,
/// the texts, the balance table, the player profile, the statistics, the league ladder and the art sets. The hub
/// is a view bound to the profile, so every change notice for the profile saves it and applies the sound switches.
///
/// It is also the host of routines that must outlive a scene change (the car's finish routine, reward animation
/// chains, season refreshes): start them through `ui::Singleton<Game>::DoIfNotNull`.
class Game : public ui::MPBehaviour<GamePlayer> {
public:
    /// The first hub registers itself and survives scene changes; a later copy removes itself.
    ui::Singleton<Game> Singleton{*this, true, false};

    // ---- Game-wide state, filled by the first hub's creation in a fixed order ----

    /// The meta screen has started: a hub created after this skips the data loading.
    static bool Ready;
    static std::shared_ptr<schema::Localization> localization;
    static std::shared_ptr<schema::MetaGame> metaGame;
    /// The live player profile; none until the meta screen has loaded or created it.
    static std::shared_ptr<GamePlayer> gamePlayer;
    static std::shared_ptr<LowImportantData> lowImportantData;
    static std::shared_ptr<const LeagueProgress> leagueProgress;
    static std::shared_ptr<const ColorSet> rarityColors, chestWideGlows;
    static std::shared_ptr<const SpriteSet> cardArt, packArt, currencyArt, leagueArt, cardTypeArt, rarityBGs,
        rarityPopupBGs, zoneArt, rarityDecorations, tireSmokes, seasonArt, seasonGlow, leagueGradients, partBGs,
        partMods;
    /// One sprite set per emoji of the settings.
    static std::vector<std::shared_ptr<const SpriteSet>> emojis;

    /// The prepared, read-only copy of the settings asset "settings/GameSettings": loaded, copied and scaled on the
    /// first read after start or after `ResetSettings`. Never keep a reference across a resume, which drops it.
    static const GameSettings& settings();
    static void SetSettings(std::shared_ptr<GameSettings> replacement);
    static void ResetSettings();

    static bool isDebugBuild();

    /// Makes the running game follow the profile's language at once: texts, fonts and every bound view outside
    /// closed popups. A profile must be loaded.
    static void RefreshLanguage();
    /// Answered by the popup system: whether a view lies in a popup that is closed now. The language refresh
    /// leaves those views alone, since assigning a closed popup again would replay what its assignment does.
    static std::function<bool(const ui::MPBehaviour<>&)> ViewInClosedPopup;

    // ---- Corrected time ----

    /// Seconds: the device clock minus the server clock, or 0 while they agree within `CheatingSaveTime`.
    static inline int64_t ServerTimeCorrection = 0;
    /// Deviating cloud-save times are ignored: set at pause and by a cloud push forced at once.
    static inline bool ServerTimeSkip = false;
    /// Seconds: the corrected clock minus the time of the last cloud save.
    int64_t ServerCheating = 0;
    /// The device's local clock now.
    static engine::Date SystemNow();
    /// The device clock moved by the server time correction: the clock of every timer.
    static engine::Date CorrectedNow();
    /// `ServerCheating` when it is above `CheatingSaveTime`, else 0.
    int64_t CheatingSeconds() const;

    // ---- Remote knobs, with their built-in defaults ----

    /// Real seconds a delayed cloud push waits; a newer save within the wait replaces it.
    static inline float CloudSavingWait = 10.0f;
    /// The welcome-back popup and its flag in the profile.
    static inline bool WelcomeBack = true;
    /// Per league, a change of the trophies a won league race pays; read clamped.
    static inline std::vector<int32_t> LeagueGainDiffs;
    /// Per league, extra common and extra rare cards in every chest; read clamped.
    static inline std::vector<int32_t> CommonCardsDiffs;
    static inline std::vector<int32_t> RareCardsDiffs;
    /// Switches every A/B test off.
    static inline bool ABTestOff = false;
    /// The A/B value drawn in [0, 1] at start-up, until a profile has its own.
    static inline float TempABGroup = 0.0f;
    /// Weekend-only challenge kinds are offered every day.
    static inline bool AlwaysWeekendChallenge = false;
};
