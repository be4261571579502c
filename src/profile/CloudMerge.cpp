#include "profile/CloudMerge.h"

#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/storage/KeyValueStore.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCloud.h"
#include "profile/StoredSettings.h"

#include <stdexcept>

namespace {

std::shared_ptr<GamePlayer> LiveProfile() {
    if (!Game::gamePlayer) throw std::logic_error("the cloud flows need a live profile");
    return Game::gamePlayer;
}

/// Moves the views and the hub to `replacement`; the next save writes it locally and, once checked, to the cloud.
void Replace(const std::shared_ptr<GamePlayer>& replacement, std::string_view why) {
    const std::shared_ptr<GamePlayer> old = LiveProfile();
    ui::MPBehaviour<>::ReplaceAssignment(ui::Bindable(old), ui::Bindable(replacement));
    Game::gamePlayer = replacement;
    replacement->LastSaveHash.clear();
    replacement->LastCloudSaveHash.clear();
    engine::Log::Info("profile", "{}", why);
}

void Settle(const std::string& id, bool reloaded, const cloudmerge::ReloadScene& reload) {
    const std::shared_ptr<GamePlayer> live = LiveProfile();
    live->CloudKitID = id;
    ui::MPBehaviour<GamePlayer>::NotifyChange(live);
    live->Save(false);
    live->CheckedCloudKit = true;
    if (reloaded && reload) reload();
}

} // namespace

void GamePlayer::MergeIn(GamePlayer& other) {
    const bool takeOther =
        other.ActionCounter > ActionCounter || (other.ActionCounter == ActionCounter && other.HighestNow > HighestNow);
    if (!takeOther) {
        if (other.AccessTokenConfirmed && !AccessTokenConfirmed) {
            AccessTokenConfirmed = true;
            AccessToken = other.AccessToken;
        }
        return;
    }
    if (AccessTokenConfirmed && !other.AccessTokenConfirmed) {
        other.AccessTokenConfirmed = true;
        other.AccessToken = AccessToken;
    } else if (!other.AccessTokenConfirmed && other.AccessToken.empty() && !AccessToken.empty()) {
        // A copy saved before this phone made its token must not drop the token the servers are registering:
        // a new one would start the registration again, and the confirming upload would carry the other token.
        other.AccessToken = AccessToken;
    }
    // Overwritten in place: the live object keeps its identity, its views and its working fields.
    engine::FromJson(other.ToJson(), *this);
    ConsistencyCheck();
}

namespace cloudmerge {

void ProcessCloudKitSave(const std::vector<uint8_t>& blob, const std::string& cloudID, const ReloadScene& reload) {
    const std::shared_ptr<GamePlayer> cloud = GamePlayer::LoadOrCreate(blob);
    bool replaced = false;
    std::string localId = LiveProfile()->CloudKitID;
    if (cloudID != localId && !localId.empty()) {
        Replace(GamePlayer::LoadOrCreateAccount(cloudID), "Reloading metagame because of switching account");
        replaced = true;
        localId = cloudID;
    }
    const std::string localKey = std::string(GamePlayer::LocalKey) + localId;
    if (!StoredSettings().HasKey(localKey)) {
        Replace(cloud, "Reloading metagame because of replacing local save by cloudkit save.");
        replaced = true;
    } else {
        LiveProfile()->MergeIn(*cloud);
    }
    Settle(cloudID, replaced, reload);
    if (ProfileCloud* bridge = ProfileCloud::Instance()) bridge->SetIndicator(ProfileCloud::Indicator::Saved);
}

void ProcessNewPlayer(const std::string& accountID, const ReloadScene& reload) {
    const std::shared_ptr<GamePlayer> live = LiveProfile();
    if (live->CloudKitID.empty()) {
        // The anonymous play becomes the account's and goes to its cloud slot at once.
        live->CheckedCloudKit = true;
        live->CloudKitID = accountID;
        live->LastSaveHash.clear();
        live->LastCloudSaveHash.clear();
        live->Save(true);
        return;
    }
    Replace(GamePlayer::LoadOrCreateAccount(accountID), "Reloading metagame because of switching account");
    Settle(accountID, true, reload);
}

} // namespace cloudmerge
