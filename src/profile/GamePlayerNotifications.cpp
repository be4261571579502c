// Reminders the phone shows while the game is closed: chests that finish unlocking, the next free chest, the end of
// the season.
#include "core/Game.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "model/Chest.h"
#include "model/MetaGame.h"
#include "model/SeasonData.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// The result points into the host service, which keeps ownership. Null means there is no world or
// no host, and callers then do nothing.
host::Notifications* PhoneNotifications() {
    engine::World* world = engine::World::TryCurrent();
    host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    return phone ? &phone->Notifications : nullptr;
}

std::string Text(schema::Localization::EKey key) {
    return Game::localization ? Game::localization->Get(key) : std::string();
}

// For keys put together at run time, such as the chest names below. Both overloads give an empty
// text while no localization is loaded.
std::string Text(std::string_view keyName) {
    return Game::localization ? Game::localization->Get(keyName) : std::string();
}

// The id must be the one passed to HasChannel and Schedule. Name and description use the language
// loaded at the time the channel is registered.
host::NotificationChannel GameChannel() {
    host::NotificationChannel channel;
    channel.Id = std::string(GamePlayer::NotificationsChannel);
    channel.Name = Text(schema::Localization::GAMENAME);
    channel.Description = Text(schema::Localization::SETTINGSNOTIFICATIONS);
    channel.Importance = host::NotificationImportance::High;
    channel.ShowsBadge = true;
    channel.PublicOnLockScreen = true;
    channel.Vibrates = true;
    return channel;
}

std::string ChestReadyText(schema::MetaGame::EChest type) {
    switch (type) {
    case schema::MetaGame::Free:
        return Text(schema::Localization::LN_FREECHESTAVAILABLE);
    // The season's end has no chest of its own; it borrows this type to get its text through the
    // same call.
    case schema::MetaGame::Season:
        return Text(schema::Localization::LN_SEASONEND);
    default: {
        // The enumerator's own name becomes part of the text key, so Streak looks up
        // "Chest_Streak". Renaming an enumerator therefore needs its key renamed too.
        const char* name = boost::describe::enum_to_string(type, "Chest");
        return engine::Format(Text(schema::Localization::LN_CHESTHASBEENUNLOCKED), Text(std::string("Chest_") + name));
    }
    }
}

/// The table's row of the chest type; none for a type the table does not hold.
const schema::MetaGame::Chest* RowOf(const schema::MetaGame& table, schema::MetaGame::EChest type) {
    if (type < 0 || size_t(type) >= table._Chest.size()) return nullptr;
    return table._Chest[size_t(type)].get();
}

// An unknown type gives 0, which ReScheduleNotifications treats as nothing to wait for.
double UnlockTimeLeft(const Chest& chest, const schema::MetaGame& table) {
    const schema::MetaGame::Chest* row = RowOf(table, chest.type);
    return row ? LHelp::GetTimeLeft(chest.openingSince, row->OpenTime) : 0.0;
}

// Counts from openingSince like the unlock time, but against the row's RefreshTime.
double RefillTimeLeft(const Chest& chest, const schema::MetaGame& table) {
    const schema::MetaGame::Chest* row = RowOf(table, chest.type);
    return row ? LHelp::GetTimeLeft(chest.openingSince, row->RefreshTime) : 0.0;
}

const char* StatusName(host::NotificationStatus status) {
    switch (status) {
    case host::NotificationStatus::Scheduled:
        return "Scheduled";
    case host::NotificationStatus::Delivered:
        return "Delivered";
    default:
        return "Unknown";
    }
}

// Takes the time left rather than a date, so a game clock that differs from the phone's does no
// harm: 3600 seconds left fires one hour from the phone's present time.
void Post(std::string text, double secondsLeft, int badge, bool stopwatch) {
    host::Notifications* phone = PhoneNotifications();
    if (!phone) return;
    host::Notification notification;
    const auto ahead =
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(secondsLeft));
    // The phone fires on its own clock, not on the game clock.
    notification.FireTime = host::SystemWallClock()() + ahead;
    notification.Title = Text(schema::Localization::GAMENAME);
    notification.Text = std::move(text);
    notification.Badge = badge;
    notification.ShowsStopwatch = stopwatch;
    const int id = phone->Schedule(GamePlayer::NotificationsChannel, std::move(notification));
    engine::Log::Info("notifications", "Notification status = {}", StatusName(phone->Status(id)));
}

} // namespace

// Refuses until the live profile has opened a chest. Initialize runs once, guarded by the flag,
// but the channel is looked up on each call and registered again if it is gone.
bool GamePlayer::InitializedNotifications() {
    if (!Game::gamePlayer || !Game::gamePlayer->EverOpenedChest) return false;
    host::Notifications* phone = PhoneNotifications();
    if (!phone) return false;
    if (!NotificationsInitialized) {
        phone->Initialize();
        NotificationsInitialized = true;
    }
    if (!phone->HasChannel(NotificationsChannel)) phone->RegisterChannel(GameChannel());
    return true;
}

// Drops the old reminders and plans again from the present state, so repeated calls leave no
// duplicates.
void GamePlayer::ReScheduleNotifications() {
    if (!InitializedNotifications()) return;
    host::Notifications* phone = PhoneNotifications();
    phone->CancelDisplayed();
    phone->CancelAll();
    phone->CancelScheduled();
    // Comes after the cancelling on purpose of order: with APNPacks off, reminders planned earlier
    // are still removed.
    if (!APNPacks || !Game::metaGame) return;
    const schema::MetaGame& table = *Game::metaGame;

    // Each planned reminder takes the next number: with two chests unlocking, they get 1 and 2,
    // the free chest 3 and the season's end 4.
    int badge = 1;
    for (const std::shared_ptr<Chest>& chest : NormalChests) {
        if (!chest || !chest->opened) continue;
        const double left = UnlockTimeLeft(*chest, table);
        if (left <= 0.0) continue;
        ScheduleNotification(chest->type, left, badge);
        ++badge;
    }

    // Only the free chest that refills first gets a reminder. With 1200, 0 and 300 seconds left it
    // is the one with 300; 0 is already due and is passed over.
    std::shared_ptr<Chest> soonestFree;
    double soonestLeft = 0.0;
    for (const std::shared_ptr<Chest>& chest : FreeChests) {
        if (!chest) continue;
        const double left = RefillTimeLeft(*chest, table);
        if (left > 0.0 && (!soonestFree || left < soonestLeft)) {
            soonestFree = chest;
            soonestLeft = left;
        }
    }
    if (soonestFree) {
        ScheduleNotification(soonestFree->type, soonestLeft, badge);
        ++badge;
    }

    if (SeasonData::GetCurrentSeasonLeague() && ActiveSeason) {
        const double left = LHelp::GetTimeLeft(ActiveSeason->EndTime);
        // The last user of the badge number, so it is not raised again. A reminder added after
        // this one must raise it first.
        if (left > 0.0) ScheduleNotification(schema::MetaGame::Season, left, badge);
    }
}

// Checks the set-up again because it can be called without ReScheduleNotifications. Chest
// reminders show a stopwatch; those with a free text do not.
void GamePlayer::ScheduleNotification(EChest type, double secondsLeft, int badge) {
    if (!InitializedNotifications()) return;
    Post(ChestReadyText(type), secondsLeft, badge, true);
}

void GamePlayer::ScheduleNotification(const std::string& text, double secondsLeft, int badge) {
    if (!InitializedNotifications()) return;
    Post(text, secondsLeft, badge, false);
}

// Takes away only what is on display; reminders still waiting to fire stay planned.
void GamePlayer::ResetBadge() {
    if (host::Notifications* phone = PhoneNotifications()) phone->CancelDisplayed();
}
