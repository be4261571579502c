/*
 * On creation, makes a render target, hands it to the listed cameras and offers its colour texture
 * to the interface under a fixed name. The target is static, so other components can find it
 * without knowing this one.
 */
#include "render/targets/MainRenderTexture.h"

#include "engine/base/Log.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"

COMPONENT(MainRenderTexture, FIELDS(width, cameras));

std::shared_ptr<engine::RenderTarget> MainRenderTexture::Texture;

void MainRenderTexture::OnCreate() {
    SetRenderTextureResolution();
}

void MainRenderTexture::SetRenderTextureResolution() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!renderer) return;
    const engine::Vec2i screen = renderer->ScreenSize();
    // Keeps the division below from a zero width; the previous picture stays in place.
    if (screen.x <= 0 || screen.y <= 0 || width <= 0) return;
    // Multiplying first matters in whole numbers: 1024 wide on a screen of 2400 by 1080 gives 460,
    // rounded down.
    const int height = width * screen.y / screen.x;
    // Each scene load makes its own; the last scene's picture goes at once instead of lingering until the run ends.
    Texture.reset();
    Texture = std::make_shared<engine::RenderTarget>(width, height, engine::RenderTargetOptions{});
    for (const engine::Ref<engine::Camera>& camera : cameras)
        if (camera) camera->TargetTexture = Texture;
    renderer->ProvideInterfaceTexture(InterfaceName, Texture->ColorTexture());
    engine::Log::Info("render", "Setting render texture resolution: ({},{})", width, height);
}
