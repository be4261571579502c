#include "garage/CarView3D.h"

#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "model/Card.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/effects/EffectLayers.h"

#include <algorithm>
#include <cmath>

COMPONENT(CarView3D, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(cam), OPTIONAL(LoadingUI), OPTIONAL(CarPlace), TextureWidth, TextureAspect, IdleSpeed,
                 RotateDamping));

void CarView3D::OnCreate() {
    MPBehaviour::OnCreate();
    spinSpeed = IdleSpeed;
    engine::Camera* camera = cam.Get();
    engine::RenderWorld* renderer = engine::RenderWorld::Current();
    if (!camera || !renderer || TextureWidth <= 0) return;
    const int height = std::max(1, int(float(TextureWidth) * TextureAspect));
    engine::RenderTargetOptions options;
    options.Samples = 4;
    camera->TargetTexture = std::make_shared<engine::RenderTarget>(TextureWidth, height, options);
    renderer->ProvideInterfaceTexture(TextureName, camera->TargetTexture->ColorTexture());
}

void CarView3D::Rotate(float amount, float) {
    yaw += amount;
    // A drag sets the spin; letting go eases it back to the idle turn.
    const float frame = std::max(engine::Time::DeltaTime(), 1e-3f);
    spinSpeed = amount / frame;
    held = true;
}

void CarView3D::Hold() {
    held = true;
}

void CarView3D::OnLateFrame() {
    const float frame = engine::Time::DeltaTime();
    if (!held) {
        spinSpeed += (IdleSpeed - spinSpeed) * std::min(1.0f, RotateDamping * frame);
        yaw += spinSpeed * frame;
    }
    held = false;
    yaw = std::fmod(yaw, 360.0f);
    if (Car* shown = car.Get()) shown->GetObject().SetLocalEulerAngles({0.0f, yaw, 0.0f});
}

void CarView3D::PrepareCar(Car& shown) {
    // The preview car stands still on its own: no physics moves it, and only the preview's camera draws it.
    for (engine::Rigidbody* body : shown.GetObject().GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->SetKinematic(true);
        body->SetEnabled(false);
    }
    const int layer = effects::LayerNamed(PreviewLayer);
    if (layer >= 0) effects::SetLayerRecursively(shown.GetObject(), layer);
    shown.GetObject().SetLocalPosition({0.0f, shown.CarView3DHeightModifier, 0.0f});
    shown.GetObject().SetLocalEulerAngles({0.0f, yaw, 0.0f});
}

void CarView3D::Assign(std::shared_ptr<Card> card) {
    MPBehaviour::Assign(card);
    Clean();
    if (!card) return;
    StartRoutine(ShowCo(ZoneRace::CarName(card->type)));
}

void CarView3D::Clean() {
    ++loads;
    if (Car* shown = car.Get()) engine::World::Current().Destroy(shown->GetObject());
    car = {};
    LoadFailed = false;
    if (engine::Object* indicator = LoadingUI.Get()) indicator->SetActive(false);
}

engine::Routine CarView3D::ShowCo(std::string resourceName) {
    const int thisLoad = loads;
    if (engine::Object* indicator = LoadingUI.Get()) indicator->SetActive(true);
    auto replaced = [this, thisLoad] { return loads != thisLoad; };
    std::any spawned = co_await SpawnResource<Car>(resourceName, replaced);
    if (replaced()) co_return;
    if (engine::Object* indicator = LoadingUI.Get()) indicator->SetActive(false);
    const engine::Ref<Car>* loaded = std::any_cast<engine::Ref<Car>>(&spawned);
    if (!loaded || !*loaded) {
        LoadFailed = true;
        co_return;
    }
    car = *loaded;
    engine::Object& place = CarPlace ? *CarPlace : GetObject();
    car->GetObject().SetParent(&place, false);
    PrepareCar(*car);
}
