/*
 * Applies one lighting alternative while its object is active. Activation sends sky, fog, sun,
 * shader values and material swaps out, and two frames later tells the day and night objects
 * whether to show; OnFrame then keeps the wind's phase running. Deactivation takes back the
 * material swaps and the night flag, while sky and fog stay until something else sets them. Sample
 * works the other way and reads the renderer's sky and fog into the fields. The camera's place is
 * noted at creation so that ResetCamera can return it there.
 */
#include "render/SkyboxSetter.h"

#include "core/LoadingUI.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/SceneTraits.h"
#include "engine/scene/Time.h"
#include "raceui/RaceRecordingUI.h"
#include "render/DayNightOnlyObject.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

COMPONENT(SkyboxSetter, FIELDS(OPTIONAL(MainCamera), OPTIONAL(skybox), fog, fogColor, fogStartDistance, fogEndDistance,
                               heightFogStrenght, heightFogOffset, heightFogSlope, heightFogMaskModifier, IsNight,
                               MaterialSwitchers, WindDirection, WindSettings));

bool SkyboxSetter::IsEnvironmentNight = false;

namespace {

/// The replay viewer's clean-picture mode paints the sky this colour, (97, 187, 221) / 256.
constexpr engine::Color ReplaySkyColour{0.37890625f, 0.73046875f, 0.86328125f, 1.0f};
constexpr int ReplayCleanMode = 4;
constexpr int DayNightDelayFrames = 2;

engine::ShaderGlobals* Globals() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    return renderer ? &renderer->GetGraphics().Globals() : nullptr;
}

} // namespace

glm::vec3 SkyboxSetter::BaseCameraRotation() const {
    return glm::degrees(glm::eulerAngles(cameraRotation));
}

void SkyboxSetter::PrepareCamera() {
    engine::Camera* camera = MainCamera.Get();
    // A parent already noted means the place is captured; a second call must not replace it with a
    // pose changed since.
    if (!camera || cameraParent) return;
    engine::Object& object = camera->GetObject();
    cameraParent = engine::Ref<engine::Object>(object.Parent());
    cameraPosition = object.LocalPosition();
    cameraRotation = object.LocalRotation();
}

void SkyboxSetter::ResetCamera() {
    engine::Camera* camera = MainCamera.Get();
    engine::Object* parent = cameraParent.Get();
    if (!camera || !parent) return;
    engine::Object& object = camera->GetObject();
    // The parent goes first, because the local position and rotation below are relative to it.
    object.SetParent(parent, false);
    object.SetLocalPosition(cameraPosition);
    object.SetLocalRotation(cameraRotation);
}

void SkyboxSetter::Apply() {
    if (LoadingUI::Mode == LoadingUI::GameMode::RACEREPLAY && RaceRecordingUI::SpecialMode == ReplayCleanMode) {
        // Kept in the fields on purpose: later applications of this alternative stay clean too.
        fog = true;
        fogColor = ReplaySkyColour;
        heightFogSlope = 1000.0f;
        fogStartDistance = 150.0f;
        fogEndDistance = 200.0f;
        heightFogStrenght = 10.0f;
        heightFogOffset = -11.0f;
    }
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (renderer) {
        engine::RenderSettings& settings = renderer->Settings;
        settings.Sky = skybox.Shared();
        settings.Fog = fog;
        settings.FogColor = fogColor;
        settings.FogStart = fogStartDistance;
        settings.FogEnd = fogEndDistance;
        const std::vector<engine::Light*> lights = GetObject().GetComponentsInChildren<engine::Light>();
        // Shadows turned off in the render settings, for instance by a RenderPipeline, override
        // each light's own flag.
        if (!settings.Shadows)
            for (engine::Light* light : lights)
                light->Shadows = false;
        // The first light found under this object becomes the sun, so the order of the lights
        // matters; with none, the sun is empty.
        renderer->Sun = engine::Ref<engine::Light>(lights.empty() ? nullptr : lights.front());
    }
    if (engine::ShaderGlobals* globals = Globals()) {
        globals->SetKeyword("CARSPOTLIGHTS", IsNight);
        // The slope is sent as its reciprocal: the clean mode's 1000 becomes 0.001.
        globals->SetVector("_HeightFogParams",
                           {heightFogStrenght, heightFogOffset, heightFogMaskModifier, 1.0f / heightFogSlope});
    }
    for (const MaterialSwitcher& switcher : MaterialSwitchers)
        switcher.Swap(switcher.Source.Get(), switcher.Replacement.Shared());
    SetWind();
}

void SkyboxSetter::UnApply() {
    for (const MaterialSwitcher& switcher : MaterialSwitchers)
        switcher.Swap(switcher.Replacement.Get(), switcher.Source.Shared());
}

void SkyboxSetter::SetWind() {
    engine::ShaderGlobals* globals = Globals();
    if (!globals) return;
    globals->SetVector("_WindDirection", glm::vec4(WindDirection, 0.0f));
    // The phase starts at 0 here; OnFrame overwrites it with the running one.
    globals->SetVector("_WindSettings", glm::vec4(WindSettings, 0.0f));
}

// Reads back only what the render settings hold; height fog, wind, IsNight and the material swaps
// keep their values.
void SkyboxSetter::Sample() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!renderer) return;
    const engine::RenderSettings& settings = renderer->Settings;
    skybox = engine::Asset<engine::Material>(settings.Sky ? settings.Sky->Name : std::string(), settings.Sky);
    fog = settings.Fog;
    fogColor = settings.FogColor;
    fogStartDistance = settings.FogStart;
    fogEndDistance = settings.FogEnd;
}

void SkyboxSetter::OnCreate() {
    PrepareCamera();
}

void SkyboxSetter::OnActivate() {
    // Set before Apply and the routine, so whatever they reach already sees the new value.
    IsEnvironmentNight = IsNight;
    Apply();
    StartRoutine(DayNightCo());
}

void SkyboxSetter::OnDeactivate() {
    UnApply();
    // The next alternative or scene says again; a scene without one is lit by day.
    IsEnvironmentNight = false;
}

void SkyboxSetter::OnFrame() {
    // The fourth component is the wind's phase in radians, wrapping every 2 pi seconds of game time.
    if (engine::ShaderGlobals* globals = Globals())
        globals->SetVector("_WindSettings",
                           glm::vec4(WindSettings, std::fmod(engine::Time::GameTime(), glm::two_pi<float>())));
}

// DayNightOnlyObject hides itself in OnCreate, which would undo an Apply that came earlier. The
// wait gives objects created along with this one time to get past that.
engine::Routine SkyboxSetter::DayNightCo() {
    for (int frame = 0; frame < DayNightDelayFrames; ++frame)
        co_await engine::NextFrame{};
    // Read after the wait, so a change of IsNight during those two frames still counts.
    const bool night = IsNight;
    ui::Multiton<DayNightOnlyObject>::DoIfNotNull([night](DayNightOnlyObject& object) { object.Apply(night); });
}
