#include "social/PopupFriendList.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/reflect/Reflect.h"
#include "model/Card.h"
#include "model/UserAdditionalData.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"

#include <limits>

COMPONENT(PopupFriendList, BASE(ui::MPBehaviour<>), FIELDS(popup));

bool PopupFriendList::geoLocationAsked = false;
bool PopupFriendList::ConfirmingAccessToken = false;

namespace {

/// What the profile holds while the region is not known.
constexpr const char* UnknownRegion = "?";
constexpr const char* LogCategory = "friends";
/// The own record goes out before everything else: signed requests wait for the token it registers.
constexpr int32_t OwnDataPriority = 10000;

bool updatingOwnData = false;

/// The owned card raced last; cards never raced come after every raced one.
std::shared_ptr<Card> LastRacedCard(const GamePlayer& player) {
    constexpr int64_t neverRaced = std::numeric_limits<int64_t>::max();
    std::shared_ptr<Card> latest;
    for (const std::shared_ptr<Card>& card : player.OwnedCards)
        if (card && card->lastUse != neverRaced && (!latest || card->lastUse > latest->lastUse)) latest = card;
    if (!latest)
        for (const std::shared_ptr<Card>& card : player.OwnedCards)
            if (card) return card;
    return latest;
}

/// The servers' answer to the own record: 0 refused; otherwise the record is known, and the token registered or,
/// at the second answer, confirmed.
bool OwnDataAnswered(const std::vector<uint8_t>& reply, int32_t trophies) {
    updatingOwnData = false;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (GameMessage::SimpleStatus(reply) == 0 || !player) return true;
    player->CreatedFriendList = true;
    player->HasUpdatedOwnData = true;
    if (!player->AccessTokenConfirmed) {
        if (PopupFriendList::ConfirmingAccessToken) {
            engine::Log::Info(LogCategory, "Confirmed access token");
            player->AccessTokenConfirmed = true;
            ui::MPBehaviour<>::NotifyChange(player);
        } else {
            engine::Log::Info(LogCategory, "Confirming access token");
            PopupFriendList::ConfirmingAccessToken = true;
            PopupFriendList::UpdateOwnData();
        }
    }
    player->LeaderboardTrophies = trophies;
    return true;
}

} // namespace

void PopupFriendList::CNGeoLocation() {
    if (!Game::settings().CNVersion || geoLocationAsked || !Game::gamePlayer) return;
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (!network) return;
    geoLocationAsked = true;
    auto request = std::make_shared<GameMessage>(GameMessage::Type::GeoLocation, &GeoLocationReply, true,
                                                 GameMessage::TransportMode::Any);
    GameMessage::GeoLocation(*request);
    network->SendMessage(request, true);
}

bool PopupFriendList::GeoLocationReply(const std::vector<uint8_t>& reply) {
    std::string region;
    try {
        region = GameMessage::GeoLocation(reply);
    } catch (const std::exception& error) {
        engine::Log::Error("friends", "The region answer does not read: {}", error.what());
        return true;
    }
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (player && (player->Region.empty() || player->Region == UnknownRegion)) {
        player->Region = region;
        ui::MPBehaviour<>::NotifyChange(player);
    }
    return true;
}

void PopupFriendList::UpdateOwnData() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || player->CloudKitID.empty()) return;
    const int32_t trophies = player->Trophies;
    if (player->AccessToken.empty()) {
        player->AccessToken = engine::NewGuid();
        player->AccessTokenConfirmed = false;
        ConfirmingAccessToken = false;
        // The token signs the player's requests: it never goes to the log.
        engine::Log::Info(LogCategory, "Created a new access token");
        ui::MPBehaviour<>::NotifyChange(player);
    }
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (!network) return;
    updatingOwnData = true;
    const std::shared_ptr<Card> shown = LastRacedCard(*player);
    if (!shown) return;
    const int32_t gemValue = player->GetGemValue();
    engine::Log::Info(LogCategory, "GV: {}", gemValue);

    GameMessage::FriendDataArguments own;
    own.action = 0;
    own.otherUserId = player->CloudKitID;
    own.name = player->Name;
    own.plate = player->Plate;
    own.leagueScore = trophies;
    own.trophyHuntWeek = player->TrophyHuntWeek;
    own.trophyHuntScore = player->TrophyHunt;
    own.notificationToken = Game::APNToken;
    own.accessToken = player->AccessToken;
    own.tokenConfirmed = player->AccessTokenConfirmed || ConfirmingAccessToken;
    own.car = uint16_t(shown->type);
    own.level = uint16_t(shown->level);
    own.appearance = shown->GetAdditionalData(ProfileCardOwner(player)).ToJsonText();
    own.gemValue = gemValue;
    auto request = std::make_shared<GameMessage>(
        GameMessage::Type::SimpleStatus,
        [trophies](const std::vector<uint8_t>& reply) { return OwnDataAnswered(reply, trophies); }, true,
        GameMessage::TransportMode::HttpOnly);
    GameMessage::FriendDataUpdate(*request, *player, own);
    request->WithPriority(OwnDataPriority).UnmarkCRC();
    network->SendMessage(request, false);
}

bool PopupFriendList::UpdatingOwnData() {
    if (updatingOwnData) {
        const GameNetwork* network = GameNetwork::Instance().Get();
        if (!network || !network->HasActiveMessageOfType(GameMessage::Type::FriendDataUpdate)) updatingOwnData = false;
    }
    return updatingOwnData;
}
