/*
 * Acts once, at creation, and only on low-end devices; graphics that use the default material stay
 * on.
 */
#include "render/targets/DisablePostEffectsOnLowEnd.h"

#include "core/Game.h"
#include "engine/canvas/Graphic.h"
#include "engine/reflect/Reflect.h"

COMPONENT(DisablePostEffectsOnLowEnd);

void DisablePostEffectsOnLowEnd::OnCreate() {
    if (!Game::IsLowEnd()) return;
    for (engine::Graphic* effect : GetObject().GetComponents<engine::Graphic>())
        if (!effect->IsDefaultMaterial()) effect->SetEnabled(false);
}
