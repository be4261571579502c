#pragma once

#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
}

/// Bobs a badge up and down along the animation settings' badge curve, so that a waiting reward catches the eye.
class BadgeMovement : public engine::Component {
public:
    void OnCreate() override;
    void OnFrame() override;

private:
    glm::vec2 StartPosition{0.0f};
    engine::Ref<engine::RectTransform> rect;
    float l = 1.0f;
};
