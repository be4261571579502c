// The player's own data (action 0 of the friend message): registers and confirms the token that signs every later
// request, and keeps what the boards and friend lists show of the player.
#include "server/Identity.h"
#include "net/wire/Checksum.h"
#include "net/wire/SocialMessages.h"
#include "server/Features.h"
#include "server/Friends.h"
#include "server/Log.h"
#include "server/Server.h"

namespace server {

namespace {

/// Answers of the own-data upload. 0 makes the game send it again.
constexpr uint8_t UploadRefused = 0;
constexpr uint8_t UploadStored = 1;
/// Tells the game to fetch its friends again; sent once after the list changed, since an empty list makes the
/// game upload again.
constexpr uint8_t UploadStoredFriendsChanged = 2;

void Refuse(Exchange& exchange, const std::string& why) {
    Log(LogLevel::Info, "own data refused: " + why);
    exchange.Reply(wire::SimpleStatus{UploadRefused});
}

/// Takes the name the upload asks for, unless another player holds it. Without the new-name flag the reserved
/// name stays as it is: the confirming upload may still carry the old one.
bool TakeName(Store& store, User& user, const wire::FriendDataUpdate& upload) {
    if (!upload.newName) {
        if (user.reservedName.empty()) user.name = upload.name;
        return true;
    }
    const std::string holder = store.NameHolder(upload.name);
    if (!holder.empty() && holder != user.id) return false;
    user.reservedName = upload.name;
    user.name = upload.name;
    return true;
}

void CopyProfile(User& user, const wire::FriendDataUpdate& upload, int64_t nowSeconds) {
    // The plate that turns a board row into a heading is nobody's plate.
    if (upload.plate != SeparatorPlate) user.plate = upload.plate;
    user.trophies = upload.leagueScore;
    user.car = upload.car;
    user.level = upload.level;
    user.appearance = upload.appearance;
    user.country = upload.country;
    user.huntWeek = upload.trophyHuntWeek;
    user.huntScore = upload.trophyHuntScore;
    user.language = upload.language;
    user.notifications = upload.notifications;
    user.notificationToken = upload.notificationToken;
    user.version = upload.version;
    user.gemValue = upload.gemValue;
    user.flagged = upload.flagged != 0;
    user.activeSeconds = nowSeconds;
}

void StoreOwnData(Exchange& exchange, const wire::Framed<wire::FriendDataUpdate>& request) {
    const wire::FriendDataUpdate& upload = request.body;
    if (!IsSafeId(upload.ownId)) return Refuse(exchange, "no usable player id");
    if (upload.accessToken.empty() || upload.accessToken.size() > MaxTokenLength)
        return Refuse(exchange, "no usable token");
    // The upload is signed with the token it carries: a registration proves only that the sender knows it, and a
    // confirmed token is never replaced, so the checksum is checked against the stored one below.
    if (!wire::ChecksumMatches(exchange.Datagram(), upload.accessToken)) return Refuse(exchange, "bad checksum");
    Store& store = exchange.Data();
    std::optional<User> known = store.FindUser(upload.ownId);
    if (known && known->tokenConfirmed && known->token != upload.accessToken)
        return Refuse(exchange, "another token for a confirmed player");
    // The game registers over HTTP; a forged UDP source must not fill the store with players.
    if (!known && !exchange.SenderProven()) return Refuse(exchange, "a registration from an unproven address");
    if (!known && !exchange.Owner().AdmitRegistration(exchange.From().ip))
        return Refuse(exchange, "too many registrations from one address");
    User user = known.value_or(User{});
    user.id = upload.ownId;
    if (!user.tokenConfirmed) {
        user.token = upload.accessToken;
        user.tokenConfirmed = upload.tokenConfirmed != 0;
    }
    if (!TakeName(store, user, upload)) return exchange.Reply(wire::SimpleStatus{UploadRefused});
    CopyProfile(user, upload, exchange.NowSeconds());
    user.debug = exchange.IsDebugClient();
    const bool friendsChanged = user.friendsChanged;
    user.friendsChanged = false;
    store.SaveUser(user);
    exchange.NoteSpeaksFor(user.id);
    if (!known) Log(LogLevel::Info, "registered player " + user.id);
    exchange.Reply(wire::SimpleStatus{friendsChanged ? UploadStoredFriendsChanged : UploadStored});
}

void AnswerFriendMessage(Exchange& exchange) {
    const wire::Framed<wire::FriendDataUpdate> request = exchange.Read<wire::FriendDataUpdate>();
    if (request.body.action == wire::FriendDataUpdate::OwnData) return StoreOwnData(exchange, request);
    AnswerFriendAction(exchange, request);
}

} // namespace

bool IsSafeId(std::string_view id) {
    if (id.empty() || id.size() > MaxIdLength) return false;
    for (const char letter : id) {
        const bool plain = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
                           (letter >= '0' && letter <= '9') || letter == '-' || letter == '_' || letter == '.';
        if (!plain) return false;
    }
    return id != "." && id != "..";
}

/// A look-up of another player only reads; the action byte follows the header and its platform byte.
bool IsLookUp(std::span<const uint8_t> datagram) {
    return datagram.size() > wire::HeaderBytes + 1 && datagram[wire::HeaderBytes + 1] == wire::FriendDataUpdate::LookUp;
}

void AddIdentity(Router& router) {
    router.OnRead(wire::Type::FriendDataUpdate, AnswerFriendMessage, IsLookUp);
}

} // namespace server
