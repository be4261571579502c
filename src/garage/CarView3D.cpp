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
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "garage/CardLooks.h"
#include "host/Host.h"
#include "meta/PopupDebugs.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "race/car/Car.h"
#include "race/effects/EffectLayers.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <algorithm>
#include <cmath>
#include <optional>

COMPONENT(CarView3D, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(cam), OPTIONAL(camParent), OPTIONAL(RotationParent), OPTIONAL(LoadingUI), TextureWidth,
                 TextureAspect, flickerWaitTime, carSizeToCamDist, carSizeToCamHeight, camDistModifier,
                 OPTIONAL(GroundFront), OPTIONAL(RarityGroundFrontMaterials), OPTIONAL(AlphaWriter), OPTIONAL(Dust)));

int CarView3D::spawnIdCounter = 0;

namespace {

/// Degrees per second per unit of spin: a flick of 36 turns the car about a turn in the first second.
constexpr float SpinDegrees = 30;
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

} // namespace

void CarView3D::OnCreate() {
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
    if (engine::Camera* camera = cam.Get()) camera->TargetTexture.reset();
    MPBehaviour::OnRemoved();
}

void CarView3D::SetCameraOn(bool on) {
    if (engine::Camera* camera = cam.Get()) camera->SetEnabled(on);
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
}

void CarView3D::Hold() {
    lastAmount = targetAmount * SignOf(lastAmount);
    holding = true;
}

void CarView3D::OnFrame() {
    const engine::Camera* camera = cam.Get();
    if (!camera || !camera->Enabled()) return;
    const float frame = engine::Time::DeltaTime();
    lastAmount += (targetAmount * SignOf(lastAmount) - lastAmount) * std::min(1.0f, frame);
    if (!holding && std::abs(lastAmount) > SpinRest) {
        Turn(lastAmount * -SpinDegrees * frame);
        ui::widgetlinks::RequestFrameRateBoost();
    }
    holding = false;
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
    if (!RarityGroundFrontMaterials.empty() && Game::metaGame && Game::metaGame->_Cards)
        if (engine::MeshRenderer* floor = GroundFront.Get()) {
            const size_t rarity = size_t(Game::metaGame->_Cards->GetCardSafe(card->type).Rarity);
            const auto& material = RarityGroundFrontMaterials[std::min(rarity, RarityGroundFrontMaterials.size() - 1)];
            if (material.Get()) floor->SetSharedMaterial(material.Shared());
        }
    RespawnCar(cardlooks::ResourceName(*card));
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
    ShowLoading(false);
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
        co_return;
    }
    if (Car* shown = car.Get()) engine::World::Current().Destroy(shown->GetObject());
    car = {};
    spawnedCar.clear();
    LoadFailed = false;
    auto replaced = [id] { return id != spawnIdCounter; };
    std::any spawned = co_await SpawnResource<Car>(resourceName, replaced);
    if (replaced()) co_return;
    ShowLoading(false);
    const engine::Ref<Car>* loaded = std::any_cast<engine::Ref<Car>>(&spawned);
    if (!loaded || !*loaded) {
        LoadFailed = true;
        co_return;
    }
    car = *loaded;
    PrepareCar(*car);
    spawnedCar = resourceName;
}

void CarView3D::PrepareCar(Car& shown) {
    // The preview car stands still on its own: no physics moves it, and only the preview's camera draws it.
    for (engine::Rigidbody* body : shown.GetObject().GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->SetKinematic(true);
        body->SetEnabled(false);
    }
    const int layer = effects::LayerNamed(PreviewLayer);
    if (layer >= 0) effects::SetLayerRecursively(shown.GetObject(), layer);
    // Measured at the origin, facing ahead; then centred lengthwise over the turntable.
    engine::Object& body = shown.GetObject();
    body.SetParent(nullptr, false);
    body.SetLocalPosition(engine::Vec3(0.0f));
    body.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const engine::Bounds bounds = CarBounds(shown);
    body.SetParent(&Turntable(), false);
    body.SetLocalPosition({0.0f, 0.0f, -bounds.Center.z});
    body.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The camera steps back and the pivot rises with the car's size: the smallest and the largest car both fill
    // the picture.
    const Framing framing = FrameCar(bounds, shown.CarView3DCameraDistModifier, shown.CarView3DHeightModifier);
    if (engine::Camera* camera = cam.Get()) camera->GetObject().SetLocalPosition(framing.cameraLocalPosition);
    if (engine::Object* pivot = Pivot()) pivot->SetLocalPosition(framing.pivotLocalPosition);
    ResetView();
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
