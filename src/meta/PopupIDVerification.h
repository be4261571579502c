#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <string>

namespace engine {
class Object;
class Text;
} // namespace engine

/// The Chinese edition's account page: real-name and phone verification, and in its review build the local
/// accounts. It is bound to the name of the page it opens on ("LOGIN" for the sign-in page, "IDVerification" for
/// the identity check).
class PopupIDVerification : public ui::MPBehaviour<std::string> {
public:
    class PopupIDVerificationPopup : public PopupCapability<PopupIDVerification> {
    public:
        using PopupCapability::PopupCapability;
    };

    static constexpr const char* LoginPage = "LOGIN";
    static constexpr const char* IdentityPage = "IDVerification";
    /// The popup was closed once in this run: the play limits count from then on.
    static bool IDVerificationDone;

    ui::Singleton<PopupIDVerification> Singleton{*this};
    PopupIDVerificationPopup popup{*this};
    engine::Ref<engine::Text> Title, Message;
    /// One group per page, shown while the popup is on that page.
    engine::Ref<engine::Object> LoginGroup, IdentityGroup;

    /// Verification is still needed: the store-selling Chinese edition with a profile that has no identity answer
    /// yet, or a debug review build, where the page always comes back.
    static bool ShouldHaveVerification();

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<std::string>::Assign;
    /// Continue as a guest: the popup closes.
    void OnClose();
};
