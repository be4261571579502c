/*
 * Waits in a routine until the shared picture exists, then points the image at it by name and
 * switches it on.
 */
#include "render/targets/AssignRenderTexture.h"

#include "engine/canvas/Image.h"
#include "engine/reflect/Reflect.h"
#include "render/targets/MainRenderTexture.h"

COMPONENT(AssignRenderTexture, FIELDS(image));

void AssignRenderTexture::OnFirstFrame() {
    StartRoutine(ShowWhenReady());
}

engine::Routine AssignRenderTexture::ShowWhenReady() {
    while (!MainRenderTexture::Texture)
        co_await engine::NextFrame{};
    // Checked after the wait, because the image may have gone in the meantime.
    if (!image) co_return;
    image->Texture = MainRenderTexture::InterfaceName;
    image->SetEnabled(true);
    image->SetDirty();
}
