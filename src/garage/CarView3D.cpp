#include "garage/CarView3D.h"

#include "engine/graphics/components/Camera.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "model/Card.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"

COMPONENT(CarView3D, BASE(ui::MPBehaviour<>), FIELDS(OPTIONAL(cam), OPTIONAL(LoadingUI), OPTIONAL(CarPlace)));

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
}
