/*
 * Each late frame measures an interface element on the screen, fits the shared picture to it and
 * points this object's camera at that picture, which the element's raw image shows by name. The
 * picture is static, so the size last asked for holds for every sandwich.
 */
#include "render/targets/SandwichObject.h"

#include "core/Game.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"

#include <cmath>

COMPONENT(SandwichObject, FIELDS(OPTIONAL(UIPosition)));

std::shared_ptr<engine::RenderTarget> SandwichObject::rt;

namespace {

/// How much sharper than the element the picture is drawn.
constexpr float Sharpness = 1.5f;

} // namespace

std::shared_ptr<engine::RenderTarget> SandwichObject::PrepareTexture(engine::Vec2 size) {
    const int width = int(std::nearbyint(size.x));
    const int height = int(std::nearbyint(size.y));
    // Sizes are compared in whole pixels, so a shift of a fraction of a pixel that rounds the same
    // doesn't make a new picture.
    if (!rt || rt->Width() != width || rt->Height() != height) {
        // Let go before the size check, so an element without area also drops the shared picture.
        rt.reset();
        if (width <= 0 || height <= 0) return nullptr;
        rt = std::make_shared<engine::RenderTarget>(width, height, engine::RenderTargetOptions{});
    }
    // Offered each time: the picture outlives a world, and the next world's renderer must know it too.
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current())
        renderer->ProvideInterfaceTexture(InterfaceName, rt->ColorTexture());
    return rt;
}

std::shared_ptr<engine::RenderTarget> SandwichObject::GetTexture() const {
    // Also null while the camera has not been given a picture.
    return SelfCamera ? SelfCamera->TargetTexture : nullptr;
}

void SandwichObject::OnCreate() {
    SelfCamera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
}

void SandwichObject::OnLateFrame() {
    engine::RectTransform* element = UIPosition.Get();
    // Without an element or a camera, or a canvas below, the camera keeps its last target and
    // state.
    if (!element || !SelfCamera) return;
    engine::Canvas* canvas = element->GetObject().GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    // Corners run bottom left, top left, top right, bottom right; the canvas knows its screen, overlay or camera.
    const std::array<glm::vec3, 4> corners = element->WorldCorners();
    const glm::vec2 topLeft = canvas->WorldToScreen(corners[1]);
    const glm::vec2 bottomRight = canvas->WorldToScreen(corners[3]);
    // Absolute values make the size independent of which way the screen's axes run or whether the
    // element is mirrored. Corners at (100, 500) and (300, 400) give 200 by 100, drawn at 300 by
    // 150 with the extra sharpness.
    const glm::vec2 pixels(std::abs(bottomRight.x - topLeft.x), std::abs(topLeft.y - bottomRight.y));
    const float factor = Game::IsLowEnd() || Game::IsIpad() ? 1.0f : Sharpness;
    const std::shared_ptr<engine::RenderTarget> target =
        PrepareTexture(engine::Vec2(factor * pixels.x, factor * pixels.y));
    SelfCamera->TargetTexture = target;
    // The camera rests while there is no picture to draw into and comes back on once the element
    // has a size again.
    SelfCamera->SetEnabled(target != nullptr);
    if (!target) return;
    if (auto* image = element->GetObject().GetComponent<engine::RawImage>()) {
        // The image is marked dirty only when its name changes, not every frame.
        if (image->Texture != InterfaceName) {
            image->Texture = InterfaceName;
            image->SetDirty();
        }
    }
}
