/*
 * Shows who sent a friend link and turns acceptance into a friend request. A link arrives through
 * the Game::BecomeFriends callback, which assigns the inviter and opens the popup; Assign then
 * draws the plate and starts a fetch of the player's friend list through PopupFriendList. Accept
 * checks that list before it sends a request. The refreshing flag ties the two together: it
 * prevents a second fetch and holds back acceptance until the running one has ended. Outcomes
 * appear in a message popup or in the friend list.
 */
#include "social/PopupBecomeFriends.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "social/PopupFriendList.h"
#include "ui/Localization.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"

#include <algorithm>

COMPONENT(PopupBecomeFriends, BASE(ui::MPBehaviour<>), FIELDS(popup, PlateParent, LoadingObject), HANDLERS(Accept));

namespace {

// Answered treats this one status as a refusal; any other value counts as accepted.
constexpr uint8_t FriendRefused = 0;

// Takes localization keys, not finished text. Both callbacks are null, so closing the message
// starts nothing here.
void ShowMessage(std::string_view title, std::string_view text) {
    auto message = std::make_shared<SimpleMessage>(ui::Localized(title), ui::Localized(text), ui::Localized("POPUP_OK"),
                                                   nullptr, nullptr);
    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([&](PopupSimpleMessage& popup) {
        popup.Assign(message);
        popup.popup.Show();
    });
}

void OpenFriendList(const std::shared_ptr<FriendData>& shown) {
    ui::Singleton<PopupFriendList>::DoIfNotNull([&](PopupFriendList& list) {
        list.Assign(shown);
        list.popup.Show();
    });
}

} // namespace

void PopupBecomeFriends::OnCreate() {
    ui::MPBehaviour<FriendData>::OnCreate();
    // Captures no popup and looks the singleton up on each call, so a callback kept elsewhere
    // never holds a stale pointer.
    Game::BecomeFriends = [](std::shared_ptr<FriendData> inviter) {
        ui::Singleton<PopupBecomeFriends>::DoIfNotNull([&](PopupBecomeFriends& popup) {
            popup.Assign(inviter);
            popup.popup.Show();
        });
    };
}

void PopupBecomeFriends::OnRemoved() {
    // Without the popup a link waits for the next meta screen.
    if (ui::Singleton<PopupBecomeFriends>::Instance().Get() == this) Game::BecomeFriends = nullptr;
    ui::MPBehaviour<FriendData>::OnRemoved();
}

void PopupBecomeFriends::Assign(std::shared_ptr<FriendData> inviter) {
    // Stored before the early returns, so AssignedTo matches the last call even for a null
    // inviter.
    ui::MPBehaviour<FriendData>::Assign(inviter);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!inviter || !player) return;
    if (inviter->userID == player->CloudKitID) {
        PopupSystem::HideAllPopupsEverywhere();
        return;
    }
    // The loading sign and the plate exclude each other: a record still loading has no name or
    // plate to draw yet.
    ui::Show(LoadingObject, inviter->IsLoading);
    if (PlateParent) PlateParent->SetActive(!inviter->IsLoading);
    if (!inviter->IsLoading && PlateParent)
        NamePlate::SpawnInto(*this, *this, *PlateParent, inviter->plate, inviter->name, false);
    // The lookup's answer assigns the popup again through the record's notice: one fetch is enough.
    if (!refreshing) StartRoutine(RefreshFriends(engine::Ref<PopupBecomeFriends>(this)));
}

// Holds the popup by Ref and looks it up again after the waits, because it can be removed while
// the fetch runs. Without a friend list popup the routine ends before raising the flag, and Accept
// then judges by the list already in the profile.
engine::Routine PopupBecomeFriends::RefreshFriends(engine::Ref<PopupBecomeFriends> self) {
    engine::Ref<PopupFriendList> list = ui::Singleton<PopupFriendList>::Instance();
    if (!list || !self) co_return;
    self->refreshing = true;
    engine::Routine fetch = PopupFriendList::UpdateFriendsCo(list);
    // Stepped by hand, once a frame, so that the flag falls as soon as the fetch has ended.
    while (fetch.Step())
        co_await engine::NextFrame{};
    if (PopupBecomeFriends* alive = self.Get()) alive->refreshing = false;
}

void PopupBecomeFriends::Accept() {
    const std::shared_ptr<FriendData> inviter = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!inviter || !player) return;
    // Until both the inviter's record and the own list are in, the checks below would work on old
    // data.
    if (inviter->IsLoading || refreshing) {
        ToastSystem::Show(ui::Localized("PLEASEWAIT"));
        return;
    }
    PopupSystem::HideAllPopupsEverywhere();
    const int32_t cap = Game::settings().GetMaxFriendCount();
    // Compares ids, not pointers, because a fetch fills the list with new records.
    const bool known = std::any_of(
        player->FriendList.begin(), player->FriendList.end(),
        [&](const std::shared_ptr<FriendData>& entry) { return entry && entry->userID == inviter->userID; });
    if (known) return ShowMessage("ALREADYHAVETHISFRIENDTITLE", "ALREADYHAVETHISFRIEND");
    // A full own list: the friend list keeps the inviter on screen until a friend has been removed.
    if (int32_t(player->FriendList.size()) >= cap) return OpenFriendList(inviter);
    if (inviter->friendCount >= cap) return ShowMessage("ADDFRIEND", "FRIENDSLISTFULL");
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (!network) return;
    // The handler keeps the inviter's record alive and calls a static method, so the answer is
    // handled even when this popup has been removed.
    auto request = std::make_shared<GameMessage>(
        GameMessage::Type::SimpleStatus,
        [inviter](const std::vector<uint8_t>& reply) {
            Answered(inviter, GameMessage::SimpleStatus(reply));
            return true;
        },
        true, GameMessage::TransportMode::Any);
    GameMessage::FriendDataArguments accept;
    // Action 1 adds a friend, as in the friend list's own request.
    accept.action = 1;
    accept.otherUserId = inviter->userID;
    GameMessage::FriendDataUpdate(*request, *player, accept);
    network->SendMessage(request, false);
}

void PopupBecomeFriends::Answered(const std::shared_ptr<FriendData>& inviter, uint8_t status) {
    if (status == FriendRefused) return ShowMessage("ADDFRIEND", "FRIENDSLISTFULL");
    if (const std::shared_ptr<GamePlayer> player = Game::gamePlayer)
        player->FriendIdsAdded.push_back(inviter->AddFriendCode);
    PopupSystem::HideAllPopupsEverywhere();
    // The marker record opens the list in its plain form, without a candidate, and assigning it
    // asks for the friends again.
    OpenFriendList(FriendData::NoFriendData());
}

// This popup shows a single plate, so the target object does not matter.
void PopupBecomeFriends::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* PopupBecomeFriends::GetPlate(engine::Object&) {
    return plate.Get();
}
