/*
 * Keeps notifications in a map and works out at each query, from the clock, which of them count as
 * shown; no timer or flag marks the change. Status, badge and the two selective cancels rest on
 * that one comparison, so setting the clock back can make a shown one scheduled again. Pushed
 * payloads wait in a separate inbox, and the push token becomes ready through the main-thread
 * queue.
 */
#include "host/Notifications.h"

#include "engine/base/Log.h"
#include "host/MainThreadQueue.h"

#include <algorithm>

namespace host {

LocalNotifications::LocalNotifications(MainThreadQueue& queue, WallClock clock, std::string pushToken)
    : queue(queue), clock(std::move(clock)), token(std::move(pushToken)) {}

void LocalNotifications::RegisterChannel(NotificationChannel channel) {
    const auto same = [&](const NotificationChannel& known) { return known.Id == channel.Id; };
    const auto found = std::find_if(channels.begin(), channels.end(), same);
    // Registering an id again replaces the channel in place, so each id is held once.
    if (found != channels.end()) {
        *found = std::move(channel);
    } else {
        channels.push_back(std::move(channel));
    }
}

bool LocalNotifications::HasChannel(std::string_view id) const {
    return std::any_of(channels.begin(), channels.end(),
                       [&](const NotificationChannel& known) { return known.Id == id; });
}

int LocalNotifications::Schedule(std::string_view channelId, Notification notification) {
    if (!HasChannel(channelId)) {
        engine::Log::Warning("host", "Notification \"{}\" not scheduled: no channel {}", notification.Title, channelId);
        return -1;
    }
    // Ids count up from 1 and are not reused after a cancel; a refused call uses none up.
    const int id = nextId++;
    // Zero or negative when the fire time has passed; such a notification is still stored and
    // counts as shown at once.
    const auto secondsAhead = std::chrono::duration_cast<std::chrono::seconds>(notification.FireTime - clock()).count();
    engine::Log::Info("host", "Notification {} on {} in {} s, badge {}: {}", id, channelId, secondsAhead,
                      notification.Badge, notification.Text);
    pending.emplace(id, std::move(notification));
    return id;
}

NotificationStatus LocalNotifications::Status(int id) const {
    const auto found = pending.find(id);
    if (found == pending.end()) return NotificationStatus::Unknown;
    return IsShown(found->second) ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

void LocalNotifications::CancelScheduled() {
    std::erase_if(pending, [&](const auto& entry) { return !IsShown(entry.second); });
}

void LocalNotifications::CancelDisplayed() {
    std::erase_if(pending, [&](const auto& entry) { return IsShown(entry.second); });
}

int LocalNotifications::Badge() const {
    int badge = 0;
    for (const auto& [id, notification] : pending) {
        // With badges 2 and 5 showing and a 7 still scheduled, the answer is 5; with none showing
        // it is 0.
        if (IsShown(notification)) badge = std::max(badge, notification.Badge);
    }
    return badge;
}

std::vector<std::string> LocalNotifications::TakeReceived() {
    return std::exchange(inbox, {});
}

void LocalNotifications::RequestToken() {
    if (tokenRequested) return;
    tokenRequested = true;
    queue.Post([this] { tokenReady = true; });
}

} // namespace host
