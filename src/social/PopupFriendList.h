#pragma once

#include "engine/scene/Ref.h"
#include "model/FriendData.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"
#include "ui/plates/NamePlate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
class RectTransform;
class Text;
} // namespace engine
template <class T>
class MultiResponseMessage;

/// One friend in the friend list: the friend's plate, when they last played, and a button that removes them.
class FriendItem : public ui::MPBehaviour<FriendData>, public IPlateHolder {
public:
    engine::Ref<engine::Object> PlateParent;
    engine::Ref<engine::Text> ActiveTime; ///< Optional.

    void Assign(std::shared_ptr<FriendData> friendData) override;
    using ui::MPBehaviour<FriendData>::Assign;
    /// Asks first; the list is fetched again whichever way the question closes.
    void Remove();
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

    /// Days back that a friend without a reported activity shows, so that the text says "long ago".
    static constexpr int NoActivityDays = 100;

private:
    engine::Ref<NamePlate> plate;
};

/// The player's friends, fetched from the game's servers each time the popup is assigned. Assigned a candidate
/// instead of the shared empty record, it also shows that player over the list: the player's own list was full
/// when they accepted the candidate's link, and can add them here once a friend has been removed.
///
/// The class also answers for the player's own entry on the servers (`UpdateOwnData`) and, in the Chinese edition,
/// asks them once a run for the region the player plays from.
class PopupFriendList : public ui::MPBehaviour<FriendData>, public IPlateHolder {
public:
    class PopupFriendListPopup : public PopupCapability<PopupFriendList> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupFriendList> Singleton{*this};
    PopupFriendListPopup popup{*this};

    engine::Ref<engine::Object> TooManyFriendsGroup; ///< The candidate's plate and the add button.
    engine::Ref<engine::Object> NewFriendParent;     ///< Where the candidate's plate goes.
    engine::Ref<engine::Object> NoFriendsYet;
    engine::Ref<engine::Object> LoadingObject;
    engine::Ref<engine::Object> ScrollObject;
    engine::Ref<engine::Text> TitleText;
    /// Optional: what the plain list shows in place of its rows while the player is signed out, which no fetch
    /// can answer: a line saying so and the button that signs in.
    engine::Ref<engine::Object> SignInNote;
    /// Optional: what the plain list shows in place of its rows while signed in with no server in reach, which
    /// keeps the fetch waiting: a line saying that friends need the servers and the button that tries again.
    engine::Ref<engine::Object> ServerNote;
    /// The card, as tall as its rows need: from `ShortHeight` (no friend, the empty note or the loading wheel) by
    /// `RowHeight` a row above `RowsBaseHeight`, to `FullHeight`, which it keeps while it shows a candidate.
    engine::Ref<engine::RectTransform> Frame;
    float FullHeight = 980.0f;
    float ShortHeight = 560.0f;
    float RowsBaseHeight = 180.0f;
    float RowHeight = 144.0f;

    std::vector<engine::Ref<FriendItem>> friends;
    /// The list fetch on its way; null when idle.
    std::shared_ptr<MultiResponseMessage<std::shared_ptr<FriendData>>> mrm;
    bool loading = false;

    bool CreateWhileInactive() const override { return true; }
    void Assign(std::shared_ptr<FriendData> candidate) override;
    using ui::MPBehaviour<FriendData>::Assign;
    /// Shows the list anew once the player signs in or out, or the servers come in or out of reach, while it is
    /// open.
    void OnFrame() override;
    /// The sign-in button: the main screen's offer to sign in again.
    void SignIn();
    /// The try-again button: the network client looks for the servers afresh, and the list waits for them.
    void RetryServer();
    /// Signed in to the game service with an account the servers know: only then do they answer for the list.
    static bool SignedIn();
    /// The network client knows that no server can be reached for now (none in a world without a client).
    static bool ServerOutOfReach();
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

    /// Fetches the list unless a fetch is queued; the profile's list is replaced when the whole reply is in.
    void UpdateFriends();
    /// `UpdateFriends`, then waits while the fetch runs.
    static engine::Routine UpdateFriendsCo(engine::Ref<PopupFriendList> popup);
    /// Sends the friend request for the candidate, unless the list is full.
    void AddFriend();
    /// Closes every popup and opens the share popup for the player's own record.
    static void AddMoreFriends(bool need);

    /// Uploads the player's public record (name, plate, trophies, the car last raced, the push token) over HTTP,
    /// ahead of every other request. It also registers the access token that signs checksummed requests, making
    /// one first when the profile has none: the first accepted upload registers it, a second confirms it. Nothing
    /// goes without a profile with an account id, a network client or an owned car; a pending name change is then
    /// answered as refused.
    static void UpdateOwnData();
    /// An own-record upload is on its way; reading it clears the flag once no such request is waiting any more.
    static bool UpdatingOwnData();
    /// Asks the servers to take `name` as the player's unique name with the next upload; `answered` hears whether
    /// they did.
    static void TryChangeOwnName(const std::string& name, std::function<void(bool)> answered);

    /// In the Chinese edition only, once per run and with a profile: asks the servers for the player's region,
    /// which the profile takes while it has none.
    static void CNGeoLocation();
    /// Stores a region answer in the profile when its region is still unknown; answers whether it was read.
    static bool GeoLocationReply(const std::vector<uint8_t>& reply);

    static bool _UpdatingOwnData;
    /// The registering upload was accepted; the next accepted one confirms the token. Never cleared in a run.
    static bool ConfirmingAccessToken;
    /// The name change that the next upload asks for; "" for none.
    static std::string ChangingName;
    static std::function<void(bool)> ChangingNameCallback;
    /// The region has been asked for in this run.
    static bool CNGeoLocationDone;

private:
    void Render();
    void FriendsArrived(const std::vector<std::shared_ptr<FriendData>>& received);
    void FriendRequestAnswered(const std::shared_ptr<FriendData>& candidate, uint8_t status);

    engine::Ref<NamePlate> plate;
    bool shownSignedIn = false;   ///< What the last render took the sign-in to be.
    bool shownOutOfReach = false; ///< What the last render took the servers' reach to be.
};
