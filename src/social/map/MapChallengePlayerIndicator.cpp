/*
 * Dresses a player's marker by side and index, and moves it between the places of a spot and the
 * roads. A spot's place becomes the marker's parent, while a road is a parent only long enough to
 * work out the position. The parent remembered at creation is where the marker returns after each
 * road placement.
 */
#include "social/map/MapChallengePlayerIndicator.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "social/map/MapRoad.h"
#include "ui/ViewRefs.h"

COMPONENT(MapChallengePlayerIndicator, BASE(ui::MPBehaviour<>), FIELDS(Icon, Text, SideIcons, SideColors));

namespace {

engine::RectTransform* RectOf(engine::Object& object) {
    return object.GetComponent<engine::RectTransform>();
}

} // namespace

void MapChallengePlayerIndicator::OnCreate() {
    ui::MPBehaviour<ui::MultiAssignment<int32_t, int32_t>>::OnCreate();
    OrigParent = engine::Ref<engine::Object>(GetObject().Parent());
}

int32_t MapChallengePlayerIndicator::Side() const {
    const Data assigned = AssignedTo();
    // An unassigned marker counts as side 0, which a spot treats as blue.
    return assigned ? assigned->Get<0>() : 0;
}

void MapChallengePlayerIndicator::Assign(Data conf) {
    ui::MPBehaviour<ui::MultiAssignment<int32_t, int32_t>>::Assign(conf);
    if (!conf) return;
    const int32_t side = conf->Get<0>();
    const int32_t index = conf->Get<1>();
    // Side and index are checked separately against each list, so a value out of range keeps the
    // look already there.
    if (Icon && side >= 0 && size_t(side) < SideIcons.size()) Icon->SetSprite(SideIcons[size_t(side)]);
    if (Text && side >= 0 && size_t(side) < SideColors.size()) Text->SetColor(SideColors[size_t(side)]);
    if (index >= 0 && size_t(index) < PlayerIndicatorText.size()) ui::SetText(Text, PlayerIndicatorText[size_t(index)]);
}

void MapChallengePlayerIndicator::PlaceAtCentre(engine::Object& place) {
    engine::Object& marker = GetObject();
    marker.SetParent(&place, false);
    if (engine::RectTransform* rect = RectOf(marker)) {
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetAnchoredPosition({0, 0});
    }
    marker.SetLocalPosition({0, 0, 0});
}

void MapChallengePlayerIndicator::PlaceOnRoad(MapRoad& road, glm::vec2 offset) {
    engine::Object& marker = GetObject();
    marker.SetParent(&road.GetObject(), false);
    if (engine::RectTransform* rect = RectOf(marker)) {
        // Top left anchors match the origin of MapRoad::GetOffset, whose y runs from 0 downwards
        // to minus the height.
        rect->SetAnchors({0, 1}, {0, 1});
        rect->SetAnchoredPosition(offset);
        // The rectangle must be resolved before the parent changes, because the next step keeps
        // the place where the marker stands at that moment.
        rect->Apply();
    }
    if (engine::Object* home = OrigParent.Get()) marker.SetParent(home, true);
}

std::string_view MapChallengePlayerIndicator::LetterOf(int32_t player, int32_t playerCount) {
    // Player numbers start at 0 and run on through the second side: with 5 a side, player 7
    // becomes index 2, "c".
    const int32_t index = player < playerCount ? player : player - playerCount;
    if (index < 0 || size_t(index) >= PlayerIndicatorText.size()) return {};
    return PlayerIndicatorText[size_t(index)];
}
