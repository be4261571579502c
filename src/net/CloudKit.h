#pragma once

#include "engine/routine/Routine.h"
#include "net/GameMessage.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CarRecordSave;
class ChallengeData;
class UserAdditionalData;

/// The bridge to the phone's native layer: version and device facts, system dialogs, the loading page and the
/// cloud save's state. One lives across scenes, made from the hub's start-up services; the phone's side of every
/// call is the stand-in of `host::Host`.
class CloudKit : public ui::MPBehaviour<> {
public:
    /// Sign-in state with the platform's game service; stored as numbers.
    enum class Status : int32_t { UNKNOWN = 0, LOGGEDIN = 1, RESTRICTED = 2, NOACCOUNT = 3, ERROR = 4, CHECKING = 5 };

    /// Dialog styles of `SystemPopup`.
    static constexpr int WarningAlertStyle = 0;
    static constexpr int InformationalAlertStyle = 1;
    static constexpr int CriticalAlertStyle = 2;

    ui::Singleton<CloudKit> Singleton{*this, true, false};

    /// The screen size in points; 0 until reported.
    static float pointScreenWidth, pointScreenHeight;
    /// The cloud saved game is being read or written.
    static bool ProcessingSave;
    static Status status;
    /// The cloud save has been looked up once this run.
    static bool TriedToLoadProfile;
    /// The link the app was opened with, kept until the hub clears it; and the clipboard text of the last look.
    static std::string schemaUrl, clipboard;
    /// A system dialog is showing.
    static bool HasSystemPopup;
    /// A system dialog of the game or of the phone is still open or has an answer on its way.
    static bool CheckHasPopup();

    /// The bridge object; none until it exists.
    static engine::Ref<CloudKit> Instance() { return ui::Singleton<CloudKit>::Instance(); }

    /// Asks the phone for the link the app was opened with, which replaces `schemaUrl` when there is one, and for the
    /// clipboard's text, which `clipboard` then holds; answers `schemaUrl`. The review build of the Chinese edition
    /// asks nothing and answers an empty text.
    static std::string GetSchemaUrl();
    /// Opens the app's page in the phone's store, then waits a second for the store to come up.
    static engine::Routine ShowStorePage();
    /// The app's page in the store.
    static constexpr const char* StorePageAddress = "store://apps/skarvole";

    /// The app's version text, asked once and kept.
    static std::string GetVersionDescription();
    /// The system API level; 0 when unknown.
    static int GetAndroidAPILevel();
    /// The instant of `unixSeconds` (UTC) as local wall-clock seconds since 1970, as the phone's zone has it.
    static int64_t ConvertToLocalTimezone(int64_t unixSeconds);
    /// The device's upper-case country code.
    static std::string GetLocaleCountry();
    static bool AndroidNotificationsEnabled();
    static bool IsSandbox() { return false; }
    /// Whether the phone saves power. `saveCalls` lets a phone whose answer is slow give an earlier reading.
    static bool IsLowPowerMode(bool saveCalls);
    /// Vibrates the phone with pattern `kind` (1: a hard hit in a race).
    static void Vibrate(int kind);
    /// Asks the store to show its rating prompt.
    static void RequestReview();
    /// Hands the native progress indicators their "processing" text.
    static void SetProcessingLocalization(const std::string& text);
    /// Shows the native loading page at `progress` (0 to 1; below 0 closes it) with a tip.
    static void ShowLoadingScreen(float progress, bool unused, const std::string& tip);

    /// On this platform the screen size needs no asking, the system language is the game's own choice and no
    /// replay is recorded natively; the hub still calls these at their moments.
    void GetPointScreenSize() {}
    void SetSystemLanguage() {}
    void StopReplayRecording() {}

    /// Sends a finished league run to our servers as a league replay, reliably, unless upload protection is on and
    /// the profile failed its integrity check. Nothing is reported back.
    void RegisterCarReplay(const CarRecordSave& record);
    /// Asks the servers for other drivers' replays of the player's next races (as many as the remote knob
    /// `CloudRacePreload` says, from the current race on); they arrive as league replays and are stored as such.
    static void RequestNextRaces();

    /// The main screen's cloud indicator, as the bridge last set it.
    enum class Indicator { Off = 0, Processing = 1, Saved = 2 };
    static Indicator indicator;
    /// Keeps the state and shows it on the main screen's indicator from the next frame, when that screen is loaded.
    static void SetIndicator(Indicator state);

    /// The cloud saved game's name in the player's account.
    static constexpr const char* SaveName = "skarvole.save";

    /// Starts the lookup of the cloud saved game, whose copy is then merged into the live profile; nothing while a
    /// save is being processed, and nothing in the Chinese edition that sells gems.
    void CheckCloudkitSave();
    /// Writes the profile's blob to the signed-in account's saved game; `done` hears, later, whether it was stored.
    /// A stored save tells the hub its time, which measures the clock deviation.
    void SavePlayerProfile(std::vector<uint8_t> blob, std::function<void(bool stored)> done);

    /// Answers the input field's text and the result, and may change the result.
    using InputCallback = std::function<void(const std::string& input, int& result)>;
    /// The phone's modal dialog, as a routine: it yields no value while it opens and shows, then the result once
    /// (above 0: the first button), and ends a step later. Empty texts mean no such button or field.
    engine::Routine SystemPopup(int style, std::string title, std::string text, std::string ok, std::string cancel,
                                std::string thirdChoice, std::string inputPlaceHolder, std::string inputText,
                                InputCallback input, bool multilineInput);

    /// Signs in again, now, trying up to `retryCount` more times at once when the sign-in fails; the bridge signs
    /// in with no retries on its first frame, the main screen's cloud dialog retries 10 times.
    void StartCloudKit(int retryCount);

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
    void OnRemoved() override;

private:
    /// Signs in with the platform's game service, then hands the account to the profile and looks up its save.
    engine::Routine StartUp(int retryCount);
    /// Asks the phone for its push token and hands it to the hub once it has come.
    engine::Routine DeliverPushToken();
    engine::Routine LoadCloudSave();
    static engine::Routine ShowIndicator(Indicator state);
};
