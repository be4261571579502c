#include "render/decor/SamePositionAsCamera.h"

#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"

COMPONENT(SamePositionAsCamera, FIELDS(CameraTag));

engine::Camera* SamePositionAsCamera::FindCamera() const {
    for (engine::Camera* camera : engine::Camera::AllCameras())
        if (camera->GetObject().Tag == CameraTag) return camera;
    return nullptr;
}

void SamePositionAsCamera::OnFrame() {
    // A lighting switch parks the camera found first and brings its own: look again whenever it is gone or off.
    if (!cam || !cam->IsActiveAndEnabled()) cam = engine::Ref<engine::Camera>(FindCamera());
    if (cam) GetObject().SetWorldPosition(cam->GetObject().WorldPosition());
}
