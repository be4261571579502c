#include "garage/CarView3D.h"

#include "core/Game.h"
#include "engine/base/Log.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "garage/CardLooks.h"
#include "host/Host.h"
#include "meta/MainUI.h"
#include "meta/PopupDebugs.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "race/car/Car.h"
#include "race/effects/CarBatching.h"
#include "race/effects/CarToRoadEffects.h"
#include "race/effects/EffectLayers.h"
#include "render/light/SpotLightHelper.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

COMPONENT(CarView3D, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(cam), OPTIONAL(camParent), OPTIONAL(RotationParent), OPTIONAL(LoadingUI), TextureWidth,
                 TextureAspect, flickerWaitTime, carSizeToCamDist, carSizeToCamHeight, camDistModifier,
                 OPTIONAL(GroundFront), OPTIONAL(RarityGroundFrontMaterials), OPTIONAL(AlphaWriter), OPTIONAL(Dust),
                 OPTIONAL(Probes), ShadowDistance));

int CarView3D::spawnIdCounter = 0;

namespace {

/// Degrees per second per unit of spin: a flick of 36 turns the car about a turn in the first second.
constexpr float SpinDegrees = 30;
/// Seconds a finger rests after a drag before it holds the car still.
constexpr float HoldRest = 0.15f;
/// Below this the spin is over.
constexpr float SpinRest = 0.1f;
/// The capture camera tilts between looking straight down and a little from below.
constexpr float LowestPitch = -90;
constexpr float HighestPitch = 20;
/// The picture's proportions: a wide card.
constexpr float CaptureAspect = 452.0f / 730.0f;
/// Metres the pivot rises above every car's own height share.
constexpr float PivotLift = 0.3f;
constexpr engine::Vec3 Up{0.0f, 1.0f, 0.0f};

float SignOf(float value) {
    return value < 0 ? -1.0f : 1.0f;
}

engine::RenderSettings* RendererSettings() {
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    return renderer ? &renderer->Settings : nullptr;
}

/// The preview changes the renderer's shadow reach only over the main screen: car selection shares the race's.
bool OverMainScreen() {
    return bool(ui::Singleton<MainUI>::Instance().Get());
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

void CarView3D::OnCreate() {
    if (const engine::RenderSettings* settings = RendererSettings()) originalShadowDistance = settings->ShadowDistance;
    MPBehaviour::OnCreate();
    engine::Camera* camera = cam.Get();
    if (camera) {
        camera->SetEnabled(false);
        const engine::Vec3 offset = camera->GetObject().LocalPosition();
        if (glm::length(offset) > 0) baseCameraDir = glm::normalize(offset);
    }
    if (engine::Object* pivot = Pivot()) {
        const engine::Vec3 turn = pivot->LocalEulerAngles();
        defaultRotation = glm::quat(glm::radians(engine::Vec3(turn.x, -turn.y, turn.z)));
        pivot->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        originalCameraParentPos = pivot->LocalPosition();
    }
    Turntable().SetLocalRotation(defaultRotation);
    CreateTexture(TextureWidth);
}

engine::Object& CarView3D::Turntable() {
    return RotationParent ? *RotationParent : GetObject();
}

engine::Object* CarView3D::Pivot() const {
    if (engine::Object* pivot = camParent.Get()) return pivot;
    const engine::Camera* camera = cam.Get();
    return camera ? camera->GetObject().Parent() : nullptr;
}

CarView3D::Framing CarView3D::FrameCar(const engine::Bounds& bounds, float carDistModifier,
                                       float carHeightModifier) const {
    Framing framing;
    framing.cameraLocalPosition =
        baseCameraDir * (carDistModifier * carSizeToCamDist * glm::length(bounds.Size()) * camDistModifier);
    framing.pivotLocalPosition =
        originalCameraParentPos + Up * (bounds.Size().y * carSizeToCamHeight + carHeightModifier + PivotLift);
    return framing;
}

engine::Bounds CarView3D::CarBounds(const Car& shown) {
    const engine::Mat4 toCar = glm::inverse(shown.GetObject().LocalToWorld());
    std::optional<engine::Bounds> bounds;
    const auto add = [&](const engine::MeshRenderer& renderer) {
        // From the mesh's own box, so that the car's turn on the turntable does not swell it.
        const engine::Mesh* mesh = renderer.Mesh.Get();
        const engine::Bounds part =
            mesh ? engine::TransformBounds(mesh->LocalBounds(), toCar * renderer.GetObject().LocalToWorld())
                 : engine::TransformBounds(renderer.WorldBounds(), toCar);
        if (bounds)
            bounds->Encapsulate(part);
        else
            bounds = part;
    };
    if (const engine::MeshRenderer* body = shown.MainBodyRenderer.Get()) add(*body);
    for (const auto* wheels : {&shown.CarBackWheels, &shown.CarFrontWheels})
        for (const engine::Ref<engine::Object>& wheel : *wheels)
            if (const engine::Object* alive = wheel.Get())
                for (const engine::MeshRenderer* renderer : alive->GetComponentsInChildren<engine::MeshRenderer>(true))
                    add(*renderer);
    return bounds.value_or(engine::Bounds());
}

void CarView3D::CreateTexture(int width) {
    engine::Camera* camera = cam.Get();
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!camera || !renderer || width <= 0) return;
    const float aspect = captureMode ? CaptureAspect : TextureAspect;
    const int height = std::max(1, int(float(width) * aspect));
    engine::RenderTargetOptions options;
    // The capture is big already; its edges need no multisampling.
    options.Samples = captureMode || Game::IsLowEnd() ? 1 : 4;
    // The old picture goes with its last holder: the camera lets go of it here.
    camera->TargetTexture = std::make_shared<engine::RenderTarget>(width, height, options);
    renderer->ProvideInterfaceTexture(TextureName, camera->TargetTexture->ColorTexture());
}

void CarView3D::OnRemoved() {
    MPBehaviour::OnRemoved();
    if (OverMainScreen())
        if (engine::RenderSettings* settings = RendererSettings()) settings->ShadowDistance = originalShadowDistance;
    if (engine::Camera* camera = cam.Get()) camera->TargetTexture.reset();
}

void CarView3D::SetCameraOn(bool on) {
    engine::Camera* camera = cam.Get();
    if (!camera) return;
    camera->SetEnabled(on);
    // The screens keep showing the last picture resolved; the multisampled buffers (over 4 MB) come back with the
    // camera's next draw.
    if (!on && camera->TargetTexture) camera->TargetTexture->Rest();
}

void CarView3D::Hide() {
    SetCameraOn(false);
}

void CarView3D::ShadowFix() {
    if (engine::Camera* camera = cam.Get()) camera->Render();
}

void CarView3D::ShowLoading(bool shown) {
    if (engine::Object* indicator = LoadingUI.Get()) indicator->SetActive(shown);
}

void CarView3D::Turn(float degrees) {
    if (!car) return;
    engine::Object& turntable = Turntable();
    turntable.SetLocalRotation(glm::angleAxis(glm::radians(degrees), Up) * turntable.LocalRotation());
}

void CarView3D::ResetView() {
    yOffset = 0;
    targetAmount = PopupDebugs::DrivingUIShown ? 0.0f : DebugIdleSpin;
    lastAmount = 0;
    Turntable().SetLocalRotation(defaultRotation);
    if (engine::Object* pivot = Pivot()) pivot->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CarView3D::Rotate(float amount, float yAmount) {
    const float frame = std::max(engine::Time::DeltaTime(), 1e-3f);
    lastAmount += (amount - lastAmount) * std::min(1.0f, frame * 3);
    Turn(-amount);
    if (captureMode) {
        yOffset = std::clamp(yOffset + frame * yAmount * 60, LowestPitch, HighestPitch);
        if (engine::Object* pivot = Pivot()) pivot->SetLocalEulerAngles({yOffset, 0, 0});
    }
    holding = true;
    lastDragTime = engine::Time::RealTimeSinceStartup();
}

void CarView3D::Hold() {
    // The screens report a held finger every frame, a moving one too, and once more as it lifts: a finger holds
    // the car only once it has rested a moment, so that a flick's spin outlasts the flick.
    if (engine::Time::RealTimeSinceStartup() - lastDragTime < HoldRest) return;
    lastAmount = targetAmount * SignOf(lastAmount);
    holding = true;
}

void CarView3D::OnFrame() {
    const bool held = holding;
    holding = false;
    const engine::Camera* camera = cam.Get();
    if (!camera || !camera->Enabled()) return;
    const float frame = engine::Time::DeltaTime();
    lastAmount += (targetAmount * SignOf(lastAmount) - lastAmount) * std::min(1.0f, frame);
    if (!held && std::abs(lastAmount) > SpinRest) {
        Turn(lastAmount * -SpinDegrees * frame);
        ui::widgetlinks::RequestFrameRateBoost();
    }
}

void CarView3D::PuffSmoke(const std::string& smoke) {
    if (Car* shown = car.Get()) shown->PuffSmoke(smoke);
}

void CarView3D::Assign(std::shared_ptr<Card> card) {
    MPBehaviour::Assign(card);
    if (!card) {
        Clean();
        return;
    }
    RespawnCar(cardlooks::ResourceName(*card));
    if (Game::metaGame && Game::metaGame->_Cards)
        ApplyRarity(size_t(Game::metaGame->_Cards->GetCardSafe(card->type).Rarity));
    if (OverMainScreen())
        if (engine::RenderSettings* settings = RendererSettings()) settings->ShadowDistance = ShadowDistance;
}

void CarView3D::ApplyRarity(size_t rarity) {
    if (!RarityGroundFrontMaterials.empty())
        if (engine::MeshRenderer* floor = GroundFront.Get()) {
            const auto& material = RarityGroundFrontMaterials[std::min(rarity, RarityGroundFrontMaterials.size() - 1)];
            if (material.Get()) floor->SetSharedMaterial(material.Shared());
        }
    // The light of the car's rarity: its probe alone lights the preview.
    if (Probes.empty()) return;
    const size_t lit = std::min(rarity, Probes.size() - 1);
    for (size_t index = 0; index < Probes.size(); ++index)
        if (index != lit) ui::Show(Probes[index], false);
    ui::Show(Probes[lit], true);
}

void CarView3D::RespawnCar(const std::string& resourceName) {
    spawning = StartRoutine(SpawnCar(resourceName));
}

void CarView3D::Clean() {
    StopRoutine(spawning);
    spawning = {};
    ++spawnIdCounter;
    spawnedCar.clear();
    if (Car* shown = car.Get()) engine::World::Current().Destroy(shown->GetObject());
    car = {};
    LoadFailed = false;
    StartRoutine(CleanFrame());
    ShowLoading(false);
}

engine::Routine CarView3D::CleanFrame() {
    // One empty frame, so that the picture a screen shows next holds no trace of the last car.
    const int id = spawnIdCounter;
    SetCameraOn(true);
    co_await engine::NextFrame{};
    if (id != spawnIdCounter) co_return;
    SetCameraOn(false);
    spawnedCar.clear();
}

engine::Routine CarView3D::SpawnCar(std::string resourceName) {
    const int id = ++spawnIdCounter;
    ShowLoading(true);
    lastAmount = 0;
    SetCameraOn(true);
    // Flicking through cards asks for car after car: only the one still wanted after a moment loads.
    const float started = engine::Time::GameTime();
    while (engine::Time::GameTime() - started < flickerWaitTime) {
        co_await engine::NextFrame{};
        if (id != spawnIdCounter) co_return;
    }
    if (car && spawnedCar == resourceName) {
        car->GetObject().SetActive(true);
        ShowLoading(false);
        spawning = {};
        SetCameraOn(true);
        co_return;
    }
    if (Car* shown = car.Get()) engine::World::Current().Destroy(shown->GetObject());
    car = {};
    spawnedCar.clear();
    LoadFailed = false;
    auto replaced = [id] { return id != spawnIdCounter; };
    std::any spawned = co_await SpawnResource<Car>(resourceName, replaced);
    if (replaced()) co_return;
    const engine::Ref<Car>* loaded = std::any_cast<engine::Ref<Car>>(&spawned);
    if (loaded && *loaded) {
        car = *loaded;
        PrepareCar(*car);
    } else {
        LoadFailed = true;
    }
    SetCameraOn(true);
    // The car is drawn once before the picture counts as showing it.
    co_await engine::NextFrame{};
    if (replaced()) co_return;
    if (car) spawnedCar = resourceName;
    ShowLoading(false);
    spawning = {};
}

void CarView3D::PrepareCar(Car& shown) {
    engine::World& world = engine::World::Current();
    engine::Object& body = shown.GetObject();
    // The preview car stands still on its own: its physics body goes before it could move the car back to where
    // it was made.
    for (engine::Rigidbody* rigidbody : body.GetComponentsInChildren<engine::Rigidbody>(true)) {
        rigidbody->SetKinematic(true);
        rigidbody->SetEnabled(false);
        world.Destroy(*rigidbody);
    }
    // Only the smokes made for the preview play: exhaust flames, sparks and tyre smoke of the race stay off.
    for (engine::ParticleSystem* particles : body.GetComponentsInChildren<engine::ParticleSystem>(true))
        if (particles->GetObject().Tag != PreviewParticleTag) {
            particles->Stop(false, true);
            particles->SetEnabled(false);
        }
    // Measured at the origin, facing ahead; then centred lengthwise over the turntable.
    body.SetParent(nullptr, false);
    body.SetLocalPosition(engine::Vec3(0.0f));
    body.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const engine::Bounds bounds = CarBounds(shown);
    // The headlights light roads at night; in the showroom their spot would only blot the floor.
    if (SpotLightHelper* lights = shown.HeadLights.Get()) lights->GetObject().SetActive(false);
    body.SetParent(&Turntable(), false);
    body.SetLocalPosition({0.0f, 0.0f, -bounds.Center.z});
    body.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (CarBatching* batching = shown.GetComponent<CarBatching>()) {
        batching->SetEnabled(false);
        world.Destroy(*batching);
    }
    // The camera steps back and the pivot rises with the car's size: the smallest and the largest car both fill
    // the picture.
    const Framing framing = FrameCar(bounds, shown.CarView3DCameraDistModifier, shown.CarView3DHeightModifier);
    if (engine::Camera* camera = cam.Get()) camera->GetObject().SetLocalPosition(framing.cameraLocalPosition);
    if (engine::Object* pivot = Pivot()) pivot->SetLocalPosition(framing.pivotLocalPosition);
    // Its road box stays as the soft shadow under the body, without the road's colour.
    CarToRoadEffects* shade = shown.SSR.Get();
    if (shade) {
        shade->DisabledAddition = true;
        shade->Apply();
    }
    const int layer = effects::LayerNamed(PreviewLayer);
    if (layer >= 0) effects::SetLayerRecursively(body, layer);
    if (captureMode) {
        // The shared picture has a clear ground: nothing of a floor under the car.
        if (shade) world.Destroy(shade->GetObject());
        for (engine::MeshRenderer* renderer : body.GetComponentsInChildren<engine::MeshRenderer>(true))
            if (Lowered(renderer->GetObject().Name).find("ground") != std::string::npos) renderer->SetEnabled(false);
    } else if (GroundFront) {
        // Mirrored only where a floor covers the copy: without one it would hang upside down under the car.
        AddReflection(shown);
    }
    SpotLightHelper::ResetAll();
    ResetView();
}

void CarView3D::AddReflection(Car& shown) {
    engine::Object* visuals = shown.Visuals.Get();
    if (!visuals) return;
    // The car upside down under itself, seen through the see-through floor. Its faces turn the light as the real
    // car's do, so its roof is dark and its underside catches the light, as in a polished floor.
    engine::World& world = engine::World::Current();
    engine::Object* mirror = world.CreateObject(ReflectionName, &shown.GetObject());
    if (!mirror) return;
    mirror->Layer = shown.GetObject().Layer;
    mirror->SetLocalPosition(engine::Vec3(0.0f));
    mirror->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    mirror->SetLocalScale({1.0f, -1.0f, 1.0f});
    engine::Object* copy = world.Clone(*visuals, mirror);
    if (!copy) return;
    for (engine::MeshRenderer* renderer : copy->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        renderer->ShadowCasting = engine::ShadowMode::Off;
        renderer->ReceiveShadows = false;
        for (int slot = 0; slot < int(renderer->SharedMaterials().size()); ++slot) {
            const std::shared_ptr<engine::Material> material = renderer->InstanceMaterial(slot);
            if (!material) continue;
            material->SetVector(NormalModifier, engine::Vec4(1.0f, -1.0f, 1.0f, 1.0f));
            material->State.Queue -= ReflectionQueueDrop;
        }
    }
}

std::filesystem::path CarView3D::GetCapturePath() {
    engine::World* world = engine::World::TryCurrent();
    host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    const std::filesystem::path folder = phone ? phone->Cache.Path() : std::filesystem::temp_directory_path();
    return folder / "capture.png";
}

void CarView3D::CaptureMode() {
    engine::Camera* camera = cam.Get();
    if (!camera) return;
    if (!captureMode) {
        captureMode = true;
        camDistModifier = CaptureCamDistModifier;
        ui::Show(GroundFront, false);
        ui::Show(AlphaWriter, false);
        ui::Show(Dust, false);
        camera->Background = {0, 0, 0, 0};
        const std::string shown = spawnedCar;
        CreateTexture(MaxCaptureWidth);
        spawnedCar.clear();
        if (!shown.empty()) RespawnCar(shown);
        return;
    }
    if (!camera->TargetTexture) return;
    camera->Render();
    engine::Bitmap picture = camera->TargetTexture->ReadPixels();
    const std::filesystem::path path = GetCapturePath();
    try {
        picture.SavePng(path);
    } catch (const std::exception& error) {
        // Nothing half-written is handed to the share sheet.
        engine::Log::Error("preview", "The capture could not be written: {}", error.what());
        return;
    }
    engine::World* world = engine::World::TryCurrent();
    if (host::Host* phone = world ? world->Get<host::Host>() : nullptr) phone->Device.ShareImage(path);
    engine::Log::Info("preview", "Capture written to {}", path.string());
}
