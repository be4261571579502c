#pragma once

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>

namespace engine {
class Camera;
class RectTransform;
class RenderTarget;
} // namespace engine

/// Puts a 3D object between interface layers: the camera on this object draws into a picture the size of an
/// interface element (half as sharp again, except on low-end phones and iPads), and the raw image on that element
/// shows it. All sandwiches share one picture, made again whenever the size changes.
class SandwichObject : public engine::Component {
public:
    /// The name interface raw images use for the picture.
    static constexpr const char* InterfaceName = "SandwichObject";

    engine::Ref<engine::RectTransform> UIPosition; ///< The element whose area the object fills.
    engine::Ref<engine::Camera> SelfCamera;        ///< The camera on this object.

    /// The shared picture; none until a sandwich had a size.
    static std::shared_ptr<engine::RenderTarget> rt;

    /// The shared picture for a size in pixels (taken to the nearest whole pixel, halves to even), made anew when
    /// the size changed; none for a size of zero or less.
    static std::shared_ptr<engine::RenderTarget> PrepareTexture(engine::Vec2 size);
    /// The picture `SelfCamera` draws into; none without a camera.
    std::shared_ptr<engine::RenderTarget> GetTexture() const;

    void OnCreate() override;
    void OnLateFrame() override;
};
