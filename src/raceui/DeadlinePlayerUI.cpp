/*
 * Fills one lineup row from a driver's record. Assign first has the name plate spawned with the
 * row as its holder, where SetPlate and GetPlate keep and return it, and then fills the car
 * display if the record holds a run.
 */
#include "raceui/DeadlinePlayerUI.h"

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
#include "race/ZoneRace.h"
#include "raceui/DeadlineUI.h"
#include "ui/Localization.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(DeadlinePlayerUI, BASE(ui::MPBehaviour<>),
          FIELDS(PlateParent, CarGroup, CarFrame, CarIcon, CarTypeIcon, LevelText));

namespace {

using ui::SetSpriteFrom;

} // namespace

void DeadlinePlayerUI::Assign(std::shared_ptr<CarRecordSave> record) {
    MPBehaviour<CarRecordSave>::Assign(record);
    // A null record is stored, but the row keeps showing what it showed before.
    if (!record) return;
    if (engine::Object* parent = PlateParent.Get()) {
        // The row may still be switched off while the list places it, so the plate's routine runs on the race
        // controller, or on the lineup outside a race.
        engine::Component* owner = ui::Singleton<ZoneRace>::Instance().Get();
        if (!owner) owner = ui::Singleton<DeadlineUI>::Instance().Get();
        NamePlate::SpawnInto(*this, owner ? *owner : *this, *parent, record->plate, record->playerName, false);
    }
    engine::Object* car = CarGroup.Get();
    // Empty run data marks a driver without a run. The plate is already under way by now, so only
    // the car is skipped.
    if (record->dataString.empty()) {
        if (car) car->SetActive(false);
        return;
    }
    // Needed when a row hidden for one driver is assigned another who has a run.
    if (car) car->SetActive(true);
    std::vector<std::string> skins;
    for (const auto& skin : Game::settings().Skins())
        if (skin) skins.push_back(skin->SkinName);
    // The icon needs no card table, unlike the frame and type below. A record without additional
    // data asks for the car with an empty skin.
    SetSpriteFrom(CarIcon, Game::cardArt,
                  Card::GetResourceName(record->car, record->uad ? record->uad->skin : "", skins));
    if (Game::metaGame && Game::metaGame->_Cards) {
        const schema::MetaGame::Cards::Card& row = Game::metaGame->_Cards->GetCardSafe(record->car);
        SetSpriteFrom(CarFrame, Game::rarityBGs, boost::describe::enum_to_string(row.Rarity, ""));
        SetSpriteFrom(CarTypeIcon, Game::cardTypeArt, boost::describe::enum_to_string(row.Type, ""));
    }
    if (engine::Text* level = LevelText.Get()) {
        // Without texts the bare placeholder is the pattern, so level 12 reads "12".
        std::string text = Game::localization ? Game::localization->Get("OWNERCARDLEVEL") : "{0}";
        if (const size_t at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(record->carLevel));
        level->SetText(text);
    }
}

// A row has a single plate, so the target object is ignored here and in GetPlate.
void DeadlinePlayerUI::SetPlate(NamePlate* newPlate, engine::Object&) {
    plate = engine::Ref<NamePlate>(newPlate);
}

NamePlate* DeadlinePlayerUI::GetPlate(engine::Object&) {
    return plate.Get();
}
