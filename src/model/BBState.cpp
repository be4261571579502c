/*
 * Chooses the play-time and spending limits for a player from the birthday in the identity answer,
 * and keeps the counts they are compared with. Update is the centre: it checks the limits, clears
 * counts on a new day or month and adds the time played since its last call. CanSpend runs it
 * first so that the month's sum is current, and Spend has to follow a purchase for that sum to
 * grow. Popups run as a coroutine on Game and finish by calling Update again.
 */
#include "model/BBState.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "meta/BBConfig.h"
#include "meta/PopupIDVerification.h"
#include "model/IDVer.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"

#include <boost/describe/enum_to_string.hpp>

RECORD(BBState, FIELDS(timestamp, IAPsThisMonth, PlaytimeToday, PlaytimeThisMonth, PacksToday));

// The startup clock's reading at the last Update, shared by all records, so that a change of
// profile does not count the same stretch twice.
float BBState::Runtime = 0;

namespace {

constexpr const char* LogCategory = "compliance";
constexpr int Saturday = 6;
constexpr int Sunday = 0;

const BBMode* ModeOf(BBModeType type) {
    return BBConfig::Instance().GetMode(type);
}

bool OutsideAllowedHours(const BBMode& mode, const engine::Date& now) {
    // An hour below 1 on either side switches the window off.
    if (mode.AllowedSinceHour < 1 || mode.AllowedUntilHour < 1) return false;
    // The closing hour is still allowed in full: with 8 to 22, play is open from 8:00 to 22:59 and
    // closed at 23:00.
    return now.Hour() < mode.AllowedSinceHour || now.Hour() > mode.AllowedUntilHour;
}

bool PastTimeLimits(const BBMode& mode, const engine::Date& now, float today, float thisMonth) {
    const bool weekend = now.DayOfWeek() == Saturday || now.DayOfWeek() == Sunday;
    const int dayLimit = weekend ? mode.MaxTimePerWEDay : mode.MaxTimePerDay;
    // A limit below 1 means none, and reaching a limit exactly is not yet past it. The values are
    // seconds, as the startup clock counts them.
    if (dayLimit >= 1 && today > float(dayLimit)) return true;
    return mode.MaxTimePerMonth >= 1 && thisMonth > float(mode.MaxTimePerMonth);
}

std::string ModeName(BBModeType type) {
    return boost::describe::enum_to_string(type, "GUEST");
}

} // namespace

// Without an identity answer the player is a guest. Otherwise the mode with the highest MinAge
// that the player has reached wins.
BBModeType BBState::Mode(const GamePlayer* player) {
    if (!player || player->IDVers.empty() || !player->IDVers.front()) return BBModeType::GUEST;
    const std::string& birthday = player->IDVers.front()->birthday;
    const std::optional<engine::Date> born = engine::Date::ParseDay(birthday);
    if (!born) {
        engine::Log::Error(LogCategory, "The identity answer's birthday does not read as a day");
        return Game::settings().IsReviewBuild() ? BBModeType::GUEST : BBModeType::ADULT;
    }
    const BBConfig& config = BBConfig::Instance();
    if (config.Modes.empty() || !config.Modes.front()) return BBModeType::GUEST;
    const engine::Date now = GamePlayer::Now(true);
    // The first mode is the fallback and its own MinAge is not tested against the birthday.
    const BBMode* chosen = config.Modes.front().get();
    for (size_t index = 1; index < config.Modes.size(); ++index) {
        const BBMode* mode = config.Modes[index].get();
        // Only a higher MinAge can replace the choice, so the order of the later modes does not
        // matter. With modes from 0, 8, 16 and 18, a player of 17 ends on the one from 16.
        if (!mode || mode->MinAge <= chosen->MinAge) continue;
        if (born->AddYears(mode->MinAge).Ticks() < now.Ticks()) chosen = mode;
    }
    return chosen->Type;
}

BBModeType BBState::mode() const {
    return Mode(Game::gamePlayer.get());
}

void BBState::Update() {
    if (!PopupIDVerification::IDVerificationDone) return;
    const engine::Date now = GamePlayer::Now(true);
    // A timestamp that does not read becomes the zero date, which matches neither today nor this
    // month, so all counts start again.
    const engine::Date last = engine::Date::FromBinary(timestamp).value_or(engine::Date(0));
    const bool sameDay = now.Year() == last.Year() && now.DayOfYear() == last.DayOfYear();
    const bool sameMonth = now.Year() == last.Year() && now.Month() == last.Month();
    const BBModeType type = mode();
    // The limits are checked before the counts are cleared, and only on the same day, because
    // after midnight PlaytimeToday still holds the previous day's time.
    if (const BBMode* limits = ModeOf(type); limits && sameDay) {
        if (OutsideAllowedHours(*limits, now)) ShowPopup(true, "TIMELOCKED", false);
        if (PastTimeLimits(*limits, now, PlaytimeToday, PlaytimeThisMonth))
            ShowPopup(true, "TIMESUP_" + ModeName(type), false);
    }
    if (!sameDay) {
        PlaytimeToday = 0;
        PacksToday = 0;
    }
    if (!sameMonth) {
        IAPsThisMonth = 0;
        PlaytimeThisMonth = 0;
    }
    const float runtime = engine::Time::RealTimeSinceStartup();
    // Runtime starts at 0, so the first counted Update of a run adds all the time since the game
    // started. The clearing above has to come first, or a new day would wipe this stretch instead
    // of receiving it.
    const float played = runtime - Runtime;
    PlaytimeToday += played;
    PlaytimeThisMonth += played;
    Runtime = runtime;
    timestamp = now.ToBinary();
}

bool BBState::CanSpend(float amount) {
    Update();
    const BBMode* limits = ModeOf(mode());
    if (!limits) return true;
    // A negative limit means none, while 0 refuses any amount above 0.
    if (limits->MaxIAPAtOnce >= 0 && amount > limits->MaxIAPAtOnce) return false;
    // The amount is added to the month's sum before comparing: with a limit of 200 and 150 spent,
    // 50 passes and 51 does not. Nothing is booked here.
    return !(limits->MaxIAPPerMonth >= 0 && IAPsThisMonth + amount > limits->MaxIAPPerMonth);
}

void BBState::Spend(float amount) {
    IAPsThisMonth += amount;
}

bool BBState::AllowsPack() {
    if (!Game::settings().CNVersion) return true;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const BBState* record = player && !player->bbState.empty() ? player->bbState.front().get() : nullptr;
    const BBMode* limits = record ? ModeOf(record->mode()) : nullptr;
    const int32_t today = record ? record->PacksToday : 0;
    const int32_t allowed = limits ? limits->AllowedPacksDaily : 0;
    // With 3 packs allowed, the third passes at a count of 2 and the fourth is refused at 3. A
    // player without a record, or a mode without limits, has an allowance of 0 and is refused.
    // PacksToday is not raised here.
    if (record && today < allowed) return true;
    ShowPopup(false, engine::Format(BBConfig::Instance().GetLoc("PACKMAXREACHED"), today, allowed), true);
    return false;
}

void BBState::ShowPopup(bool timesUp, std::string textKey, bool disableStreamlineLogin) {
    ui::Singleton<Game>::DoIfNotNull(
        [&](Game& hub) { hub.StartRoutine(ShowPopupCo(timesUp, std::move(textKey), disableStreamlineLogin)); });
}

// The text is taken by value because the coroutine outlives the call that started it.
engine::Routine BBState::ShowPopupCo(bool timesUp, std::string textKey, bool disableStreamlineLogin) {
    const BBConfig& config = BBConfig::Instance();
    const std::string close = config.GetLoc(timesUp ? "QUIT" : "OK");
    const bool loginOffer = !disableStreamlineLogin && !Game::settings().IsReviewBuild();
    CloudKit* bridge = CloudKit::Instance().Get();
    // Stays 0 when there is no bridge to show a dialog, so a time limit then ends the game
    // directly.
    int answer = 0;
    if (bridge) {
        engine::Routine dialog = bridge->SystemPopup(
            CloudKit::InformationalAlertStyle, config.GetLoc("POPUPTITLE"), config.GetLoc(textKey),
            loginOffer ? config.GetLoc("LOGINGUEST") : close, loginOffer ? close : "", "", "", "", nullptr, false);
        // The dialog is itself a routine, stepped here once per frame until it finishes.
        while (dialog.Step()) {
            // The dialog yields an empty optional while it is open, then the pressed button.
            if (std::optional<std::optional<int>> given = dialog.Value<std::optional<int>>(); given && *given)
                answer = **given;
            co_await engine::NextFrame();
        }
    }
    // Read only after the dialog has closed, since the profile may have changed while it was open.
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const bool hasRecord = player && !player->bbState.empty() && player->bbState.front();
    if (loginOffer && answer == 1) {
        ui::Singleton<PopupIDVerification>::DoIfNotNull([hasRecord](PopupIDVerification& verification) {
            verification.Assign(
                std::string(hasRecord ? PopupIDVerification::IdentityPage : PopupIDVerification::LoginPage));
            verification.popup.Show();
        });
    } else if (timesUp) {
        engine::Log::Info(LogCategory, "Play time is up: the game ends");
        if (engine::World* world = engine::World::TryCurrent()) world->Quit();
    }
    // Counts the time since the last Update, dialog included, and checks the limits again, which
    // can open another popup.
    if (hasRecord) player->bbState.front()->Update();
}
