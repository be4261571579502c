#pragma once

#include "engine/assets/Asset.h"
#include "engine/base/Date.h"
#include "engine/math/Random.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace schema {
class MetaGame;
class Localization;
} // namespace schema

namespace engine {
class Camera;
}

class GameSettings;
class LowImportantData;
class LeagueProgress;
class SpriteSet;
class ColorSet;
class RenderPipeline;
class GemSale;
class FriendData;
namespace ui {
struct StringList;
struct StringIntList;
} // namespace ui
class MainCameraChangable;
namespace host {
struct FetchAttributes;
}

/// The hub of the game: one persistent object named "Game", created by the first scene's loader and kept across
/// scene changes. Its class-wide fields hold the game-wide state that every screen and rule reads: the settings,
/// the texts, the balance table, the player profile, the statistics, the league ladder, the art sets, the remote
/// knobs and the server time correction. The hub is a view bound to the profile, so every change notice for the
/// profile saves it and applies the sound switches.
///
/// It is also the host of routines that must outlive a scene change (the car's finish routine, reward animation
/// chains, season refreshes): start them through `ui::Singleton<Game>::DoIfNotNull`.
class Game : public ui::MPBehaviour<GamePlayer> {
public:
    /// General analytics events; the numbers are part of the event names, so they never change.
    enum AN : int32_t {
        CloudKitEnabled = 0,
        Error = 1,
        LocalTimeCheating = 2,
        ServerTimeCheating = 3,
        ABTestGroup = 7,
        AqAttrib = 8,
        StartedAd = 9,
        StartUp = 10,
        FinishedAd = 11
    };
    BOOST_DESCRIBE_NESTED_ENUM(AN, CloudKitEnabled, Error, LocalTimeCheating, ServerTimeCheating, ABTestGroup, AqAttrib,
                               StartedAd, StartUp, FinishedAd)

    /// The funnel of new players through the tutorial.
    enum TAN : int32_t {
        LoadUIAwake = 100,
        StartLoadRace = 200,
        EndLoadRace = 300,
        RaceStart = 400,
        RaceWin = 500,
        RaceLose = 600,
        StartLoadMG = 700,
        EndLoadMG = 800,
        PpNewPlateShow = 900,
        PpNewPlateChangeName = 1000,
        PpChangeNameShow = 1100,
        PpChangeNameEdit = 1200,
        PpChangeNameEditSucc = 1300,
        PpChangeNameChoose = 1400,
        PpChangeNameClose = 1500
    };
    BOOST_DESCRIBE_NESTED_ENUM(TAN, LoadUIAwake, StartLoadRace, EndLoadRace, RaceStart, RaceWin, RaceLose, StartLoadMG,
                               EndLoadMG, PpNewPlateShow, PpNewPlateChangeName, PpChangeNameShow, PpChangeNameEdit,
                               PpChangeNameEditSucc, PpChangeNameChoose, PpChangeNameClose)

    /// An analytics parameter value: whole numbers, fractions or text.
    using AnalyticsValue = std::variant<int64_t, double, std::string>;
    using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

    /// The first hub registers itself and survives scene changes; a later copy removes itself.
    ui::Singleton<Game> Singleton{*this, true, false};

    // ---- Set in the hub template ----

    /// Templates of the service objects made once at start-up (bridge, network client, ad manager), in order.
    std::vector<std::string> SpawnAtCreate;
    /// The render settings used on low-end devices; optional.
    engine::Asset<RenderPipeline> LowEndPipeline;
    /// Optional art sets; an unset one is loaded by its resource name (see `OnCreate`).
    engine::Asset<SpriteSet> CardArt, PackArt, CurrencyArt, LeagueArt, ZoneArt, CardTypeArt, RarityBGs, RarityPopupBGs,
        RarityDecorations, PartBGs, PartMods, TireSmokes, LeagueGradients, SeasonArt, SeasonGlow;
    engine::Asset<ColorSet> RarityColors, ChestWideGlows;
    std::vector<engine::Asset<SpriteSet>> Emojis;

    // ---- Per hub ----

    /// Seconds by which the device clock ran ahead of the last cloud save (behind when negative).
    int64_t ServerCheating = 0;
    /// The repair watcher is running.
    bool NotifyingFixingCars = false;
    /// Error lines reported by the native side.
    std::string cloudkitErrors;
    /// Real seconds since start-up at the last pause.
    float pauseTime = 0;
    /// An update prompt is running.
    bool HandlingAppUpdate = false;
    /// The press that may become a name report: game time and screen position where it went down, and whether it
    /// has been handled. No press is open before the first.
    float mouseDownStart = 0;
    glm::vec2 mouseDownStartPos{0.0f};
    bool mouseDownProcessed = true;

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
    /// The push-notification token the native side reported.
    static std::string APNToken;
    /// The countries whose players get the consent rules: the EU's members and the United Kingdom.
    static const std::vector<std::string> EUCodes;
    /// The player's A/B value (0 to 1) before a profile exists.
    static float TempABGroup;
    /// Clipboard texts already handled.
    static std::vector<std::string> ProcessedClipboards;

    // ---- Remote knobs: plain values that the remote settings overwrite. Read them at the moment of use. ----

    static bool AdsAllowed;
    static bool MustBeOnlineToRace;
    static float TimeToInterruptRace; ///< Seconds in the background that abandon a league race; 0 or less: never.
    static bool ShowCheatingNotice;
    static float CloudSavingWait;  ///< Seconds before a delayed cloud save pushes the profile.
    static float CloudLoadingWait; ///< Least seconds in the background before a resume checks the cloud save.
    static float CloudRaceUploadChance;
    static int32_t CloudRacePreload;
    static int32_t CloudRacePreloadAge;
    static int32_t CloudRacePreloadMinCount;
    static std::string ForcedUpdateVersion, SuggestedUpdateVersion;
    static std::string ForcedUpdateVersionCN, SuggestedUpdateVersionCN;
    static std::string ForcedUpdateVersionGP, SuggestedUpdateVersionGP;
    static bool ReliableLeagueRaceRequest;
    static int32_t NetworkFallbackCount;
    /// Resend interval and reply time-out of server messages, in seconds. Stored spelling: the servers' key.
    static float NetworkUPDTimeout;
    static std::string ShareFriendUrl;
    /// Stored spelling: the servers' key.
    static bool ReplayDifficutlyControl;
    static int32_t WildcardReplacementMinutes;
    static float ReplayCatchUp;
    static bool SkipReportingTFIAPs;
    static bool MapChallengeEnabled;
    static bool AdShortenUnlock;
    static bool AdRefreshShop;
    static bool AdRetrySoloChallenge;
    static bool AdDoubleUpRewards;
    static int32_t AdPartnerPercent;
    static bool ABTestOff;
    static float ReplayVerifyDistance;
    static bool AlwaysWeekendChallenge;
    static int32_t RacePairLeague;
    static int32_t RacePairDelayMinutes;
    static int32_t RacePairMinOvertakes;
    static float VideoSkipChance;
    static bool ReplayUploadProtection;
    static std::shared_ptr<::GemSale> GemSale; ///< None when no sale runs or its text did not parse.
    static bool WelcomeBack;
    static std::vector<std::string> HideSpecialDeals;
    static std::vector<int32_t> LeagueGainDiffs;
    static std::vector<int32_t> CommonCardsDiffs;
    static std::vector<int32_t> RareCardsDiffs;
    /// Currency codes of the second-tier countries for the watch-ads deal.
    static std::vector<std::string> T2Countries;
    static std::shared_ptr<ui::StringList> AdditionalLeaderboards;
    static std::shared_ptr<ui::StringList> AdditionalProfanities;
    static std::shared_ptr<ui::StringIntList> ProfileRequests;
    static bool SpecialDeals;
    /// News entries of the social page, at most 100.
    static std::vector<std::string> Tweets;
    /// Share-link prefix of the Chinese edition; a build setting, not a remote knob.
    static const std::string ShareFriendUrlCn;

    // ---- Server time correction ----

    /// Local clock minus the server clock, in seconds; 0 while the difference is within the tolerance.
    static int64_t ServerTimeCorrection;
    /// Deviating cloud-save times are ignored (set at pause and by a cloud save forced at once).
    static bool ServerTimeSkip;

    // ---- Main camera registry and the independent generator ----

    static engine::Ref<engine::Camera> _mainCamera;
    static int64_t _mainCameraFrame;
    static std::vector<MainCameraChangable*> MainCameraChangables;
    /// The loader's camera, answered while no main camera exists.
    static engine::Ref<engine::Camera> LoadingMainCamera;
    static engine::RandomState::State indepedentRandomState;
    static bool indepedentRandomStateInited;

    // ---- Hooks ----

    void OnCreate() override;
    void OnFirstFrame() override;
    /// Turns a long press on a reportable name plate into its report.
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    void OnAppFocus(bool focused) override;
    /// Binds the hub to the profile: saves it and applies its sound and music switches.
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;

    // ---- Settings and device ----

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
    /// A device with 1024 MB or less.
    static bool IsLowEnd();
    static bool IsEUCountry();
    static bool IsIpad();
    static bool HasNotifications();

    // ---- Remote settings ----

    /// Where the values that `RemoteSettingsUpdated` applies come from; only the log line differs.
    enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };
    /// Copies the remote settings into the knobs; the only writer of the knobs. Without any configuration the knobs
    /// keep their values; a key that is missing takes its reader default.
    static void RemoteSettingsUpdated(ConfigOrigin origin);
    /// What the start-up fetch tells the remote settings service of the player and of the app: nothing so far.
    static const host::FetchAttributes userAttributes;
    static const host::FetchAttributes appAttributes;

    // ---- Corrected time ----

    /// The device's local clock now.
    static engine::Date SystemNow();
    /// The device clock moved by the server time correction: what every timer reads.
    static engine::Date CorrectedNow();
    /// Takes the server clock of a discovery reply (a stored date value). A value that is no valid date, and 0, are
    /// ignored.
    static void SetServerTimeCorrection(int64_t serverTime, int unused = 0);
    /// Takes the time of a successful cloud save, in milliseconds since the epoch (local when `local` is above 0).
    void SetServerTime(int64_t timestamp, int local);
    /// The clock deviation beyond the tolerance, when the device clock is ahead; otherwise 0.
    int64_t CheatingSeconds() const;
    /// The support text on the clock.
    std::string CheatingReport() const;

    // ---- Pause and resume ----

    /// Drops the settings copy and reloads the balance table. The live profile stays the hub's profile.
    void ReloadSensitiveData();
    /// The abandoned-race notice, ending in the meta scene.
    engine::Routine ShowRaceInterruptedPopup();

    // ---- Analytics ----

    static void An(AN event, std::optional<AnalyticsParameters> parameters = std::nullopt, bool onlyOnce = false);
    static void TAn(TAN event, std::optional<AnalyticsParameters> parameters = std::nullopt);
    /// The economy totals of the player, sent when a race is won.
    static void ProgressionAnalytics();
    /// The once-only mark of an event in the stored settings.
    static std::string OnlyOnceKey(AN event);

    // ---- Main camera and independent draws ----

    static engine::Camera* MainCamera();
    static void SetMainCamera(engine::Camera* camera);
    static void RegisterForMainCameraChange(MainCameraChangable* listener);
    static void UnregisterForMainCameraChange(MainCameraChangable* listener);
    /// Uniform in [from, to], both ends possible; leaves the shared generator's sequence untouched.
    static float RandomRange(float from, float to);
    /// Uniform in [from, to); leaves the shared generator's sequence untouched.
    static int32_t RandomRange(int32_t from, int32_t to);
    /// Runs draws of the engine generator on the independent state, as the two above do: the shared sequence seeds
    /// races and rivals, and a shop visit must not change it.
    static void DrawIndependently(const std::function<void()>& draws);

    // ---- Native messages, links and share codes ----

    /// The phone's push token: a new one is kept and refreshes the player's entry on the servers.
    static void APNDeviceToken(const std::string& token);
    /// An error line of the native side, kept for the debug screen.
    void CloudKitError(const std::string& error);
    /// Opens the help pages in the system browser.
    static void FAQ(const std::string& unused = {});
    /// Tells the player how to report a name.
    void ReportName(const std::string& unused = {});
    static void OnReceivedMemoryWarning(const std::string& unused = {});
    /// Answers the link the app was opened with, or a share code the player copied: a promotion code queues the
    /// community plate; another player's code starts a friend request; a code of one's own, of a friend or of an
    /// expired invitation gets its message. A link whose answer cannot be shown yet stays pending.
    void ProcessSchema(const std::string& unused = {});
    /// Answered by the become-friends popup: assigns it the invited player and shows it. Unset while that popup is
    /// not in the game; an invitation then stays pending.
    static std::function<void(std::shared_ptr<FriendData>)> BecomeFriends;
    /// Answered by the friend list: sends the player's own entry, with the push token, to the servers.
    static std::function<void()> UpdateOwnFriendEntry;

    // ---- App update prompts ----

    /// The version below which the app must be updated in this edition and on this platform; empty for none.
    static std::string GetForcedUpdateVersion();
    /// The version below which an update is suggested; empty for none.
    static std::string GetSuggestedUpdateVersion();
    /// Asks the player to update: over and over while the app is older than the forced version or than the app that
    /// wrote the profile (`profileVersion`, empty when not that case), once when it is older than the suggested one.
    engine::Routine HandleAppUpdate(std::string profileVersion);

    // ---- Profanity filter ----

    /// English obscenities, their small-capital forms, Chinese insults, banned political terms and invisible
    /// characters: always masked, in this order.
    static const std::vector<std::string> InternalProfanities;
    /// A player-written text with everything masked that the word lists, the remote list, the built-in list and the
    /// player's reported names hold.
    static std::string ProfanityFilter(const std::string& text);
    /// Has the word filter package read its lists (once per run).
    static void LoadWordFilter();
    /// Words match inside longer words too: on for scripts without spaces.
    static void SetWordFilterSimpleCheck(bool on);

    // ---- Small services ----

    /// Starts the repair watcher, which finishes car repairs as their time runs out.
    static void NotifyFixingCars();
    engine::Routine NotifyFixingCarsCo();
    /// Re-assigns the shop and profile views once the store's product information is ready.
    static void ShopReady();
    engine::Routine ShopReadyNotifier();
    /// The one-time notice shown when the gem shop unlocks.
    static engine::Routine IAPNotice();

private:
    engine::Routine WaitForBridgeLanguage();
    engine::Routine StartAttribution();
    /// Runs one start-up step; a failing one is logged with its name and the next still runs.
    static void Step(const char* name, const std::function<void()>& step);
    void ChoosePipeline();
    void LoadGameData();
    void SpawnServices();
    static void ChooseLanguage();
    void LoadArtSets();
    void StartSocialSdk();
    /// The social SDK's answer to its initialisation: it activates when the SDK started, else logs the failure.
    static void InitCallback(bool initialized);
    void FetchRemoteSettings();
    void ResumeFromBackground();
};
