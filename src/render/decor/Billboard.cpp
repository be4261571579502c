#include "render/decor/Billboard.h"

#include "core/Game.h"
#include "engine/graphics/components/Camera.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/Reflect.h"

#include <boost/describe/enum.hpp>
#include <glm/gtc/quaternion.hpp>

BOOST_DESCRIBE_ENUM(Billboard::BillboardMode, CameraUp, WorldUp)

COMPONENT(Billboard, FIELDS(mode));

void Billboard::OnLateFrame() {
    engine::Camera* camera = Game::MainCamera();
    if (!camera) return;
    engine::Object& object = GetObject();
    const glm::vec3 toCamera = camera->GetObject().WorldPosition() - object.WorldPosition();
    if (glm::length(toCamera) <= 0.0f) return;
    const glm::vec3 up = mode == BillboardMode::WorldUp ? glm::vec3(0.0f, 1.0f, 0.0f) : camera->GetObject().Up();
    // Looking at the camera, then half a turn about its own up: the object's front (its -z face) shows.
    const glm::quat facing = engine::LookRotation(toCamera, up);
    object.SetWorldRotation(facing * glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
}
