/*
 * Tests bounding spheres against a camera's frustum on each Update and compares the results with
 * the last pass, so a handler hears of the changes and IsVisible can answer between passes.
 */
#include "engine/graphics/VisibilityGroup.h"

namespace engine {

void VisibilityGroup::SetSpheres(std::vector<BoundingSphere> newSpheres) {
    spheres = std::move(newSpheres);
    // Indices that remain keep their flag, so a new sphere is compared with its predecessor at
    // that index.
    visible.resize(spheres.size(), false);
    count = int(spheres.size());
}

void VisibilityGroup::SetSphereCount(int newCount) {
    count = std::clamp(newCount, 0, int(spheres.size()));
}

void VisibilityGroup::SetCamera(const RenderCamera* newCamera) {
    if (newCamera != camera) cameraChanged = true;
    camera = newCamera;
}

void VisibilityGroup::Update(Vec2i screenSize) {
    // Leaving before cameraChanged is cleared keeps the announcement pending until a pass has a
    // camera.
    if (!camera) return;
    visible.resize(spheres.size(), false);
    const Frustum frustum = camera->ViewFrustum(screenSize);
    const bool announceAll = cameraChanged;
    cameraChanged = false;
    // Notices go out after the pass, so a handler that edits the spheres cannot disturb it.
    std::vector<VisibilityEvent> events;
    for (int i = 0; i < count; ++i) {
        const bool now = frustum.Intersects(spheres[size_t(i)]);
        const bool before = visible[size_t(i)];
        visible[size_t(i)] = now;
        // After a camera change, a sphere in view both before and now gives {i, true, true}.
        if (now != before || (announceAll && now)) events.push_back({i, now, before});
    }
    if (!OnStateChanged) return;
    for (const VisibilityEvent& event : events)
        OnStateChanged(event);
}

bool VisibilityGroup::IsVisible(int index) const {
    return index >= 0 && index < int(visible.size()) && visible[size_t(index)];
}

} // namespace engine
