/*
 * On activation, collects the movers below this object and switches them off; each frame then
 * switches them by their distance from the main camera. Without a camera or a renderer they stay
 * as they are.
 */
#include "render/scenery/ShadowDistanceEnabler.h"

#include "core/Game.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "render/scenery/LoopMovement.h"

#include <glm/gtx/norm.hpp>

COMPONENT(ShadowDistanceEnabler, FIELDS(ShadowDistanceOffset));

void ShadowDistanceEnabler::OnActivate() {
    // Activation can happen more than once, so the list is rebuilt rather than added to.
    movs.clear();
    for (LoopMovement* mover : GetObject().GetComponentsInChildren<LoopMovement>(true)) {
        movs.emplace_back(mover);
        mover->GetObject().SetActive(false);
    }
}

void ShadowDistanceEnabler::OnFrame() {
    engine::Camera* camera = Game::MainCamera();
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!camera || !renderer) return;
    const float reach = renderer->Settings.ShadowDistance;
    // The two distances are added as squares: 40 and 30 metres reach 50. The test below compares
    // squares too, which saves a root.
    const float limit = reach * reach + ShadowDistanceOffset * ShadowDistanceOffset;
    const glm::vec3 eye = camera->GetObject().WorldPosition();
    for (const engine::Ref<LoopMovement>& mover : movs) {
        if (!mover) continue;
        engine::Object& object = mover->GetObject();
        const bool near = glm::distance2(eye, object.WorldPosition()) < limit;
        if (object.ActiveSelf() != near) object.SetActive(near);
    }
}
