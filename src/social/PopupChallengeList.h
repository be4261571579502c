#pragma once

#include "engine/scene/Ref.h"
#include "model/ChallengeConfig.h"
#include "model/FriendData.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"
#include "ui/plates/NamePlate.h"

#include <memory>
#include <vector>

namespace engine {
class Object;
}
template <class T>
class MultiResponseMessage;

/// A friend's open challenge in the friend challenge list: the friend's plate and the button that joins it.
class FriendChallengeItem : public ui::MPBehaviour<FriendChallengeData>, public IPlateHolder {
public:
    engine::Ref<engine::Object> PlateParent;

    void Assign(std::shared_ptr<FriendChallengeData> challenge) override;
    using ui::MPBehaviour<FriendChallengeData>::Assign;
    void Join();
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    engine::Ref<NamePlate> plate;
};

/// The challenges of a kind raced with or against friends that the player's friends have open: join one of them,
/// or start a new one of the kind.
class PopupChallengeList : public ui::MPBehaviour<ChallengeConfig> {
public:
    class PopupChallengeListPopup : public PopupCapability<PopupChallengeList> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupChallengeList> Singleton{*this};
    PopupChallengeListPopup popup{*this};

    engine::Ref<engine::Object> NoChallengesYet;
    engine::Ref<engine::Object> LoadingObject;
    std::vector<engine::Ref<FriendChallengeItem>> challenges;
    std::shared_ptr<MultiResponseMessage<std::shared_ptr<FriendChallengeData>>> mrm;
    bool loading = false;
    /// The friends' open challenges of the kind, from the last whole reply.
    std::vector<std::shared_ptr<FriendChallengeData>> FriendChallenges;

    bool CreateWhileInactive() const override { return true; }
    void Assign(std::shared_ptr<ChallengeConfig> kind) override;
    using ui::MPBehaviour<ChallengeConfig>::Assign;
    void UpdateFriendChallenges();
    /// Joins a new challenge of the kind.
    void StartNew();
    /// Closes the list and joins the kind, a friend's challenge when `challengeId` is not empty.
    void JoinKind(const std::string& challengeId);

private:
    std::shared_ptr<ChallengeConfig> requestedFor;
};
