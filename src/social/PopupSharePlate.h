#pragma once

#include "engine/scene/Ref.h"
#include "model/FriendData.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"
#include "ui/plates/NamePlate.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Object;
class Text;
} // namespace engine

/// The share popup: the player's plate and a button that hands a friend link to the phone's share sheet. A link
/// names the player ("friend="), a link number that only grows ("&id="), a check code that ties the two together
/// ("&code="), so that a link cannot be made up for another player, and the player's name and plate for the eye.
class PopupSharePlate : public ui::MPBehaviour<FriendData>, public IPlateHolder {
public:
    class PopupSharePlatePopup : public PopupCapability<PopupSharePlate> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSharePlate> Singleton{*this};
    PopupSharePlatePopup popup{*this};

    engine::Ref<engine::Object> PlateParent;
    engine::Ref<engine::Text> CommentText;
    /// Opened because the challenge the player tapped is raced with friends.
    bool needToAddFriend = false;

    struct VerifiedCode {
        std::string userId; ///< Empty when the text holds no valid link.
        int32_t shareNumber = 0;
    };

    bool CreateWhileInactive() const override { return true; }
    void Assign(std::shared_ptr<FriendData> own) override;
    using ui::MPBehaviour<FriendData>::Assign;
    void SetNeedToAddFriend(bool need) { needToAddFriend = need; }
    /// Shares a new link; a player the servers do not know yet is registered instead.
    void Share();
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

    /// A new link of the player, which spends a link number; "" without a profile, or while the servers do not
    /// know the player (the registration is started then).
    static std::string GetMyShareUrl(const std::string& userId);
    /// The player and link number of the last complete link on the first line of `text` that holds one; an empty
    /// user id when there is none or its check code does not match.
    static VerifiedCode VerifyUserId(std::string_view text);
    /// The check code of a link: the magnitude of the engine's string hash of the user id, the link number and the
    /// salt, taken in 64 bits so that the smallest hash has one too. Builder and checker both use it.
    static int64_t CheckNumber(std::string_view userId, int32_t shareNumber);

private:
    engine::Ref<NamePlate> plate;
};
