#pragma once

#include "host/WallClock.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class MainThreadQueue;

enum class NotificationImportance { Low, Default, High };

/// A channel that notifications are posted on; the player can silence each one in the system settings.
struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    NotificationImportance Importance = NotificationImportance::Default;
    bool ShowsBadge = true;
    bool PublicOnLockScreen = false;
    bool Vibrates = false;
};

/// A local notification: the phone shows it at FireTime even while the game is closed.
struct Notification {
    std::chrono::system_clock::time_point FireTime; ///< On the device clock, not the game clock.
    std::string Title;
    std::string Text;
    int Badge = 0;               ///< The number on the game's icon once it shows.
    bool ShowsStopwatch = false; ///< Counts the time since it showed.
};

enum class NotificationStatus { Unknown, Scheduled, Delivered };

/// The phone's notifications: local ones that the game schedules, and pushed ones whose payloads wait in an inbox
/// until the game takes them. The push token identifies the phone to the game servers.
class Notifications {
public:
    virtual ~Notifications() = default;

    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    /// Whether the player lets the game post notifications.
    virtual bool AreEnabled() const = 0;

    virtual void RegisterChannel(NotificationChannel channel) = 0;
    virtual bool HasChannel(std::string_view id) const = 0;
    /// Schedules on a registered channel and answers the notification's id, or -1 when there is no such channel.
    virtual int Schedule(std::string_view channelId, Notification notification) = 0;
    virtual NotificationStatus Status(int id) const = 0;
    virtual void CancelAll() = 0;
    /// Cancels those not shown yet.
    virtual void CancelScheduled() = 0;
    /// Clears those already shown, and with them the badge.
    virtual void CancelDisplayed() = 0;
    /// The number on the game's icon: the highest badge among the notifications showing.
    virtual int Badge() const = 0;

    /// Payloads of pushed notifications received since the last call, oldest first; the inbox is empty afterwards.
    virtual std::vector<std::string> TakeReceived() = 0;
    /// Asks for the push token; IsTokenReady turns true on a later pump.
    virtual void RequestToken() = 0;
    virtual bool IsTokenReady() const = 0;
    virtual std::string Token() const = 0;
};

/// The desktop notifications: kept in memory and logged. A notification counts as shown once the device clock passes
/// its fire time; pushed payloads arrive through Receive.
class LocalNotifications final : public Notifications {
public:
    LocalNotifications(MainThreadQueue& queue, WallClock clock, std::string pushToken);

    void Initialize() override { initialized = true; }
    bool IsInitialized() const override { return initialized; }
    bool AreEnabled() const override { return enabled; }
    void RegisterChannel(NotificationChannel channel) override;
    bool HasChannel(std::string_view id) const override;
    int Schedule(std::string_view channelId, Notification notification) override;
    NotificationStatus Status(int id) const override;
    void CancelAll() override { pending.clear(); }
    void CancelScheduled() override;
    void CancelDisplayed() override;
    int Badge() const override;
    std::vector<std::string> TakeReceived() override;
    void RequestToken() override;
    bool IsTokenReady() const override { return tokenReady; }
    std::string Token() const override { return tokenReady ? token : std::string(); }

    /// The player's switch in the system settings.
    void SetEnabled(bool allowed) { enabled = allowed; }
    /// A pushed notification arriving with this payload.
    void Receive(std::string payload) { inbox.push_back(std::move(payload)); }
    /// Notifications not cancelled, shown or not, by id.
    const std::map<int, Notification>& Pending() const { return pending; }

private:
    bool IsShown(const Notification& notification) const { return clock() >= notification.FireTime; }

    MainThreadQueue& queue;
    WallClock clock;
    std::string token;
    bool initialized = false;
    bool enabled = true;
    bool tokenRequested = false;
    bool tokenReady = false;
    std::vector<NotificationChannel> channels;
    std::map<int, Notification> pending;
    int nextId = 1;
    std::vector<std::string> inbox;
};

} // namespace host
