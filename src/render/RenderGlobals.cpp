/*
 * Looks the globals up on each call through the current RenderWorld, keeping no pointer.
 */
#include "render/RenderGlobals.h"

#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/components/RenderWorld.h"

engine::ShaderGlobals* render::Globals() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    return renderer ? &renderer->GetGraphics().Globals() : nullptr;
}
