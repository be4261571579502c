#include "render/CameraEffects.h"

#include "core/Game.h"
#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"

COMPONENT(CameraEffects, BASE(ui::MPBehaviour<>));

void CameraEffects::OnFirstFrame() {
    if (engine::Camera* main = Game::MainCamera()) Apply(*main);
}

void CameraEffects::Apply(engine::Camera& target) {
    camera = engine::Ref<engine::Camera>(&target);
    fieldOfView = target.FieldOfView;
    nearClip = target.NearClip;
    farClip = target.FarClip;
    Applied = true;
}

void CameraEffects::RecoverCameraSecondaries() {
    engine::Camera* target = camera.Get();
    if (!target) return;
    target->FieldOfView = fieldOfView;
    target->NearClip = nearClip;
    target->FarClip = farClip;
}

void CameraEffects::Flash() {
    if (Applied) ++Flashes;
}
