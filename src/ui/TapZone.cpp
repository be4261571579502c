/*
 * Lays an undrawn touch graphic over its parent, behind its siblings, and enlarges it while
 * pressed.
 */
#include "ui/TapZone.h"

#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

COMPONENT(TapZone, BASE(engine::Graphic));

void TapZone::SetUpRectTransform() {
    engine::RectTransform* rect = GetRectTransform();
    if (!rect) rect = GetObject().AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    GetObject().SetAsFirstSibling();
}

void TapZone::SetPressed(bool pressed, float scaleRatio) {
    // A ratio of 0.8 gives 1.25; zero or a negative ratio gives 1.
    GetObject().SetLocalScale(pressed && scaleRatio > 0 ? glm::vec3(1.0f / scaleRatio) : glm::vec3(1.0f));
}
