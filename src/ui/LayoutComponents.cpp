#include "ui/LayoutComponents.h"

#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "net/CloudKit.h"

namespace ui {

COMPONENT(UIBindSizeDeltaToLEMinHeight, FIELDS(source, destination, difference));
COMPONENT(PointScreenSizeCanvasScaler);
// The handler's name is stored in scenes and animations as it is spelt.
COMPONENT(TransferAction, FIELDS(action), HANDLERS(PeformAction, PlaySound));

void UIBindSizeDeltaToLEMinHeight::Apply() {
    engine::RectTransform* from = source.Get();
    engine::LayoutElement* to = destination.Get();
    if (from && to) to->MinHeight = from->Size().y + difference;
}

void PointScreenSizeCanvasScaler::OnFrame() {
    const glm::vec2 points = glm::vec2(CloudKit::pointScreenWidth, CloudKit::pointScreenHeight);
    if (points.x <= 0 || points.y <= 0) return;
    if (auto* scaler = GetComponent<engine::CanvasScaler>()) scaler->ReferenceResolution = points;
    SetEnabled(false);
}

void TransferAction::PeformAction(int index) {
    if (index < 0 || index >= int(action.size())) return;
    action[size_t(index)].Invoke();
}

void TransferAction::PlaySound(const std::string& name) {
    if (auto* audio = engine::World::Current().Get<engine::AudioSystem>()) audio->PlayGroup(name);
}

} // namespace ui
