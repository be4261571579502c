#pragma once

#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

/// Tells the player that a spend needs more gems than they have, and leads to the shop's gem packs.
class PopupNotEnoughHC : public ui::MPBehaviour<> {
public:
    class PopupNotEnoughHCPopup : public PopupCapability<PopupNotEnoughHC> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupNotEnoughHC> Singleton{*this};
    PopupNotEnoughHCPopup popup{*this};

    bool CreateWhileInactive() const override { return true; }
    void OnGo();

    /// Closes every popup and shows this one; nothing when it is not loaded.
    static void Open();
};
