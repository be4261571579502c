// Friend lists: adding is mutual at once, removing undoes both directions, and each list is capped by the game's
// settings (a debug build of the game keeps fewer).
#include "server/Friends.h"

#include "net/wire/ServerMessages.h"

#include "server/Features.h"
#include "server/Identity.h"
#include "server/Log.h"

#include <algorithm>

namespace server {

namespace {

/// `SimpleStatus` answers to adding a friend.
constexpr uint8_t FriendRefused = 0;
constexpr uint8_t FriendAdded = 1;
/// Part ids and counts of list replies are bytes.
constexpr size_t MaxListRows = 255;
/// The notice that tells a player's device that their friends changed.
constexpr const char* FriendshipNotice = "friendship";

int FriendCap(const Exchange& exchange) {
    return exchange.IsDebugClient() ? exchange.Settings().debugMaxFriendCount : exchange.Settings().maxFriendCount;
}

wire::FriendRow RowOf(const User& user, const std::string& askerId) {
    wire::FriendRow row;
    row.firstId = user.id;
    row.secondId = askerId;
    row.name = user.name;
    row.plate = user.plate;
    row.leagueScore = user.trophies;
    row.activeSeconds = user.activeSeconds;
    return row;
}

void MarkChanged(Store& store, const std::string& userId) {
    std::optional<User> user = store.FindUser(userId);
    if (!user) return;
    user->friendsChanged = true;
    store.SaveUser(*user);
}

void AddFriend(Exchange& exchange, const wire::FriendDataUpdate& request) {
    Store& store = exchange.Data();
    const std::string& own = request.ownId;
    const std::string& other = request.otherId;
    if (own == other || !IsSafeId(other) || !store.FindUser(other))
        return exchange.Reply(wire::SimpleStatus{FriendRefused});
    if (store.AreFriends(own, other)) return exchange.Reply(wire::SimpleStatus{FriendAdded});
    const int cap = FriendCap(exchange);
    if (store.FriendCount(own) >= cap || store.FriendCount(other) >= cap)
        return exchange.Reply(wire::SimpleStatus{FriendRefused});
    store.AddFriendship(own, other, exchange.NowSeconds());
    MarkChanged(store, other);
    store.AddNotification(other, FriendshipNotice, exchange.NowSeconds());
    exchange.Reply(wire::SimpleStatus{FriendAdded});
}

void RemoveFriend(Exchange& exchange, const wire::FriendDataUpdate& request) {
    Store& store = exchange.Data();
    if (store.AreFriends(request.ownId, request.otherId)) {
        store.RemoveFriendship(request.ownId, request.otherId);
        MarkChanged(store, request.otherId);
    }
    exchange.Reply(wire::Ok{});
}

/// One row whose count is the player's number of friends; an unknown player is a row with only the id.
void LookUp(Exchange& exchange, const wire::FriendDataUpdate& request) {
    Store& store = exchange.Data();
    wire::FriendRow row;
    row.firstId = request.otherId;
    row.secondId = request.ownId;
    if (const std::optional<User> user = IsSafeId(request.otherId) ? store.FindUser(request.otherId) : std::nullopt) {
        row = RowOf(*user, request.ownId);
        row.partCount = uint8_t(std::min<int>(store.FriendCount(user->id), int(MaxListRows)));
    }
    exchange.Reply(row);
}

/// Every row is answered, or only the asked ones when the list names missing parts.
template <class Row>
void ReplyRows(Exchange& exchange, std::vector<Row> rows, const std::vector<uint16_t>& missing) {
    if (rows.size() > MaxListRows) rows.resize(MaxListRows);
    const uint8_t count = uint8_t(rows.size());
    if (rows.empty()) {
        Row empty;
        return exchange.Reply(empty);
    }
    for (size_t index = 0; index < rows.size(); ++index) {
        if (!missing.empty() && std::find(missing.begin(), missing.end(), uint16_t(index)) == missing.end()) continue;
        rows[index].partId = uint8_t(index);
        rows[index].partCount = count;
        exchange.Reply(rows[index]);
    }
}

/// The list holds the player's own row too (the game drops it), so that an empty list means an unknown player.
void AnswerFriends(Exchange& exchange) {
    const wire::GetFriends request = exchange.Read<wire::GetFriends>().body;
    Store& store = exchange.Data();
    std::vector<wire::FriendRow> rows;
    const std::optional<User> own = IsSafeId(request.userId) ? store.FindUser(request.userId) : std::nullopt;
    // A friend list goes only to an address that signed something for its player lately.
    if (own && exchange.SpokeFor(own->id)) {
        rows.push_back(RowOf(*own, own->id));
        for (const std::string& id : store.Friends(own->id))
            if (const std::optional<User> friendUser = store.FindUser(id)) rows.push_back(RowOf(*friendUser, own->id));
    }
    ReplyRows(exchange, std::move(rows), request.missingParts);
}

} // namespace

void AnswerFriendAction(Exchange& exchange, const wire::Framed<wire::FriendDataUpdate>& request) {
    const wire::FriendDataUpdate& body = request.body;
    const bool signedRequest = IsSafeId(body.ownId) && exchange.SignedBy(body.ownId);
    switch (body.action) {
    case wire::FriendDataUpdate::AddFriend:
        if (!signedRequest) return exchange.Reply(wire::SimpleStatus{FriendRefused});
        return AddFriend(exchange, body);
    case wire::FriendDataUpdate::RemoveFriend:
        if (!signedRequest) return exchange.Reply(wire::Ok{});
        return RemoveFriend(exchange, body);
    case wire::FriendDataUpdate::LookUp:
        if (!signedRequest) {
            wire::FriendRow unknown;
            unknown.firstId = body.otherId;
            return exchange.Reply(unknown);
        }
        return LookUp(exchange, body);
    default:
        Log(LogLevel::Debug, "a friend message with an unknown action");
        return exchange.Reply(wire::SimpleStatus{FriendRefused});
    }
}

void AddFriends(Router& router) {
    router.OnRead(wire::Type::GetFriends, AnswerFriends);
}

} // namespace server
