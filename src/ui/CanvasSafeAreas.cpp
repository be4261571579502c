/*
 * Insets a rectangle by the screen's unsafe bands, turned from screen units into canvas units.
 * While the canvas is missing, disabled or without height, `Apply` returns without marking itself
 * done, so a later call can still do the work.
 */
#include "ui/CanvasSafeAreas.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

COMPONENT(CanvasSafeAreas, FIELDS(TopBorderOffset, BottomBorderOffset));

void CanvasSafeAreas::Apply() {
    if (applied) return;
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    if (!canvas || !canvas->Enabled()) return;
    engine::RectTransform* canvasRect = canvas->GetObject().GetComponent<engine::RectTransform>();
    if (!canvasRect || canvasRect->Size().y <= 0) return;
    // Set only past the checks, because the insets below are added to the current offsets and a
    // second run would shrink the rectangle again.
    applied = true;
    const engine::Input& input = engine::Input::Of(engine::World::Current());
    const glm::vec4 safe = input.SafeArea();
    const float scale = canvas->RootCanvas()->ScaleFactor();
    const float bottomBand = safe.y / scale;
    // What is left above the safe area: with a screen 2400 high, `safe.y` 60, `safe.w` 2240 and a
    // scale of 2, the band is 100 / 2 = 50 canvas units.
    const float topBand = (input.ScreenSize().y - safe.y - safe.w) / scale;
    rect->SetOffsetMin(rect->OffsetMin() + glm::vec2(0.0f, bottomBand + BottomBorderOffset));
    rect->SetOffsetMax(rect->OffsetMax() - glm::vec2(0.0f, topBand + TopBorderOffset));
}

bool CanvasSafeAreas::HasSafeAreas() {
    engine::World* world = engine::World::TryCurrent();
    if (!world) return false;
    const engine::Input& input = engine::Input::Of(*world);
    const glm::vec4 safe = input.SafeArea();
    return safe.y >= 1 && input.ScreenSize().y - safe.w >= 1;
}
