/*
 * Small components that adjust rectangles, scales and canvas settings from sizes measured at run
 * time, plus one that relays actions and sounds by index or name. The fitting and scaling
 * components work again each late frame and write a value only when it differs, while the screen
 * size one stops after its first success. Missing references or components make them do nothing.
 */
#include "ui/LayoutComponents.h"

#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/LayoutPass.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "net/CloudKit.h"

#include <algorithm>
#include <cmath>

namespace ui {

COMPONENT(UIBindSizeDeltaToLEMinHeight, FIELDS(source, destination, difference));
COMPONENT(FrameFitsList, FIELDS(List, Content, OPTIONAL(SettleFrames)));
COMPONENT(ScaleWithWidth, FIELDS(DesignWidth, MaxScale));
COMPONENT(PointScreenSizeCanvasScaler);
// The handler's name is stored in scenes and animations as it is spelt.
COMPONENT(TransferAction, FIELDS(action), HANDLERS(PeformAction, PlaySound));

void UIBindSizeDeltaToLEMinHeight::Apply() {
    engine::RectTransform* from = source.Get();
    engine::LayoutElement* to = destination.Get();
    if (from && to) to->MinHeight = from->Size().y + difference;
}

namespace {

/// Canvas units a frame may be off its fit before it is resized.
constexpr float FrameTolerance = 0.5f;

} // namespace

void FitFrameToList(engine::RectTransform& frame, const engine::RectTransform& list, float listHeight, float tallest) {
    // What the frame holds besides the list stays the same.
    const float head = frame.Size().y - list.Size().y;
    // The frame's own height is the list's plus a fixed rest. With a frame of 800, a list of 600
    // and a `tallest` of 800, a wanted list height of 300 gives 200 + 300 - 800 = -300; a wanted
    // 900 gives 0, as the cap holds.
    const float change = std::min(tallest, head + listHeight) - frame.Size().y;
    if (std::abs(change) > FrameTolerance) frame.SetSizeDelta(frame.SizeDelta + glm::vec2(0.0f, change));
}

void FrameFitsList::OnLateFrame() {
    auto* frame = GetComponent<engine::RectTransform>();
    const engine::RectTransform* list = List.Get();
    const engine::RectTransform* content = Content.Get();
    if (!frame || !list || !content) return;
    // Must run before the first fit, which changes the very height that is remembered here as the
    // upper limit.
    if (tallest <= 0) {
        tallest = frame->Size().y;
        madeY = frame->AnchoredPosition.y;
    }
    const engine::Canvas* canvas = frame->GetCanvas();
    framesShown = canvas && canvas->Enabled() ? std::min(framesShown + 1, SettleFrames) : 0;
    const float before = frame->Size().y;
    FitFrameToList(*frame, *list, engine::LayoutPass::Preferred(content->GetObject(), 1), tallest);
    const float height = frame->Size().y;
    // The anchored position places the frame's pivot, which a change of height leaves where it is.
    const float below = frame->Pivot.y;
    float y = madeY;
    if (framesShown >= SettleFrames) {
        // Half-way pivot, made at y 0 and 800 tall: shrinking to 600 moves y to 100, so the top
        // stays at 400. The lower limit is then -100, which keeps the bottom at or above -400.
        const float lowest = madeY - below * (tallest - height);
        y = std::max(frame->AnchoredPosition.y + (1.0f - below) * (before - height), lowest);
    }
    if (y != frame->AnchoredPosition.y) frame->SetAnchoredPosition({frame->AnchoredPosition.x, y});
}

void ScaleWithWidth::OnLateFrame() {
    const auto* rect = GetComponent<engine::RectTransform>();
    const engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent || DesignWidth <= 0) return;
    // `std::clamp` needs its upper bound no smaller than its lower, hence the inner `max` for a
    // `MaxScale` below 1. A parent of 900 over a design of 750 gives 1.2, cut to 1.1 if that is
    // `MaxScale`.
    const float scale = std::clamp(parent->Size().x / DesignWidth, 1.0f, std::max(1.0f, MaxScale));
    engine::Object& object = GetObject();
    if (object.LocalScale().x != scale) object.SetLocalScale({scale, scale, object.LocalScale().z});
}

void PointScreenSizeCanvasScaler::OnFrame() {
    const glm::vec2 points = glm::vec2(CloudKit::pointScreenWidth, CloudKit::pointScreenHeight);
    if (points.x <= 0 || points.y <= 0) return;
    if (auto* scaler = GetComponent<engine::CanvasScaler>()) scaler->ReferenceResolution = points;
    // Ends the polling, even where the object has no canvas scaler.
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
