#pragma once

#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <vector>

/// The player's friends. The popup also answers for the player's own entry on the game's servers; in the Chinese
/// edition it asks the servers once a run for the region the player plays from.
class PopupFriendList : public ui::MPBehaviour<> {
public:
    class PopupFriendListPopup : public PopupCapability<PopupFriendList> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupFriendList> Singleton{*this};
    PopupFriendListPopup popup{*this};

    /// The region has been asked for in this run.
    static bool geoLocationAsked;

    bool CreateWhileInactive() const override { return true; }

    /// In the Chinese edition only, once per run and with a profile: asks the servers for the player's region,
    /// which the profile takes while it has none.
    static void CNGeoLocation();
    /// Stores a region answer in the profile when its region is still unknown; answers whether it was read.
    static bool GeoLocationReply(const std::vector<uint8_t>& reply);
};
