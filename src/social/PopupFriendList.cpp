/*
 * Shows the player's friends, sends requests to add or remove them, and uploads the player's own
 * record and region. Friends are fetched as a collection of replies that replaces
 * GamePlayer::FriendList as a whole; Render then draws from that list and from the loading,
 * sign-in and server state. An empty answer leads to UpdateOwnData, whose own answer can in turn
 * call for a new fetch. The own record also carries the access token, which takes two uploads: one
 * registers it and the next confirms it. Those uploads share static state, so they work without
 * the popup.
 */
#include "social/PopupFriendList.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/MainUI.h"
#include "model/Card.h"
#include "model/UserAdditionalData.h"
#include "net/CloudKit.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "net/MultiResponseMessage.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "social/PopupSharePlate.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"

#include <algorithm>
#include <limits>

COMPONENT(FriendItem, BASE(ui::MPBehaviour<>), FIELDS(PlateParent, OPTIONAL(ActiveTime)), HANDLERS(Remove));
COMPONENT(PopupFriendList, BASE(ui::MPBehaviour<>),
          FIELDS(popup, TooManyFriendsGroup, NewFriendParent, NoFriendsYet, LoadingObject, ScrollObject, TitleText,
                 OPTIONAL(SignInNote), OPTIONAL(ServerNote), OPTIONAL(Frame), OPTIONAL(FullHeight),
                 OPTIONAL(ShortHeight), OPTIONAL(RowsBaseHeight), OPTIONAL(RowHeight)),
          HANDLERS(AddFriend, SignIn, RetryServer));

// Set when an upload of the own record is queued and cleared by its answer. UpdatingOwnData is the
// way to read it, since it also notices an upload that has ended without one.
bool PopupFriendList::_UpdatingOwnData = false;
// Once set, later uploads carry the token's confirmation.
bool PopupFriendList::ConfirmingAccessToken = false;
// Waits here for the next UpdateOwnData, which takes it out, so a new name goes with a single
// upload.
std::string PopupFriendList::ChangingName;
std::function<void(bool)> PopupFriendList::ChangingNameCallback;
// Stops further region requests once an answer has been read.
bool PopupFriendList::CNGeoLocationDone = false;

namespace {

using FriendList = MultiResponseMessage<std::shared_ptr<FriendData>>;

/// What the profile holds while the region is not known.
constexpr const char* UnknownRegion = "?";
constexpr const char* LogCategory = "friends";
/// The own record goes out before everything else: signed requests wait for the token it registers.
constexpr int32_t OwnDataPriority = 10000;
/// Answers of the own-record upload: 0 refused, 2 stored and the friend list changed.
constexpr uint8_t UploadRefused = 0;
constexpr uint8_t UploadStoredFriendsChanged = 2;
constexpr uint8_t FriendRefused = 0;
constexpr int64_t MillisecondsPerSecond = 1000;

/// The owned card raced last; cards never raced come after every raced one, in list order.
std::shared_ptr<Card> LastRacedCard(const GamePlayer& player) {
    // An unraced card holds the largest value and would win as the latest if it were compared.
    // With lastUse values 100, neverRaced and 300, the card with 300 is chosen; on a tie the
    // earlier card stays.
    constexpr int64_t neverRaced = std::numeric_limits<int64_t>::max();
    std::shared_ptr<Card> latest;
    for (const std::shared_ptr<Card>& card : player.OwnedCards)
        if (card && card->lastUse != neverRaced && (!latest || card->lastUse > latest->lastUse)) latest = card;
    // Nothing raced yet: the first card that is not null stands in. The result is null only when
    // the player owns no card at all, and UpdateOwnData then sends nothing.
    if (!latest)
        for (const std::shared_ptr<Card>& card : player.OwnedCards)
            if (card) return card;
    return latest;
}

/// The servers' answer to the own record: 0 refused; otherwise the record is known, and the token registered or,
/// when the answered upload carried the confirmation, confirmed. An upload queued before the confirmation began
/// carries none, and its answer confirms nothing: the servers would go on refusing the player's signed requests.
bool OwnDataAnswered(const std::vector<uint8_t>& reply, int32_t trophies, bool carriedConfirmation,
                     const std::function<void(bool)>& answered) {
    // Cleared before anything else, because the confirming upload started further down sets it
    // again.
    PopupFriendList::_UpdatingOwnData = false;
    const uint8_t status = GameMessage::SimpleStatus(reply);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // With no player left there is nothing to mark as stored, so whoever waits hears a failure
    // just as for a refusal.
    if (status == UploadRefused || !player) {
        if (answered) answered(false);
        return true;
    }
    player->CreatedFriendList = true;
    player->HasUpdatedOwnData = true;
    if (!player->AccessTokenConfirmed) {
        // Two rounds: the first upload goes out with the confirmation unset, and its answer starts
        // a second one with it set. The answer to that second upload marks the token as confirmed.
        if (carriedConfirmation) {
            engine::Log::Info(LogCategory, "Confirmed access token");
            player->AccessTokenConfirmed = true;
            ui::MPBehaviour<>::NotifyChange(player);
        } else if (!PopupFriendList::ConfirmingAccessToken) {
            engine::Log::Info(LogCategory, "Confirming access token");
            // Must be set before the call below, which reads it to fill in the confirmation.
            PopupFriendList::ConfirmingAccessToken = true;
            PopupFriendList::UpdateOwnData();
        }
    }
    // The value that was sent, not the current one: trophies may have changed while the answer was
    // on its way.
    player->LeaderboardTrophies = trophies;
    if (answered) answered(true);
    if (status == UploadStoredFriendsChanged)
        ui::Singleton<PopupFriendList>::DoIfNotNull([](PopupFriendList& list) { list.UpdateFriends(); });
    return true;
}

MRMCid<std::shared_ptr<FriendData>> ReadFriend(const std::vector<uint8_t>& reply) {
    const GameMessage::FriendDataReply row = GameMessage::FriendDataUpdate(reply);
    auto friendData = std::make_shared<FriendData>(row.firstId, row.name, row.plate);
    friendData->leagueScore = row.leagueScore;
    // Zero means that no activity is known; ActiveTime is then left alone, and the row falls back
    // to NoActivityDays. Otherwise the 64-bit factor keeps the product from overflowing:
    // 1700000000 seconds become 1700000000000 milliseconds, too many for 32 bits.
    if (row.activeSeconds != 0)
        friendData->ActiveTime = LHelp::FromTimestamp(row.activeSeconds * MillisecondsPerSecond, false).ToBinary();
    return {row.partId, row.count, friendData};
}

/// A friend request of the player about one other player: add (1) or remove (2).
std::shared_ptr<GameMessage> FriendRequest(uint8_t action, const std::string& userId, GameMessage::Type replyType,
                                           GameMessage::MessageHandler answered) {
    auto request = std::make_shared<GameMessage>(replyType, std::move(answered), true, GameMessage::TransportMode::Any);
    GameMessage::FriendDataArguments about;
    about.action = action;
    about.otherUserId = userId;
    // Dereferences the player unchecked, so callers must have made sure that there is one.
    GameMessage::FriendDataUpdate(*request, *Game::gamePlayer, about);
    return request;
}

} // namespace

// ---- Rows ----

void FriendItem::Assign(std::shared_ptr<FriendData> friendData) {
    ui::MPBehaviour<FriendData>::Assign(friendData);
    if (!friendData) return;
    PopupFriendList* list = ui::Singleton<PopupFriendList>::Instance().Get();
    if (PlateParent)
        NamePlate::SpawnInto(*this, list ? static_cast<engine::Component&>(*list) : *this, *PlateParent,
                             friendData->plate, friendData->name, false);
    // The time label is optional in the layout; a row without one is complete here.
    if (!ActiveTime) return;
    const engine::Date now = GamePlayer::Now(false);
    // A friend without a known time is shown as last active NoActivityDays ago, so the label
    // always has a time to format.
    int64_t active = friendData->ActiveTime != 0
                         ? friendData->ActiveTime
                         : now.Add(engine::TimeSpan::FromDays(-double(NoActivityDays))).ToBinary();
    // The servers' clock may run a little ahead of the phone's: a friend active "in the future" played just now.
    active = std::min(active, now.AddSeconds(-1).ToBinary());
    ui::SetText(ActiveTime, engine::Format(ui::Localized("PLAYEDAGO"), LHelp::FormatTimeAgo(active)));
}

void FriendItem::Remove() {
    const std::shared_ptr<FriendData> removed = AssignedTo();
    if (!removed || !Game::gamePlayer) return;
    // The id is copied because the row can be given another friend, or go away, while the question
    // is open.
    const std::string userId = removed->userID;
    auto confirmed = [userId] {
        engine::Ref<GameNetwork> network = GameNetwork::Instance();
        // Checked again because the player may answer much later than the row was pressed.
        if (!network || !Game::gamePlayer) return;
        // The answer says nothing: the list fetched after the question closes shows the outcome.
        network->SendMessage(FriendRequest(2, userId, GameMessage::Type::Ok, nullptr), false);
    };
    // The last callback ignores its argument, so the list comes back whether or not the removal
    // was confirmed. It assigns the list again before showing it, which asks for the friends anew.
    auto message =
        std::make_shared<SimpleMessage>(ui::Localized("REMOVEFRIEND"), ui::Localized("REMOVEFRIENDCOMMENT"),
                                        ui::Localized("POPUP_OK"), confirmed, [](bool) {
                                            ui::Singleton<PopupFriendList>::DoIfNotNull([](PopupFriendList& list) {
                                                list.ReAssign();
                                                list.popup.Show();
                                            });
                                        });
    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([&](PopupSimpleMessage& popup) {
        // Hidden only once the message popup is known to exist; otherwise the list would close
        // with nothing in its place.
        PopupSystem::HideAllPopupsEverywhere();
        popup.Assign(message);
        popup.popup.Show();
    });
}

void FriendItem::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* FriendItem::GetPlate(engine::Object&) {
    return plate.Get();
}

// ---- The popup ----

void PopupFriendList::Assign(std::shared_ptr<FriendData> candidate) {
    // Without this object the call does nothing at all: the candidate is not stored and no fetch
    // starts.
    if (!TooManyFriendsGroup) return;
    ui::MPBehaviour<FriendData>::Assign(candidate);
    // Null and the NoFriendData marker both mean a list without a candidate. The marker is
    // recognised by pointer, so callers must pass that very instance and not an equal record.
    const bool plain = !candidate || candidate == FriendData::NoFriendData();
    ui::Show(TooManyFriendsGroup, !plain);
    if (!plain && NewFriendParent)
        NamePlate::SpawnInto(*this, *this, *NewFriendParent, candidate->plate, candidate->name, false);
    // Runs before Render because it may raise the loading flag that Render reads.
    UpdateFriends();
    Render();
}

// Draws the whole popup from the profile and the current state and starts no fetch itself, so it
// can be called whenever something has changed.
void PopupFriendList::Render() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<FriendData> candidate = AssignedTo();
    const bool plain = !candidate || candidate == FriendData::NoFriendData();
    // Remembers what this drawing was based on; OnFrame compares against it to notice a change.
    shownSignedIn = SignedIn();
    shownOutOfReach = ServerOutOfReach();
    // Signed out, or with no server in reach, the fetch waits for an answer that cannot come: the list says why
    // and offers the way out instead of waiting.
    const bool signedOut = plain && !shownSignedIn;
    // Being signed out takes precedence, so the two notes never show together. With a candidate
    // neither shows, since the player came to make room for someone.
    const bool noServer = plain && shownSignedIn && shownOutOfReach;
    const bool note = signedOut || noServer;
    size_t held = 0;
    // Counted from the profile rather than from the visible rows, so the title keeps the right
    // number while a note hides them.
    if (player)
        held = size_t(std::ranges::count_if(player->FriendList, [](const auto& row) { return row != nullptr; }));
    std::vector<std::shared_ptr<FriendData>> shown;
    // A copy, so dropping null entries below does not touch the profile's list.
    if (player && !note) shown = player->FriendList;
    std::erase(shown, nullptr);
    ui::Show(SignInNote, signedOut);
    ui::Show(ServerNote, noServer);
    ui::Show(LoadingObject, loading && !note);
    ui::Show(NoFriendsYet, shown.empty() && !loading && !note);
    // While loading, a plain list is hidden; with a candidate the rows stay, so that a friend can
    // be removed at once.
    ui::Show(ScrollObject, !note && !(loading && plain));
    AssignSubArray<FriendData, FriendItem>(shown, friends, 0);
    if (engine::RectTransform* frame = Frame.Get()) {
        // A short list does not stand in a tall empty card; a long one scrolls inside the full height.
        const float rows = RowsBaseHeight + RowHeight * float(shown.size());
        // With a base of 200, rows of 100 and limits of 400 and 900, no rows give 400, three give
        // 500 and ten give 900. The clamp requires ShortHeight not to exceed FullHeight. With a
        // candidate the frame keeps its full height.
        frame->SetSize(1, plain ? std::clamp(rows, ShortHeight, FullHeight) : FullHeight);
    }
    const int32_t cap = Game::settings().GetMaxFriendCount();
    ui::SetText(TitleText, ui::Localized("FRIENDLIST") + " " + std::to_string(held) + "/" + std::to_string(cap));
}

bool PopupFriendList::SignedIn() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // An id in the profile is not enough, as it can remain there after the account has signed out.
    return player && !player->CloudKitID.empty() && CloudKit::status == CloudKit::Status::LOGGEDIN;
}

bool PopupFriendList::ServerOutOfReach() {
    const GameNetwork* network = GameNetwork::Instance().Get();
    // Without a network object this is false, so the server note does not show.
    return network && network->ServerUnreachable();
}

// Compares two flags each frame and redraws only on a difference. Render stores the new values, so
// one change is handled once. Losing the account or the servers merely redraws; getting either
// back fetches too.
void PopupFriendList::OnFrame() {
    if (!TooManyFriendsGroup) return;
    const bool signedIn = SignedIn();
    const bool outOfReach = ServerOutOfReach();
    if (signedIn == shownSignedIn && outOfReach == shownOutOfReach) return;
    // Signed in meanwhile, or the servers are back: the list is fetched for the account it now has, unless the
    // fetch that waited for them is still on its way.
    if ((signedIn && !shownSignedIn) || (!outOfReach && shownOutOfReach)) UpdateFriends();
    Render();
}

void PopupFriendList::SignIn() {
    ui::Singleton<MainUI>::DoIfNotNull([](MainUI& main) { main.OnCloudSaveOff(); });
}

void PopupFriendList::RetryServer() {
    // As on coming back from the background: the search starts over, and the queued fetch goes once it succeeds.
    if (GameNetwork* network = GameNetwork::Instance().Get()) network->Restart(true);
    // Does nothing while an earlier collection is still active; that one is then the fetch that
    // goes out.
    UpdateFriends();
    Render();
}

void PopupFriendList::UpdateFriends() {
    // Assign, OnFrame and the answer to an own upload can all ask at about the same time; they
    // share the running fetch.
    if (mrm && mrm->IsActive()) return;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || !GameNetwork::Instance()) return;
    // Raised only after the checks, because FriendsArrived is what lowers it: without a fetch on
    // its way the popup would show loading for ever.
    loading = true;
    engine::Ref<PopupFriendList> self(this);
    // The collection is held by its queued request too: it finishes even when the popup is gone.
    auto received = std::make_shared<std::weak_ptr<FriendList>>();
    // The callback finds its collection through the weak slot, filled right after Start returns. A
    // strong pointer there could keep the collection alive through its own callback.
    mrm = FriendList::Start(
        GameMessage::Type::FriendDataUpdate,
        [](GameMessage& message, const std::vector<uint16_t>* missing) { GameMessage::GetFriends(message, missing); },
        &ReadFriend,
        [self, received] {
            const std::shared_ptr<FriendList> collection = received->lock();
            const std::vector<std::shared_ptr<FriendData>> rows =
                collection ? collection->InArrivalOrder() : std::vector<std::shared_ptr<FriendData>>{};
            if (PopupFriendList* alive = self.Get())
                alive->FriendsArrived(rows);
            else if (const std::shared_ptr<GamePlayer> owner = Game::gamePlayer) {
                // The popup is gone, but the answer still updates the profile; just the popup's
                // own state and redraw are left out.
                owner->FriendList.clear();
                for (const std::shared_ptr<FriendData>& row : rows)
                    if (row && row->userID != owner->CloudKitID) owner->FriendList.push_back(row);
                ui::MPBehaviour<>::NotifyChange(owner);
            }
        });
    *received = mrm;
}

void PopupFriendList::FriendsArrived(const std::vector<std::shared_ptr<FriendData>>& received) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (player) {
        // The answer replaces the list as a whole, so friends removed elsewhere disappear too, and
        // an empty answer leaves an empty list.
        player->FriendList.clear();
        // The servers know no list for a player they do not know: the own record goes up again.
        if (received.empty()) UpdateOwnData();
        // Rows about the player are dropped, so nobody appears as their own friend or takes up a
        // place under the cap.
        for (const std::shared_ptr<FriendData>& row : received)
            if (row && row->userID != player->CloudKitID) player->FriendList.push_back(row);
        ui::MPBehaviour<>::NotifyChange(player);
    }
    // Lowered before the redraw, which would otherwise still show the loading sign.
    loading = false;
    // Still queued while this runs, so the render asks for nothing new.
    ReAssign();
    // Released last, since the redraw above relies on it to keep UpdateFriends from starting over.
    mrm = nullptr;
}

// Lets another routine wait for the friend list. If a fetch is already running, it waits for that
// one; if none could start, loading is false and it ends at once. The popup is looked up again
// after each frame, so its removal ends the wait as well.
engine::Routine PopupFriendList::UpdateFriendsCo(engine::Ref<PopupFriendList> popup) {
    if (PopupFriendList* list = popup.Get()) list->UpdateFriends();
    while (PopupFriendList* list = popup.Get()) {
        if (!list->loading) break;
        co_await engine::NextFrame{};
    }
}

void PopupFriendList::AddFriend() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<FriendData> candidate = AssignedTo();
    if (!player || !candidate || candidate == FriendData::NoFriendData()) return;
    // With a cap of 50, the 49th friend in the list still leaves room and the 50th does not. The
    // check spares a request that has no place to fill.
    if (int32_t(player->FriendList.size()) >= Game::settings().GetMaxFriendCount()) {
        ToastSystem::Show(ui::Localized("FRIENDLISTFULL"));
        return;
    }
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (!network) return;
    // Only the view changes while the request is out. The candidate stays assigned, so a refusal
    // can bring the group back.
    ui::Show(LoadingObject, true);
    ui::Show(TooManyFriendsGroup, false);
    engine::Ref<PopupFriendList> self(this);
    // The handler keeps the candidate's record, because the popup may have been assigned another
    // by the time the answer comes.
    network->SendMessage(FriendRequest(1, candidate->userID, GameMessage::Type::SimpleStatus,
                                       [self, candidate](const std::vector<uint8_t>& reply) {
                                           const uint8_t status = GameMessage::SimpleStatus(reply);
                                           if (PopupFriendList* alive = self.Get())
                                               alive->FriendRequestAnswered(candidate, status);
                                           return true;
                                       }),
                         false);
}

void PopupFriendList::FriendRequestAnswered(const std::shared_ptr<FriendData>& candidate, uint8_t status) {
    if (status == FriendRefused) {
        // Assigns the same candidate again, which shows its group once more and lets the player
        // retry.
        ReAssign();
        return;
    }
    if (const std::shared_ptr<GamePlayer> player = Game::gamePlayer)
        player->FriendIdsAdded.push_back(candidate->AddFriendCode);
    // Back to the plain list; assigning it also asks for the friends again, so the new one can
    // appear.
    Assign(FriendData::NoFriendData());
}

void PopupFriendList::AddMoreFriends(bool need) {
    // Closes the open popups even when there is no share popup to take their place.
    PopupSystem::HideAllPopupsEverywhere();
    ui::Singleton<PopupSharePlate>::DoIfNotNull([need](PopupSharePlate& share) {
        share.SetNeedToAddFriend(need);
        share.Assign(FriendData::MyFriendData());
        share.popup.Show();
    });
}

void PopupFriendList::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* PopupFriendList::GetPlate(engine::Object&) {
    return plate.Get();
}

// ---- The player's own record ----

void PopupFriendList::TryChangeOwnName(const std::string& name, std::function<void(bool)> answered) {
    // The name and its callback are left in the statics and taken out by the call below, so a
    // later change cannot overwrite this one.
    ChangingName = name;
    ChangingNameCallback = std::move(answered);
    UpdateOwnData();
}

// Builds and queues the upload of the player's record, together with a pending name if there is
// one. It needs a signed-in id, a network and at least one card; each exit before the upload
// reports failure to whoever waits for the name. The profile's own name is not changed here.
void PopupFriendList::UpdateOwnData() {
    // Both statics are emptied at once, so the confirming upload that may follow does not repeat
    // the name or call back twice. A name whose upload does not go is not kept for later.
    const std::string newName = std::exchange(ChangingName, std::string());
    std::function<void(bool)> answered = std::exchange(ChangingNameCallback, nullptr);
    // Whoever waits for a name must hear of every upload that does not go, or it waits for ever.
    auto notSent = [&answered] {
        if (answered) answered(false);
    };
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || player->CloudKitID.empty()) return notSent();
    const int32_t trophies = player->Trophies;
    // A missing token is created before the network check, so it stays in the profile for the next
    // attempt even if this upload does not go. A new token always starts unconfirmed.
    if (player->AccessToken.empty()) {
        player->AccessToken = engine::NewGuid();
        player->AccessTokenConfirmed = false;
        // The token signs the player's requests: it never goes to the log.
        engine::Log::Info(LogCategory, "Created a new access token");
        ui::MPBehaviour<>::NotifyChange(player);
    }
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (!network) return notSent();
    const std::shared_ptr<Card> shown = LastRacedCard(*player);
    if (!shown) return notSent();
    // Set after the last early exit, so an upload that never went cannot leave it raised.
    _UpdatingOwnData = true;
    const int32_t gemValue = player->GetGemValue();
    engine::Log::Info(LogCategory, "GV: {}", gemValue);

    GameMessage::FriendDataArguments own;
    own.action = 0;
    own.otherUserId = player->CloudKitID;
    // A requested name travels in place of the current one, and newName below marks it as a
    // change. With no request the current name goes and the mark is false.
    own.name = newName.empty() ? player->Name : newName;
    own.plate = player->Plate;
    own.leagueScore = trophies;
    own.trophyHuntWeek = player->TrophyHuntWeek;
    own.trophyHuntScore = player->TrophyHunt;
    own.notificationToken = Game::APNToken;
    own.accessToken = player->AccessToken;
    // The first upload of a new token sends false. Once its answer has set ConfirmingAccessToken,
    // the next one sends true.
    own.tokenConfirmed = player->AccessTokenConfirmed || ConfirmingAccessToken;
    own.newName = !newName.empty();
    // Type and level travel as 16-bit numbers, so values above 65535 would be cut.
    own.car = uint16_t(shown->type);
    own.level = uint16_t(shown->level);
    own.appearance = shown->GetAdditionalData(ProfileCardOwner(player)).ToJsonText();
    own.gemValue = gemValue;
    // The handler remembers the trophies and the confirmation as they were sent. Reading the
    // statics when the answer comes would credit an older upload with a confirmation it did not
    // carry.
    auto request = std::make_shared<GameMessage>(
        GameMessage::Type::SimpleStatus,
        [trophies, confirms = own.tokenConfirmed, answered](const std::vector<uint8_t>& reply) {
            return OwnDataAnswered(reply, trophies, confirms, answered);
        },
        true, GameMessage::TransportMode::HttpOnly);
    GameMessage::FriendDataUpdate(*request, *player, own);
    request->WithPriority(OwnDataPriority).UnmarkCRC();
    network->SendMessage(request, false);
}

// Reading can also clear the flag: an upload that ended without an answer would otherwise count as
// running for ever. With no network, or no active message of this type, nothing can still be on
// its way.
bool PopupFriendList::UpdatingOwnData() {
    if (_UpdatingOwnData) {
        const GameNetwork* network = GameNetwork::Instance().Get();
        if (!network || !network->HasActiveMessageOfType(GameMessage::Type::FriendDataUpdate)) _UpdatingOwnData = false;
    }
    return _UpdatingOwnData;
}

// ---- The region ----

void PopupFriendList::CNGeoLocation() {
    // Asked only in the CN version, and only until an answer has been read.
    if (!Game::settings().CNVersion || CNGeoLocationDone || !Game::gamePlayer) return;
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (!network) return;
    auto request = std::make_shared<GameMessage>(GameMessage::Type::GeoLocation, &GeoLocationReply, true,
                                                 GameMessage::TransportMode::Any);
    GameMessage::GeoLocation(*request);
    network->SendMessage(request, true);
}

bool PopupFriendList::GeoLocationReply(const std::vector<uint8_t>& reply) {
    std::string region;
    // An answer that cannot be read is logged and leaves CNGeoLocationDone unset, so a later call
    // asks again. It still returns true, like the other paths.
    try {
        region = GameMessage::GeoLocation(reply);
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "The region answer does not read: {}", error.what());
        return true;
    }
    // An empty answer is stored as the unknown mark, which a later answer may replace.
    if (region.empty()) region = UnknownRegion;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // A known region is never overwritten: a profile holding "?" takes the new value, while one
    // holding a real region keeps it.
    if (player && (player->Region.empty() || player->Region == UnknownRegion)) {
        player->Region = region;
        ui::MPBehaviour<>::NotifyChange(player);
    }
    // Set even when the region came back unknown, so it is not asked for again until the program
    // restarts.
    CNGeoLocationDone = true;
    engine::Log::Info(LogCategory, "GeoLocation {}", region);
    return true;
}
