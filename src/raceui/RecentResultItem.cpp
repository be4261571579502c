/*
 * Fills one row of the recent results from its data whenever a row is assigned. Text comes
 * straight from the data or through a translation, while the pictures are looked up by name in the
 * game's shared sprite sets. Widgets that are not set are skipped one by one, so a partial layout
 * still works.
 */
#include "raceui/RecentResultItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "model/SkinData.h"
#include "model/UserAdditionalData.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(RecentResultItem, BASE(ui::MPBehaviour<>),
          FIELDS(IdTextOdd, IdTextEven, IdBGOdd, IdBGEven, NameText, CarFrame, CarIcon, CarTypeIcon, LevelText,
                 TimeText, BG, BGOthers, BGMe, ColorOthers, ColorMe));

namespace {

using ui::SetSpriteFrom;

} // namespace

// A null row reaches the base class but leaves the widgets showing what they showed before.
void RecentResultItem::Assign(std::shared_ptr<RecentResultData> row) {
    MPBehaviour<RecentResultData>::Assign(row);
    if (!row) return;
    // Both texts get the rank; the parity test below decides which disc is visible, so rank 3
    // switches the odd one on and the even one off.
    for (const engine::Ref<engine::Text>& rank : {IdTextOdd, IdTextEven})
        if (engine::Text* id = rank.Get()) id->SetText(std::to_string(row->Id));
    if (engine::Object* odd = IdBGOdd.Get()) odd->SetActive(row->Id % 2 == 1);
    if (engine::Object* even = IdBGEven.Get()) even->SetActive(row->Id % 2 == 0);
    // Other players chose these names: they are drawn as typed, never looked up as keys.
    CodeExtensions::SetText(NameText.Get(), row->Name, TextAuthor::Player);
    std::vector<std::string> skins;
    for (const auto& skin : Game::settings().Skins())
        if (skin) skins.push_back(skin->SkinName);
    // A row without additional data asks for the car's picture with an empty skin name.
    SetSpriteFrom(CarIcon, Game::cardArt, Card::GetResourceName(row->car, row->uad ? row->uad->skin : "", skins));
    if (Game::metaGame && Game::metaGame->_Cards) {
        const schema::MetaGame::Cards::Card& car = Game::metaGame->_Cards->GetCardSafe(row->car);
        // The enumerator's name is the sprite's key, so renaming a rarity or a type also means
        // renaming its sprite. Without the balance table both pictures stay as they were.
        SetSpriteFrom(CarFrame, Game::rarityBGs, boost::describe::enum_to_string(car.Rarity, ""));
        SetSpriteFrom(CarTypeIcon, Game::cardTypeArt, boost::describe::enum_to_string(car.Type, ""));
    }
    if (engine::Text* level = LevelText.Get()) {
        // With no localization the bare placeholder is used, so level 3 reads just "3".
        std::string text = Game::localization ? Game::localization->Get("OWNERCARDLEVEL") : "{0}";
        if (const size_t at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(row->carLevel));
        level->SetText(text);
    }
    if (engine::Text* time = TimeText.Get()) time->SetText(LHelp::FormatRaceTime(row->Time));
    if (engine::Image* background = BG.Get()) {
        background->SetSprite(row->isMe ? BGMe : BGOthers);
        background->SetColor(row->isMe ? ColorMe : ColorOthers);
    }
}
