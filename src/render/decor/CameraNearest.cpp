#include "render/decor/CameraNearest.h"

#include "core/Game.h"
#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"

COMPONENT(CameraNearest, FIELDS(positions));

void CameraNearest::OnCreate() {
    const engine::Object& object = GetObject();
    pos = {object.WorldPosition()};
    for (const engine::Ref<engine::Object>& placement : positions)
        pos.push_back(placement ? placement->WorldPosition() : object.WorldPosition());
    originalRotation = object.WorldRotation();
    originalScale = object.LocalScale();
    currentPos = 0;
}

void CameraNearest::OnFrame() {
    engine::Camera* camera = Game::MainCamera();
    if (pos.size() != positions.size() + 1 || !camera) return;
    const engine::Ray sight = camera->ViewportPointToRay({0.5f, 0.5f});
    int nearest = 0;
    float nearestDistance = 0.0f;
    for (int index = 0; index < int(pos.size()); ++index) {
        const float distance = glm::length(glm::cross(sight.Direction, pos[size_t(index)] - sight.Origin));
        // A later placement must be strictly nearer to win.
        if (index == 0 || distance < nearestDistance) {
            nearest = index;
            nearestDistance = distance;
        }
    }
    if (nearest != currentPos) MoveTo(nearest);
}

void CameraNearest::MoveTo(int placement) {
    engine::Object& object = GetObject();
    if (placement == 0) {
        object.SetWorldPosition(pos[0]);
        object.SetWorldRotation(originalRotation);
        object.SetLocalScale(originalScale);
    } else if (const engine::Object* target = positions[size_t(placement - 1)].Get()) {
        object.SetWorldPosition(target->WorldPosition());
        object.SetWorldRotation(target->WorldRotation());
        object.SetLocalScale(target->LocalScale());
    }
    currentPos = placement;
}
