/*
 * Copies the values of the spot light on the same object into one of two numbered sets of shader
 * globals on every late frame. The first frame finds that light and switches it off, so from then
 * on it serves here as a store of values to read. The night flag of `SkyboxSetter` picks the
 * intensity that is written and, when it changes, shows or hides the children. Deactivation and
 * removal blacken the slot's colour.
 */
#include "render/light/SpotLightHelper.h"

#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/components/Light.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/TypeInfo.h"
#include "render/RenderGlobals.h"
#include "render/SkyboxSetter.h"

#include <fmt/format.h>

#include <cmath>

COMPONENT(SpotLightHelper, FIELDS(PlayersLight));

namespace {

constexpr const char* CarViewType = "CarView3D";
const engine::Color Black{0.0f, 0.0f, 0.0f, 1.0f};

// Slot 1 with "Color" gives "_SpotLight1Color".
std::string SlotName(const char* property, int slot) {
    return fmt::format("_SpotLight{}{}", property, slot);
}

// The search starts at the parent, so a car view component on the object itself does not count.
// Types are compared by registered name.
bool UnderCarView(const engine::Object& object) {
    for (const engine::Object* parent = object.Parent(); parent; parent = parent->Parent())
        for (engine::Component* component : parent->Components())
            if (component->Type().Name == CarViewType) return true;
    return false;
}

} // namespace

void SpotLightHelper::OnFirstFrame() {
    engine::Light* light = GetComponent<engine::Light>();
    spotLight = engine::Ref<engine::Light>(light);
    if (light) light->SetEnabled(false);
    // Looked up once: moving the object to another parent later does not change the answer.
    ForCarView3D = UnderCarView(GetObject());
}

void SpotLightHelper::OnLateFrame() {
    if (spotLight) WriteSlot();
    const bool night = SkyboxSetter::IsEnvironmentNight;
    // The start value -1 equals neither 0 nor 1, so the first late frame sets the children
    // whatever the time of day; after that only a change of the flag does.
    if (int(night) != lastWasNight) {
        lastWasNight = int(night);
        ShowChildren(night);
    }
}

void SpotLightHelper::WriteSlot() const {
    engine::ShaderGlobals* globals = render::Globals();
    if (!globals) return;
    const engine::Light& light = *spotLight;
    const int slot = PlayersLight ? 1 : 2;
    // An angle of 64 gives 8, so the config vector starts with 8 and ends with 0.125.
    const float rootAngle = std::sqrt(light.SpotAngle);
    const float intensity = SkyboxSetter::IsEnvironmentNight ? light.Intensity : DaylightIntensity;
    // Slot 1 carries the range, slot 2 its reciprocal; the lit shader reads each its own way.
    const float range = slot == 1 ? light.Range : 1.0f / light.Range;
    const engine::Object& object = GetObject();
    globals->SetColor(SlotName("Color", slot), light.Color);
    globals->SetVector(SlotName("Position", slot), glm::vec4(object.WorldPosition(), 0.0f));
    globals->SetVector(SlotName("Direction", slot), glm::vec4(object.Forward(), 0.0f));
    globals->SetVector(SlotName("Config", slot), glm::vec4(rootAngle, intensity, range, 1.0f / rootAngle));
    globals->SetMatrix(SlotName("Matrix", slot), object.WorldToLocal());
}

void SpotLightHelper::ShowChildren(bool night) {
    for (engine::Object* child : GetObject().Children())
        child->SetActive(night && !ForCarView3D);
}

void SpotLightHelper::Reset() {
    // Only the colour is cleared; position, direction, config and matrix keep their last values.
    if (engine::ShaderGlobals* globals = render::Globals())
        globals->SetColor(SlotName("Color", PlayersLight ? 1 : 2), Black);
}

void SpotLightHelper::ResetAll() {
    engine::ShaderGlobals* globals = render::Globals();
    if (!globals) return;
    globals->SetColor(SlotName("Color", 1), Black);
    globals->SetColor(SlotName("Color", 2), Black);
}

void SpotLightHelper::OnDeactivate() {
    Reset();
}

void SpotLightHelper::OnRemoved() {
    Reset();
}
