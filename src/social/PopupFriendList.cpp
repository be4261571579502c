#include "social/PopupFriendList.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"

COMPONENT(PopupFriendList, BASE(ui::MPBehaviour<>), FIELDS(popup));

bool PopupFriendList::geoLocationAsked = false;

namespace {

/// What the profile holds while the region is not known.
constexpr const char* UnknownRegion = "?";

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
