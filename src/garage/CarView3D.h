#pragma once

#include "engine/assets/Asset.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Car;

namespace engine {
class Camera;
class Material;
class MeshRenderer;
class Object;
} // namespace engine

/// The one 3D car preview of the garage and of car selection: it loads the car of the card it is given (in its
/// equipped skin) and shows it on a turntable in front of its own camera, which draws only the preview's layer into
/// a picture that screens show by the name `TextureName`. A drag turns the car and a flick lets it coast to a stop;
/// a finger on it holds it still. The card screens can also switch it into a capture mode that renders a large
/// picture on a clear ground for the share sheet.
class CarView3D : public ui::MPBehaviour<Card> {
public:
    /// The picture's name for raw images.
    static constexpr const char* TextureName = "CarView3D";
    /// The layer of the previewed car, which no race camera draws.
    static constexpr const char* PreviewLayer = "Car3DView";
    /// The widest capture picture: the largest texture every GLES 3 device takes.
    static constexpr int MaxCaptureWidth = 2048;

    ui::Singleton<CarView3D> Singleton{*this};

    engine::Ref<engine::Camera> cam;       ///< Optional: the preview's camera.
    int32_t TextureWidth = 512;            ///< Pixels of the picture; its height follows `TextureAspect`.
    float TextureAspect = 0.6f;            ///< Height over width.
    float DefaultYaw = 0;                  ///< Degrees the turntable rests at: the car's best side.
    float IdleSpin = 0;                    ///< The spin a flick settles to (0: the car comes to rest).
    float flickerWaitTime = 0.3f;          ///< Seconds a request waits, so that flicking through cards loads one.
    engine::Ref<engine::Object> LoadingUI; ///< Optional: shown while the car loads.
    engine::Ref<engine::Object> CarPlace;  ///< Optional: the turntable; the view's own object otherwise.
    /// Optional: the floor under the car and its material by rarity (clamped), hidden in capture mode.
    engine::Ref<engine::MeshRenderer> GroundFront;
    std::vector<engine::Asset<engine::Material>> RarityGroundFrontMaterials;
    /// Optional: decoration hidden in capture mode.
    engine::Ref<engine::Object> Dust;
    engine::Ref<Car> car;    ///< The car shown; none while loading or after a failed load.
    bool LoadFailed = false; ///< The last request could not be loaded.

    /// Loads and shows the card's car in its equipped look, replacing the one shown.
    void Assign(std::shared_ptr<Card> card) override;
    using ui::MPBehaviour<Card>::Assign;
    /// Shows another look (a skin's resource) of the car without a new assignment.
    void RespawnCar(const std::string& resourceName);
    /// Turntable back to its resting side, camera level, spin settled.
    void ResetView();
    /// A drag step: `amount` degrees about the upright axis, `yAmount` tilts the camera in capture mode.
    void Rotate(float amount, float yAmount);
    /// A finger holds the car: no spin this frame.
    void Hold();
    /// Puffs a smoke from the car's tyres.
    void PuffSmoke(const std::string& smoke);
    /// First call: the large clear-ground picture; second call: writes it and opens the share sheet.
    void CaptureMode();
    /// Stops a pending load and destroys the car shown.
    void Clean();
    /// Camera off.
    void Hide();
    /// Renders the camera once, as a frame for a screen that shows the picture without the car moving.
    void ShadowFix();
    void SetCameraOn(bool on);
    /// The resource on show; "" while none.
    const std::string& GetSpawnedCar() const { return spawnedCar; }
    bool InCaptureMode() const { return captureMode; }
    /// Where the capture is written.
    static std::filesystem::path GetCapturePath();

    void OnCreate() override;
    void OnFrame() override;
    void OnRemoved() override;

private:
    engine::Routine SpawnCar(std::string resourceName);
    void PrepareCar(Car& shown);
    void CreateTexture(int width);
    void Turn(float degrees);
    void ShowLoading(bool shown);

    static int spawnIdCounter;
    std::string spawnedCar;
    bool captureMode = false;
    float yaw = 0;          ///< Degrees the turntable is turned.
    float pitch = 0;        ///< Degrees the camera is tilted in capture mode.
    float lastAmount = 0;   ///< The current spin.
    float targetAmount = 0; ///< The spin it settles to.
    bool holding = false;   ///< Held this frame.
};
