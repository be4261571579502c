/*
 * Turns a scene camera's fields and its object's pose into the plain description that the renderer
 * and the lens maths work from. The projection, point, ray and box queries refill that description
 * first and pass it the current target size, so they pick up field changes without being told.
 * Activation registers the camera with the current RenderWorld and deactivation removes it;
 * AllCameras and Main read the list kept there. With no current RenderWorld, registration and
 * drawing are skipped and the lookups return fallbacks.
 */
#include "engine/graphics/components/Camera.h"

#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/graphics/components/ShadowVolume.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <boost/describe/enum.hpp>

namespace engine {

BOOST_DESCRIBE_ENUM(CameraClear, Sky, SolidColor, DepthOnly, Nothing)

COMPONENT(Camera, FIELDS(FieldOfView, NearClip, FarClip, Orthographic, OrthographicSize, Viewport, ClearFlags,
                         Background, CullingMask, Depth));

std::vector<Camera*> Camera::AllCameras() {
    RenderWorld* renderer = RenderWorld::Current();
    return renderer ? renderer->Cameras() : std::vector<Camera*>{};
}

// Follows the order of the renderer's list, so among several tagged cameras the earliest there
// wins.
Camera* Camera::Main() {
    for (Camera* camera : AllCameras()) {
        if (camera->GetObject().Tag == MainTag) return camera;
    }
    return nullptr;
}

// Refills one mutable member and returns a reference to it: the next call overwrites what an
// earlier reference shows, so copy the result to keep a snapshot.
const RenderCamera& Camera::Description() const {
    const Object& object = GetObject();
    description.Name = object.Name;
    description.Enabled = IsActiveAndEnabled();
    description.Position = object.WorldPosition();
    description.Rotation = object.WorldRotation();
    description.FieldOfView = FieldOfView;
    description.NearClip = NearClip;
    description.FarClip = FarClip;
    description.Orthographic = Orthographic;
    description.OrthographicSize = OrthographicSize;
    // z and w are the width and height: (0.5, 0, 0.5, 1) is the right half of the target.
    description.Viewport = Rect(Viewport.x, Viewport.y, Viewport.z, Viewport.w);
    description.Clear = ClearFlags;
    description.Background = Background;
    description.CullingMask = CullingMask;
    description.Target = TargetTexture;
    description.Depth = Depth;
    description.ProjectionOverride = projectionOverride;
    const ShadowVolume* volume = GetComponent<ShadowVolume>();
    // Written on both paths, so a fit from an earlier call does not linger once the ShadowVolume
    // is gone.
    description.Shadow = volume ? std::optional<ShadowFit>(volume->Fit()) : std::nullopt;
    return description;
}

// The texture goes before the screen; with neither, 1 by 1 still gives the projection a defined
// aspect ratio.
Vec2i Camera::TargetSize() const {
    if (TargetTexture) return TargetTexture->Size();
    RenderWorld* renderer = RenderWorld::Current();
    return renderer ? renderer->ScreenSize() : Vec2i(1, 1);
}

Mat4 Camera::ProjectionMatrix() const {
    return Description().ProjectionMatrix(TargetSize());
}

Mat4 Camera::StandardProjection() const {
    return Description().StandardProjection(TargetSize());
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    return Description().WorldToViewportPoint(world, TargetSize());
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    return Description().ViewportToWorldPoint(viewport, TargetSize());
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    return Description().ViewportPointToRay(viewport, TargetSize());
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return Description().WorldToScreenPoint(world, TargetSize());
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    return Description().ScreenPointToRay(pixel, TargetSize());
}

bool Camera::SeesBox(const Bounds& box) const {
    return Description().SeesBox(box, TargetSize());
}

void Camera::Render() {
    if (RenderWorld* renderer = RenderWorld::Current()) renderer->DrawCamera(*this);
}

void Camera::OnActivate() {
    if (RenderWorld* renderer = RenderWorld::Current()) renderer->Register(*this);
}

void Camera::OnDeactivate() {
    if (RenderWorld* renderer = RenderWorld::Current()) renderer->Unregister(*this);
}

} // namespace engine
