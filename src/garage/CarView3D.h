#pragma once

#include "model/Card.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <string>

class Car;

namespace engine {
class Camera;
class Object;
} // namespace engine

/// The one 3D car preview of car selection and the garage: it loads the car of the card it is given and shows it
/// spinning in front of its own camera, which draws only the preview's layer into a picture that screens show by
/// the name `TextureName`. A drag turns the car; holding it stops the idle spin.
class CarView3D : public ui::MPBehaviour<Card> {
public:
    /// The picture's name for raw images.
    static constexpr const char* TextureName = "CarView3D";
    /// The layer of the previewed car, which no race camera draws.
    static constexpr const char* PreviewLayer = "Car3DView";

    ui::Singleton<CarView3D> Singleton{*this};

    engine::Ref<engine::Camera> cam;       ///< Optional: the preview's camera.
    int32_t TextureWidth = 512;            ///< Pixels of the picture; its height follows `TextureAspect`.
    float TextureAspect = 0.6f;            ///< Height over width.
    float IdleSpeed = 20;                  ///< Degrees a second the car turns while nobody holds it.
    float RotateDamping = 6;               ///< How fast a flicked car slows to the idle spin, per second.
    engine::Ref<engine::Object> LoadingUI; ///< Optional: shown while the car loads.
    engine::Ref<engine::Object> CarPlace;  ///< Optional: where the car stands; the view's own object otherwise.
    engine::Ref<Car> car;                  ///< The car shown; none while loading or after a failed load.
    bool LoadFailed = false;               ///< The last card's car could not be loaded.

    /// Loads and shows the card's car, replacing the one shown.
    void Assign(std::shared_ptr<Card> card) override;
    /// Stops a pending load and destroys the car shown.
    void Clean();
    /// A drag turns the car by `amount` degrees about its upright axis (`vertical` tilts nothing yet).
    void Rotate(float amount, float vertical);
    /// The car is held: no idle spin this frame.
    void Hold();

    void OnCreate() override;
    void OnLateFrame() override;

private:
    engine::Routine ShowCo(std::string resourceName);
    void PrepareCar(Car& shown);
    int loads = 0;       ///< Counts the loads started: a load that another has replaced drops its car.
    float yaw = 0;       ///< Degrees the car is turned.
    float spinSpeed = 0; ///< Degrees a second, from the last drag; eases back to `IdleSpeed`.
    bool held = false;   ///< Held this frame.
};
