#include "garage/PartSummaryItem.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "ui/SpriteSet.h"

COMPONENT(PartSummaryItem, BASE(ui::MPBehaviour<>), FIELDS(Icon, Value));

void PartSummaryItem::Assign(std::shared_ptr<ui::MultiAssignment<std::string, int32_t>> line) {
    MPBehaviour::Assign(line);
    if (!line) return;
    const std::string type = line->Assignment1();
    if (engine::Image* icon = Icon.Get(); icon && Game::partMods) {
        std::shared_ptr<engine::Sprite> sprite = Game::partMods->Get(type);
        icon->SetSprite(sprite ? engine::Asset<engine::Sprite>(type, sprite) : engine::Asset<engine::Sprite>{});
    }
    if (engine::Text* value = Value.Get()) value->SetText("+" + std::to_string(line->Assignment2()));
}
