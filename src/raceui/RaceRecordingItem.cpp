/*
 * Draws one recorded run as a tile and turns taps into a selection or a change of skin. Taps write
 * into the shared CarRecordSave itself, so the skin chosen here is the one the viewer later plays,
 * and Redraw then rebuilds the tile from that run.
 */
#include "raceui/RaceRecordingItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/Card.h"
#include "model/SkinData.h"
#include "model/UserAdditionalData.h"
#include "raceui/RaceRecordingUI.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"

#include <algorithm>

COMPONENT(RaceRecordingItem, BASE(ui::MPBehaviour<>), FIELDS(Car, Text, OPTIONAL(Glow)), HANDLERS(OnClick));

namespace {

std::vector<std::string> SkinNames() {
    std::vector<std::string> names;
    for (const auto& skin : Game::settings().Skins())
        if (skin) names.push_back(skin->SkinName);
    return names;
}

/// The run's own look first, then every skin made for its car, in the settings' order.
std::vector<std::string> SkinCandidates(schema::MetaGame::ECard car) {
    // This entry keeps the list from being empty, which the modulo in OnClick depends on.
    std::vector<std::string> candidates{""};
    for (const auto& skin : Game::settings().Skins())
        if (skin && skin->ForCar == car) candidates.push_back(skin->SkinName);
    return candidates;
}

} // namespace

void RaceRecordingItem::Assign(std::shared_ptr<CarRecordSave> run) {
    MPBehaviour<CarRecordSave>::Assign(run);
    Redraw();
}

void RaceRecordingItem::Redraw() {
    const std::shared_ptr<CarRecordSave> run = AssignedTo();
    if (!run) return;
    if (engine::Image* picture = Car.Get(); picture && Game::cardArt) {
        const std::string name = Card::GetResourceName(run->car, run->uad ? run->uad->skin : "", SkinNames());
        std::shared_ptr<engine::Sprite> sprite = Game::cardArt->Get(name);
        // When the art set has no such picture the sprite is cleared, so the tile does not keep
        // showing its previous run.
        picture->SetSprite(sprite ? engine::Asset<engine::Sprite>(name, sprite) : engine::Asset<engine::Sprite>{});
    }
    if (engine::Text* label = Text.Get())
        label->SetText(std::to_string(run->side) + "\n" + LHelp::FormatRaceTime(run->time));
    if (engine::Image* glow = Glow.Get()) glow->GetObject().SetActive(Selected);
}

void RaceRecordingItem::OnClick() {
    const std::shared_ptr<CarRecordSave> run = AssignedTo();
    if (!run) return;
    if (!Selected) {
        // Must run before Selected is set: this tile has the same side and would be cleared with
        // the rest.
        ui::Singleton<RaceRecordingUI>::DoIfNotNull([&](RaceRecordingUI& viewer) { viewer.UnSelectAll(run->side); });
        Selected = true;
    } else {
        if (!run->uad) run->uad = std::make_shared<UserAdditionalData>();
        const std::vector<std::string> candidates = SkinCandidates(run->car);
        const auto current = std::find(candidates.begin(), candidates.end(), run->uad->skin);
        // A skin that is not in the list counts as the first entry. With three candidates, index 2
        // leads to (2 + 1) % 3 = 0, so the cycle wraps round.
        const size_t at = current == candidates.end() ? 0 : size_t(current - candidates.begin());
        run->uad->skin = candidates[(at + 1) % candidates.size()];
    }
    Redraw();
}
