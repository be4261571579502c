/*
 * Fills one driver card from a pair of a map node and the challenge it belongs to. Assign takes
 * the node's holder, time, car and level, and asks the challenge's layout for the team size, which
 * decides the marker's colour and letter. Card art and rarity backgrounds come from the shared
 * tables in Game.
 */
#include "social/map/NodeDetailsPlayer.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/CardLooks.h"
#include "model/Card.h"
#include "model/MapChallengeSettings.h"
#include "social/map/MapChallengePlayerIndicator.h"
#include "ui/LHelp.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <string>

COMPONENT(NodeDetailsPlayer, BASE(ui::MPBehaviour<>),
          FIELDS(MarkerBlue, MarkerRed, MarkerBlueText, MarkerRedText, TimeText, OPTIONAL(SubText), CarIcon, CarBG,
                 LevelText));

void NodeDetailsPlayer::Assign(Data conf) {
    ui::MPBehaviour<ui::MultiAssignment<MapChallenge::Node, MapChallenge>>::Assign(conf);
    if (!conf) return;
    const std::shared_ptr<MapChallenge::Node> node = conf->Get<0>();
    const std::shared_ptr<MapChallenge> entry = conf->Get<1>();
    if (!node || !entry) return;

    const MapChallengeSettings* layout = entry->layout();
    // Without a holder or a layout the markers stay as they were. Blue has the indices below
    // PlayerCount: with 3 per team, driver 2 is blue and driver 3 red.
    if (node->TakenBy >= 0 && layout) {
        const bool blue = node->TakenBy < layout->PlayerCount;
        const std::string_view letter = MapChallengePlayerIndicator::LetterOf(node->TakenBy, layout->PlayerCount);
        ui::Show(MarkerBlue, blue);
        ui::Show(MarkerRed, !blue);
        ui::SetText(blue ? MarkerBlueText : MarkerRedText, letter);
    }
    ui::SetText(TimeText, LHelp::FormatRaceTime(node->RaceTime));
    ui::SetSpriteFrom(CarIcon, Game::cardArt,
                      Card::GetResourceName(node->Car, node->uad ? node->uad->skin : "", cardlooks::KnownSkins()));
    // The background's sprite is looked up by the name of the rarity's enum value, so renaming a
    // value breaks the match with the sprite.
    if (Game::metaGame && Game::metaGame->_Cards)
        ui::SetSpriteFrom(CarBG, Game::rarityBGs,
                          boost::describe::enum_to_string(Game::metaGame->_Cards->GetCardSafe(node->Car).Rarity, ""));
    ui::SetText(LevelText, ui::LocalizedFormat("OWNERCARDLEVEL", node->CarLevel));
}
