#pragma once

#include "engine/graphics/RenderCamera.h"

#include <functional>
#include <vector>

namespace engine {

/// A visibility change of one sphere.
struct VisibilityEvent {
    int Index = 0;
    bool IsVisible = false;
    bool WasVisible = false;
};

/// Bounding spheres tested against one camera's view, with a notice whenever one comes into or goes out of
/// view: collectibles along a track switch their objects on and off by it. Spheres start invisible, so those in
/// view get a "became visible" notice on the first test. After the camera changes, every sphere in view is
/// announced again and those that left the view become invisible.
class VisibilityGroup {
public:
    std::function<void(const VisibilityEvent&)> OnStateChanged;

    /// The spheres, by index; a shorter count (SetSphereCount) tests only the first ones.
    void SetSpheres(std::vector<BoundingSphere> spheres);
    std::vector<BoundingSphere>& EditSpheres() { return spheres; }
    /// Spheres at and past count are not tested (and do not change state).
    void SetSphereCount(int count);
    /// The camera to test against; null stops testing. Not owned: it must outlive its use here.
    void SetCamera(const RenderCamera* camera);
    const RenderCamera* Camera() const { return camera; }

    /// Tests every counted sphere and sends the changes in index order.
    void Update(Vec2i screenSize);
    bool IsVisible(int index) const;

private:
    std::vector<BoundingSphere> spheres;
    std::vector<bool> visible;
    int count = 0;
    const RenderCamera* camera = nullptr;
    bool cameraChanged = false;
};

} // namespace engine
