#pragma once

#include "engine/routine/Routine.h"
#include "net/GameMessage.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CarRecordSave;
class ChallengeData;
class UserAdditionalData;

namespace engine {
struct Sprite;
} // namespace engine

/// The bridge to the phone's native layer: version and device facts, system dialogs, the loading page and the
/// cloud save's state. One lives across scenes, made from the hub's start-up services; the phone's side of every
/// call is the stand-in of `host::Host`.
class CloudKit : public ui::MPBehaviour<> {
public:
    /// Sign-in state with the platform's game service; stored as numbers.
    enum class Status : int32_t { UNKNOWN = 0, LOGGEDIN = 1, RESTRICTED = 2, NOACCOUNT = 3, ERROR = 4, CHECKING = 5 };

    /// Styles of `SystemPopup`.
    enum AlertStyle : int32_t { WarningAlertStyle = 0, InformationalAlertStyle = 1, CriticalAlertStyle = 2 };

    ui::Singleton<CloudKit> Singleton{*this, true, false};

    /// Routines started on the bridge at the start of the next frame, in order: whatever a phone's answer must do
    /// to screens or to the profile waits for them.
    std::vector<engine::Routine> Scheduled;
    /// The platform sign-in succeeded once in this run.
    bool GooglePlayServicesInited = false;
    /// Text typed into, and the button pressed in, the last system dialog that closed.
    std::string CurrentInputString;
    int CurrentInputResult = 0;
    /// The phone shows the system dialog of this bridge now.
    bool WaitingForInputPopup = false;

    /// The screen size in points; -1 until reported, which this platform never does.
    static float pointScreenWidth, pointScreenHeight;
    /// The cloud saved game is being read or written.
    static bool ProcessingSave;
    static Status status;
    /// The cloud save has been looked up once this run.
    static bool TriedToLoadProfile;
    /// The one saved game the game reads and writes in the player's account.
    static const std::string AndroidFilename;
    static constexpr const char* SaveName = "skarvole.save";
    /// The last country code the phone gave.
    static std::string _LocaleCountry;
    /// The link the app was opened with, kept until the hub clears it; and the clipboard text of the last look.
    static std::string schemaUrl, clipboard;
    /// The app's version text, asked once.
    static std::string versionDescription;
    /// The store page is showing.
    static bool ShowStorePageShowing;
    /// Real time of the last asking of the phone's power saving, and its answer.
    static float lowPowerLastTimeCheck;
    static bool lowPowerLastTimeValue;
    /// The one text picture the phone rendered and its routine has not stepped past yet; and whether one is on its
    /// way. Only one rendering runs at a time across the game.
    static std::shared_ptr<engine::Sprite> textTexture;
    static bool GeneratingTexture;
    /// A system dialog routine is running.
    static bool HasSystemPopup;
    /// A system dialog of the game or of the phone is still open or has an answer on its way.
    static bool CheckHasPopup();

    /// The bridge object; none until it exists.
    static engine::Ref<CloudKit> Instance() { return ui::Singleton<CloudKit>::Instance(); }
    /// Adds a routine to the bridge's `Scheduled` list; dropped without a bridge.
    static void Schedule(engine::Routine routine);

    /// Asks the phone for the link the app was opened with, which replaces `schemaUrl` when there is one, and for the
    /// clipboard's text, which `clipboard` then holds; answers `schemaUrl`. The review build of the Chinese edition
    /// asks nothing and answers an empty text.
    static std::string GetSchemaUrl();
    /// Stores a non-empty link and always the clipboard's text.
    static void GetSchemaUrlCallback(const std::string& url, const std::string& clp);
    /// Opens the app's page in the phone's store, then waits a second for the store to come up.
    static engine::Routine ShowStorePage();
    static void ShowStorePageCallback() { ShowStorePageShowing = false; }
    /// The app's page in the store.
    static constexpr const char* StorePageAddress = "store://apps/skarvole";
    /// Every address can be opened from here.
    static bool CanOpenUrl(const std::string&) { return true; }

    /// The app's version text, asked once and kept.
    static std::string GetVersionDescription();
    static void GetVersionDescriptionCallback(const std::string& version);
    /// The system API level; 0 when unknown.
    static int GetAndroidAPILevel();
    /// The instant of `unixSeconds` (UTC) as local wall-clock seconds since 1970, as the phone's zone has it; and
    /// back.
    static int64_t ConvertToLocalTimezone(int64_t unixSeconds);
    static int64_t ConvertToUTC(int64_t localSeconds);
    /// The device's upper-case country code. The Chinese edition asks the phone nothing: the profile's region, "?"
    /// without one.
    static std::string GetLocaleCountry();
    static void LocaleCountryCallback(const std::string& country) { _LocaleCountry = country; }
    static bool AndroidNotificationsEnabled();
    static bool NotificationsEnabled() { return AndroidNotificationsEnabled(); }
    /// Payloads of the pushed notifications received since the last call (each a JSON object with the one text
    /// member "m"); none in the Chinese edition that sells gems.
    static std::vector<std::string> GetNotificationsAndClear();
    static void ClearNotifications() {}
    /// Opens the game's page of the system settings.
    static void OpenSettings();
    static bool IsSandbox() { return false; }
    /// Whether the phone saves power. With `saveCalls` the phone is asked at most every 10 s of real time.
    static bool IsLowPowerMode(bool saveCalls);
    /// One short haptic pulse: 0 the plain vibration, any other kind the phone's haptic click.
    static void Vibrate(int kind);
    /// Asks the store to show its rating prompt.
    static void RequestReview();
    /// The share sheet with a description and a text; with a picture file.
    static void ShareString(const std::string& desc, const std::string& str);
    static void ShareImage(const std::string& file);
    /// Hands the native progress indicators their "processing" text.
    static void SetProcessingLocalization(const std::string& text);
    /// Hands the native support flow its two texts (read the questions first; report a name).
    static void SetLocalizations();
    /// Shows the native loading page at `progress` (0 to 1; below 0 closes it) with a tip.
    static void ShowLoadingScreen(float progress, bool unused, const std::string& tip);
    static void PointScreenSizeCallback(float width, float height);
    /// Native HTTP requests are not made on this platform.
    static void CustomURL(const std::string& url, const std::vector<uint8_t>& data,
                          const std::function<void(std::vector<uint8_t>)>& callback);

    /// On this platform the screen size needs no asking, the system language is the game's own choice and no
    /// replay is recorded natively; the hub still calls these at their moments.
    void GetPointScreenSize() {}
    void SetSystemLanguage() {}
    void StopReplayRecording() {}
    bool IsReplayAvailable() const { return false; }
    bool StartReplayRecording() { return false; }

    /// Text rendered by the phone into a picture, as routines that yield nothing while it renders and then the
    /// sprite (`std::shared_ptr<engine::Sprite>`) once; the caller owns the sprite and its texture. The next step
    /// after the sprite, or the routine's end, frees the slot for the next rendering.
    static engine::Routine GetTextTexture(std::string text, std::string font, glm::vec4 color);
    /// From character `secondIdx` on, the second colour at `secondSizeMod` times the size.
    static engine::Routine GetTextTexture2(std::string text, std::string font, glm::vec4 color, glm::vec4 color2,
                                           float secondSizeMod, int secondIdx);
    /// Wrapped into a `twidth` x `theight` box at `fontSize`.
    static engine::Routine GetTextTextureBox(std::string text, std::string font, float fontSize, int twidth,
                                             int theight, glm::vec4 color);

    /// Sends a finished league run to our servers as a league replay, reliably, unless upload protection is on and
    /// the profile failed its integrity check. Nothing is reported back.
    void RegisterCarReplay(const CarRecordSave& record);
    /// Asks the servers for other drivers' replays of the player's next races (as many as the remote knob
    /// `CloudRacePreload` says, from the current race on); they arrive as league replays and are stored as such.
    static void RequestNextRaces();
    /// Kept for the debug popup's replay test: the servers send a league's replays only race by race, as the next
    /// races ask for them, so neither asks for anything.
    static void RequestSampleRaces() {}
    static void RequestAllRaces() {}

    /// The main screen's cloud indicator, as the bridge last set it.
    enum class Indicator { Off = 0, Processing = 1, Saved = 2 };
    static Indicator indicator;
    /// Keeps the state and shows it on the main screen's indicator from the next frame, when that screen is loaded:
    /// the routine that does it is scheduled.
    static void SetIndicator(Indicator state);

    /// Signs in again, now, trying up to `retryCount` more times at once when the sign-in fails; the bridge signs
    /// in with no retries on its first frame, the main screen's cloud dialog retries 10 times.
    void StartCloudKit(int retryCount);
    /// Starts a sign-in.
    void CheckAccount();
    /// Looks up the account's cloud saved game and brings it into the live profile; nothing while a load or write
    /// runs, and nothing in the Chinese edition that sells gems. A failed load signs in again and loads once more,
    /// unless it was that load (`afterRetry`).
    void CheckCloudkitSave(bool afterRetry = false);
    /// Writes the profile's blob to the signed-in account's saved game; `done` hears, later, whether it was stored.
    /// A stored save tells the hub its time, which measures the clock deviation. Not signed in: nothing is written.
    void SavePlayerProfile(std::vector<uint8_t> blob, const std::function<void(bool stored)>& done);
    /// The account id: "gp_" and the platform's player id; empty before sign-in and in the Chinese edition that sells
    /// gems.
    static std::string AndroidUserId();

    /// Result entry points of the phone's layer.
    static void CheckAccountCallback(int result);
    static void SavePlayerProfileCallback(int64_t timestamp, int local);
    static void LoadPlayerProfileCallback(int result, int length, const std::string& cloudID, const uint8_t* data);
    static void SystemPopupInputCallback(const std::string& input, int confirmed);

    /// Answers the input field's text and the result, and may change the result.
    using SystemPopupInputDelegate = std::function<void(const std::string& input, int& result)>;
    using InputCallback = SystemPopupInputDelegate;
    /// The phone's modal dialog, as a routine: it yields no value while it waits for its turn, opens and shows, then
    /// the result once (above 0: the first button), and ends a step later. Dialogs asked for together show one after
    /// another, each with its own answer. Empty texts mean no such button or field; a text field shows when `input`
    /// is given.
    engine::Routine SystemPopup(AlertStyle style, std::string title, std::string text, std::string ok,
                                std::string cancel, std::string thirdChoice, std::string inputPlaceHolder,
                                std::string inputText, SystemPopupInputDelegate input, bool multilineInput);

    // ---- Challenge sync and support tickets (CloudKitChallenges.cpp, CloudKitSupport.cpp) ----

    /// Ids of the challenges whose reward the player started to claim in this run; never stored.
    static std::vector<std::string> ClaimedChallenges;
    /// The servers' verdicts on claims, by challenge id (true grants), each kept until the claim for that id takes it.
    std::map<std::string, bool> ChallengeClaimRewardState;

    /// The part number of one car's entry in a challenge update: slot x 2, plus 1 for the right side.
    static int32_t ToID(int32_t slot, int32_t side);
    /// (slot, side) of a part number; side +1 for an odd one, else -1.
    static std::pair<int32_t, int32_t> FromID(int32_t id);
    /// Fetches every entry of the challenge; ends once each has arrived, or when the challenge leaves the profile.
    /// Waits first for an earlier update of the same challenge; nothing for a challenge being claimed unless
    /// `ignoreLock`, or for one already updated after its end.
    engine::Routine ChallengeUpdateData(std::shared_ptr<ChallengeData> data, bool ignoreLock);
    /// Keeps the better of the new and the stored result in the player's entry of the viewed challenge and sends the
    /// kept one with the replay. Ends in its first step.
    engine::Routine ChallengePushResult(float newResult, float replayTime, std::shared_ptr<UserAdditionalData> uad,
                                        std::vector<uint8_t> replayData);
    /// Claims the finished challenge's reward: yields an empty `std::optional<bool>` while it works, then the
    /// servers' verdict once (false also when the player has no entry).
    engine::Routine ChallengeClaimReward(std::shared_ptr<ChallengeData> cd);

    using SupportTicketResult = GameMessage::SupportTicketResult;
    /// Files a support ticket over HTTP: yields an empty text each step until the servers answer, then the new
    /// ticket's id once.
    engine::Routine CreateSupportTicket(std::string message, std::string context);
    /// Asks for a ticket's state over HTTP: yields nothing each step until the servers answer, then the
    /// `SupportTicketResult` once.
    engine::Routine CheckSupportTicket(std::string supportTicket);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnRemoved() override;

private:
    engine::Routine StartCloudKitCo(int retryCount);
    engine::Routine AndroidLogin();
    engine::Routine AndroidRetry();
    /// Asks the phone for its push token and hands it to the hub once it has come; runs on the hub.
    static void StartGettingAPNToken();
    static engine::Routine GetAndroidNotificationToken();
    static engine::Routine ProcessCloudKitSave(std::vector<uint8_t> data, std::string cloudID);
    static engine::Routine ProcessNewPlayer(std::string cloudID);
    static engine::Routine SavePlayerProfileSuccessful(int64_t timestamp, int local);
    static engine::Routine ShowIndicator(Indicator state);
    static engine::Routine RenderText(std::function<void()> ask);
};
