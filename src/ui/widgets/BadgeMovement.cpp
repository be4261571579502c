/*
 * Sets the badge each frame to its starting anchored position plus a vertical offset read from the
 * shared curve, so offsets do not accumulate.
 */
#include "ui/widgets/BadgeMovement.h"

#include "engine/canvas/RectTransform.h"
#include "engine/math/Curve.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "ui/WidgetLinks.h"

#include <cmath>

COMPONENT(BadgeMovement);

void BadgeMovement::OnCreate() {
    rect = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    if (rect) StartPosition = rect->AnchoredPosition;
    if (const engine::Curve* curve = ui::widgetlinks::GetBadgeCurve()) l = curve->Length();
}

void BadgeMovement::OnFrame() {
    const engine::Curve* curve = ui::widgetlinks::GetBadgeCurve();
    if (!rect || !curve || l <= 0) return;
    // Game time wraps at the curve's length: with a length of 2, second 5 reads the curve at 1.
    const float time = std::fmod(engine::Time::GameTime(), l);
    rect->SetAnchoredPosition(StartPosition + glm::vec2(0.0f, curve->Evaluate(time)));
}
