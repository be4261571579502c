/*
 * Maps an item's height on the screen to an angle each frame, then derives its sideways position,
 * depth and size from that angle's sine and cosine. The references are looked up again at each
 * activation.
 */
#include "ui/widgets/ScreenSpaceListOffsetEffect.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/input/Input.h"
#include "engine/math/Scalar.h"
#include "engine/reflect/Reflect.h"

#include <cmath>

COMPONENT(ScreenSpaceListOffsetEffect,
          FIELDS(staticOffset, offset, angleOffset, curveScale, rightAligned, zModifier, scale));

void ScreenSpaceListOffsetEffect::OnActivate() {
    rect = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    scroll = engine::Ref<engine::ScrollArea>(GetObject().GetComponentInParent<engine::ScrollArea>());
    canvas = engine::Ref<engine::Canvas>(GetObject().GetComponentInParent<engine::Canvas>());
}

void ScreenSpaceListOffsetEffect::OnFrame() {
    if (!scroll || !canvas || !rect) return;
    const float screenHeight = engine::Input::Of(engine::World::Current()).ScreenSize().y;
    if (screenHeight <= 0) return;
    const float y = canvas->WorldToScreen(GetObject().WorldPosition()).y;
    // With `curveScale` 1 and no `angleOffset`, the bottom edge gives 0, the centre half of pi and
    // the top pi, so the sine peaks at the centre.
    const float angle = (curveScale * (y / screenHeight - 0.5f) + 0.5f) * engine::Pi + angleOffset;
    const float sine = std::sin(angle);
    const float cosine = std::cos(angle);
    // For an `offset` of 100 and no `staticOffset`, x runs from 0 at the centre to 100 at the
    // edges when right aligned, otherwise from 100 to 0.
    const float x = rightAligned ? staticOffset + offset - sine * offset : staticOffset + sine * offset;
    rect->SetAnchoredPosition({x, rect->AnchoredPosition.y});
    glm::vec3 position = GetObject().LocalPosition();
    position.z = zModifier * (offset - sine * offset);
    GetObject().SetLocalPosition(position);
    GetObject().SetLocalScale(glm::vec3(1.0f - scale * std::abs(cosine)));
}
