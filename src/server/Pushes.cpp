// Notices for players' devices: kept per player, by the notification choices of their last upload, until their
// device's push service takes them (`Server::TakePushes`).
#include "server/Challenges.h"

namespace server {

void NotifyMember(Store& store, const std::string& userId, uint8_t flag, const std::string& text, int64_t nowSeconds) {
    if (userId.empty()) return;
    const std::optional<User> user = store.FindUser(userId);
    if (user && !user->notificationToken.empty())
        store.AddNotification(userId, text, nowSeconds, !(user->notifications & flag));
}

} // namespace server
