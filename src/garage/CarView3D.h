#pragma once

#include "model/Card.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <string>

class Car;

namespace engine {
class Camera;
class Object;
} // namespace engine

/// The one 3D car preview of car selection and the garage: it loads the car of the card it is given and shows it
/// spinning in front of its own camera.
class CarView3D : public ui::MPBehaviour<Card> {
public:
    ui::Singleton<CarView3D> Singleton{*this};

    engine::Ref<engine::Camera> cam;       ///< Optional: the preview's camera.
    engine::Ref<engine::Object> LoadingUI; ///< Optional: shown while the car loads.
    engine::Ref<engine::Object> CarPlace;  ///< Optional: where the car stands; the view's own object otherwise.
    engine::Ref<Car> car;                  ///< The car shown; none while loading or after a failed load.
    bool LoadFailed = false;               ///< The last card's car could not be loaded.

    /// Loads and shows the card's car, replacing the one shown.
    void Assign(std::shared_ptr<Card> card) override;
    /// Stops a pending load and destroys the car shown.
    void Clean();

private:
    engine::Routine ShowCo(std::string resourceName);
    int loads = 0; ///< Counts the loads started: a load that another has replaced drops its car.
};
