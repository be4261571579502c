/*
 * Turns each fan by a random angle on the first frame and by a share of the speed on later ones,
 * both through TurnFan. Empty entries are skipped.
 */
#include "render/scenery/WindMillController.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"

#include <glm/gtc/quaternion.hpp>

COMPONENT(WindMillController, FIELDS(Fans, RotationSpeed));

void WindMillController::OnFirstFrame() {
    for (const engine::Ref<engine::Object>& fan : Fans)
        if (fan) TurnFan(*fan, Game::RandomRange(0.0f, 360.0f));
}

void WindMillController::OnFrame() {
    if (Game::IsLowEnd()) return;
    const float degrees = RotationSpeed * engine::Time::DeltaTime();
    for (const engine::Ref<engine::Object>& fan : Fans)
        if (fan) TurnFan(*fan, degrees);
}

void WindMillController::TurnFan(engine::Object& fan, float degrees) const {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    // Multiplying on the right turns the fan about its own axis, however it is tilted.
    fan.SetLocalRotation(fan.LocalRotation() * turn);
}
