#pragma once

#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <vector>

class GamePlayer;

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

    /// Uploads the player's public record (name, plate, trophies, the car last raced, the push token) over HTTP,
    /// ahead of every other request. It also registers the access token that signs checksummed requests, making
    /// one first when the profile has none: the first accepted upload registers it, a second confirms it. Nothing
    /// without a profile with an account id, or without an owned car.
    static void UpdateOwnData();
    /// An own-record upload is on its way; reading it clears the flag once no such request is waiting any more.
    static bool UpdatingOwnData();
    /// The registering upload was accepted; the next accepted one confirms the token.
    static bool ConfirmingAccessToken;
};
