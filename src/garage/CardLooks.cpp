/*
 * Turns a card or a bare car into a resource name: the live profile's skin for it is looked up and
 * resolved against the skin names of the settings, gathered afresh on each call.
 */
#include "garage/CardLooks.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "model/Card.h"
#include "model/SkinData.h"
#include "model/UserAdditionalData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"

namespace cardlooks {

std::vector<std::string> KnownSkins() {
    std::vector<std::string> names;
    // Null entries are skipped, so an index here need not match one in the settings.
    for (const auto& skin : Game::settings().Skins())
        if (skin) names.push_back(skin->SkinName);
    return names;
}

std::string ResourceName(const Card& card) {
    std::string skin;
    if (Game::gamePlayer) skin = card.GetAdditionalData(ProfileCardOwner(Game::gamePlayer)).skin;
    return Card::GetResourceName(card.type, skin, KnownSkins());
}

std::string ResourceName(schema::MetaGame::ECard car) {
    Card card;
    card.type = car;
    return ResourceName(card);
}

} // namespace cardlooks
