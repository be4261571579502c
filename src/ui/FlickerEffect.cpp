/*
 * Lights a graphic by putting a copy of its material, with the flicker keyword on, in place of the
 * one it draws with, and puts the former state back afterwards. FlickerOn and FlickerOff make the
 * swap; a flash is a routine that calls the first, lowers the amount frame by frame and ends with
 * the second. OriginalMaterial and originalWasOwn hold what to restore, while TempMaterial
 * outlives the flash so that its copy can serve again.
 */
#include "ui/FlickerEffect.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"

#include <algorithm>
#include <cmath>

COMPONENT(FlickerEffect);

engine::Graphic* FlickerEffect::GetGraphic() const {
    return GetComponent<engine::Graphic>();
}

std::shared_ptr<engine::Material> FlickerEffect::CurrentMaterial() const {
    engine::Graphic* graphic = GetGraphic();
    if (!graphic) return nullptr;
    if (graphic->MaterialObject()) return graphic->MaterialObject();
    if (!graphic->Material.empty()) {
        engine::Assets* assets = engine::Assets::OfCurrentWorld();
        return assets ? assets->Load<engine::Material>(graphic->Material) : nullptr;
    }
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    return renderer ? renderer->GetGraphics().DefaultUiMaterial() : nullptr;
}

void FlickerEffect::FlickerOn(float amount) {
    engine::Graphic* graphic = GetGraphic();
    flickering = true;
    if (!graphic) return;
    std::shared_ptr<engine::Material> current = CurrentMaterial();
    if (!current) return;
    // Captured only while nothing is held: a second FlickerOn finds the copy on the graphic, and
    // taking that for the original would make FlickerOff restore the lit material.
    if (!OriginalMaterial) {
        OriginalMaterial = current;
        originalWasOwn = graphic->MaterialObject() != nullptr;
    }
    // While the light is on the graphic draws with the copy; its source is what it had before.
    if (current == TempMaterial.second) current = TempMaterial.first;
    if (TempMaterial.first != current) TempMaterial = {current, current->Copy()};
    // Keyword and values go onto the copy, not the source, which other graphics may draw with too.
    engine::Material& lit = *TempMaterial.second;
    lit.EnableKeyword("FLICKER");
    lit.SetFloat("_FlickerAmount", amount);
    lit.SetColor("_FlickerColor", Game::settings().FlickerColor);
    graphic->SetMaterialObject(TempMaterial.second);
    graphic->SetDirty();
}

void FlickerEffect::FlickerOff() {
    engine::Graphic* graphic = GetGraphic();
    if (graphic) {
        if (std::shared_ptr<engine::Material> current = graphic->MaterialObject())
            current->SetFloat("_FlickerAmount", 0.0f);
        // A graphic drawn by its material's name goes back to having no material object of its own.
        if (OriginalMaterial) graphic->SetMaterialObject(originalWasOwn ? OriginalMaterial : nullptr);
        graphic->SetDirty();
    }
    // With the original cleared, the next FlickerOn captures afresh, in case the graphic has been
    // given another material meanwhile.
    OriginalMaterial = nullptr;
    flickering = false;
}

void FlickerEffect::Flicker() {
    if (!GetObject().ActiveInHierarchy()) return;
    StartRoutine(FlickerCo(engine::Ref<FlickerEffect>(this), FlashSeconds, FlashOffsetSeconds));
}

void FlickerEffect::FlickerHierarchy(engine::Object& root) {
    for (FlickerEffect* effect : root.GetComponentsInChildren<FlickerEffect>())
        if (effect->IsActiveAndEnabled()) effect->Flicker();
}

// Static and holding a Ref because the component can be removed while the routine waits; the Ref
// is asked again after every wait of the fade.
engine::Routine FlickerEffect::FlickerCo(engine::Ref<FlickerEffect> effect, float length, float offset) {
    if (!effect || effect->flickering) co_return;
    engine::Graphic* graphic = effect->GetGraphic();
    if (!graphic) co_return;
    // Only plain graphics flash: a special material has its own look.
    if (!graphic->IsDefaultMaterial()) co_return;
    effect->FlickerOn(1.0f);
    float start = engine::Time::GameTime();
    while (engine::Time::GameTime() - start < offset)
        co_await engine::NextFrame();
    start = engine::Time::GameTime();
    while (FlickerEffect* alive = effect.Get()) {
        const float elapsed = engine::Time::GameTime() - start;
        // Tested before the division below, so a length of 0 ends the flash without dividing by
        // it.
        if (elapsed >= length) break;
        // The square root makes the light drop fast and then trail off: with a length of 0.5, the
        // amount is 1 - sqrt(0.25) = 0.5 after 0.125 seconds and 0.2 after 0.32.
        if (engine::Graphic* drawn = alive->GetGraphic(); drawn && drawn->MaterialObject())
            drawn->MaterialObject()->SetFloat("_FlickerAmount",
                                              std::clamp(1.0f - std::sqrt(elapsed / length), 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    if (FlickerEffect* alive = effect.Get()) alive->FlickerOff();
}

// Restores as FlickerOff does, but leaves the copy's amount alone, since the next FlickerOn
// overwrites it.
void FlickerEffect::OnDeactivate() {
    if (OriginalMaterial) {
        if (engine::Graphic* graphic = GetGraphic()) {
            graphic->SetMaterialObject(originalWasOwn ? OriginalMaterial : nullptr);
            graphic->SetDirty();
        }
    }
    OriginalMaterial = nullptr;
    flickering = false;
}
