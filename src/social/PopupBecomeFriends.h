#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/FriendData.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"
#include "ui/plates/NamePlate.h"

namespace engine {
class Object;
}

/// The invitation of a friend link: the inviter's plate, looked up on the servers, and a button that accepts. While
/// it is on the meta screen it answers the hub's links (`Game::BecomeFriends`).
class PopupBecomeFriends : public ui::MPBehaviour<FriendData>, public IPlateHolder {
public:
    class PopupBecomeFriendsPopup : public PopupCapability<PopupBecomeFriends> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupBecomeFriends> Singleton{*this};
    PopupBecomeFriendsPopup popup{*this};

    engine::Ref<engine::Object> PlateParent;
    engine::Ref<engine::Object> LoadingObject;
    /// The friend list is being fetched, so that accepting knows whether the inviter is a friend already.
    bool refreshing = false;

    bool CreateWhileInactive() const override { return true; }
    void OnCreate() override;
    void OnRemoved() override;
    void Assign(std::shared_ptr<FriendData> inviter) override;
    using ui::MPBehaviour<FriendData>::Assign;
    /// Sends the friend request, or says why it cannot go.
    void Accept();
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    static engine::Routine RefreshFriends(engine::Ref<PopupBecomeFriends> self);
    static void Answered(const std::shared_ptr<FriendData>& inviter, uint8_t status);

    engine::Ref<NamePlate> plate;
};
