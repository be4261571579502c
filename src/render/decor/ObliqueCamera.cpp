#include "render/decor/ObliqueCamera.h"

#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"

COMPONENT(ObliqueCamera, FIELDS(Vertical, Horizontal));

void ObliqueCamera::OnCreate() {
    cam = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
}

void ObliqueCamera::OnFrame() {
    if (!cam) return;
    cam->ResetProjectionMatrix();
    glm::mat4 projection = cam->StandardProjection();
    // Row r, column c is projection[c][r].
    projection[2][0] = Horizontal;
    projection[2][1] = Vertical;
    cam->SetProjectionMatrix(projection);
}
