// Name reports: a press held still on a reportable name plate for two seconds offers to report the name.
#include "core/Game.h"
#include "engine/canvas/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ui/LHelp.h"
#include "ui/plates/NamePlate.h"

#include <glm/geometric.hpp>

namespace {

/// Game seconds a press must be held.
constexpr float ReportHoldSeconds = 2.0f;
/// Squared pixels the pointer may wander from where it went down.
constexpr float ReportStillnessSquared = 64.0f;

/// The first plate under the pointer that may be reported.
NamePlate* ReportablePlateAt(glm::vec2 screen) {
    const engine::EventSystem* events = engine::EventSystem::Current();
    if (!events) return nullptr;
    for (const engine::UiHit& hit : events->RaycastAll(screen)) {
        if (!hit.Where) continue;
        // A plate's pictures are its children: the hit belongs to the plate above it.
        if (NamePlate* plate = hit.Where->GetComponentInParent<NamePlate>(); plate && plate->Reportable) return plate;
    }
    return nullptr;
}

} // namespace

void Game::OnFrame() {
    engine::World* world = engine::World::TryCurrent();
    if (!world) return;
    const engine::Input& input = engine::Input::Of(*world);
    if (input.PointerDown()) {
        mouseDownStart = engine::Time::GameTime();
        mouseDownStartPos = glm::vec2(LHelp::mousePosition());
        mouseDownProcessed = false;
    }
    if (!LHelp::mouseButtonDown() || mouseDownProcessed) return;
    if (engine::Time::GameTime() - mouseDownStart <= ReportHoldSeconds) return;
    const glm::vec2 position(LHelp::mousePosition());
    const glm::vec2 moved = position - mouseDownStartPos;
    // Away from where it went down the press stays open: coming back still reports.
    if (glm::dot(moved, moved) >= ReportStillnessSquared) return;
    if (NamePlate* plate = ReportablePlateAt(position)) plate->OnReport();
    mouseDownProcessed = true;
}
