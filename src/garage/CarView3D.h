#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <glm/gtc/quaternion.hpp>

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

    // ---- Set in the scene ----

    engine::Ref<engine::Camera> cam;            ///< Optional: the preview's camera, a child of `camParent`.
    engine::Ref<engine::Object> camParent;      ///< Optional: the camera's pivot; the camera's parent otherwise.
    engine::Ref<engine::Object> RotationParent; ///< Optional: the turntable; the view's own object otherwise.
    int32_t TextureWidth = 512;                 ///< Pixels of the picture; its height follows `TextureAspect`.
    float TextureAspect = 0.6f;                 ///< Height over width.
    float flickerWaitTime = 0.3f;               ///< Seconds a request waits, so that flicking through cards loads one.
    /// The camera's distance per metre of the car's size (the diagonal of its bounds), before the car's own
    /// `CarView3DCameraDistModifier` and `camDistModifier`: every car fills the picture alike.
    float carSizeToCamDist = 1.5f;
    /// The pivot's rise per metre of the car's height, before the car's own `CarView3DHeightModifier`.
    float carSizeToCamHeight = 1.0f;
    float camDistModifier = 1.3f;          ///< The camera steps back by this much more; further in capture mode.
    engine::Ref<engine::Object> LoadingUI; ///< Optional: shown while the car loads.
    /// Optional: the floor under the car and its material by rarity (clamped), hidden in capture mode.
    engine::Ref<engine::MeshRenderer> GroundFront;
    std::vector<engine::Asset<engine::Material>> RarityGroundFrontMaterials;
    /// Optional: decoration hidden in capture mode, whose picture has a clear ground.
    engine::Ref<engine::Object> AlphaWriter;
    engine::Ref<engine::Object> Dust;
    /// Optional: one ambient light rig per rarity (clamped); only the shown car's stays on.
    std::vector<engine::Ref<engine::Object>> Probes;
    /// Metres of sun shadow while the main screen shows the preview: the car's own shadow on its floor is sharp.
    float ShadowDistance = 15.0f;

    // ---- State ----

    engine::Ref<Car> car;           ///< The car shown; none while loading or after a failed load.
    bool LoadFailed = false;        ///< The last request could not be loaded.
    engine::RoutineHandle spawning; ///< The spawn routine running, if any.
    /// Unit vector from the pivot to the camera, read on creation: the camera keeps its angle on every car.
    engine::Vec3 baseCameraDir{0.0f, 0.0f, -1.0f};
    engine::Vec3 originalCameraParentPos{0.0f}; ///< The pivot's place before a car raises it.
    float originalShadowDistance = 0;           ///< The renderer's shadow reach when the preview was made.
    /// The turntable's rest: the pivot's turn in the scene, mirrored (the car shows the side the pivot faces).
    glm::quat defaultRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float yOffset = 0; ///< Degrees the camera is tilted in capture mode.

    /// Camera multiplier of capture mode, whose picture is larger and taller.
    static constexpr float CaptureCamDistModifier = 1.8f;
    /// The spin a flick settles to while the debug popup has hidden the driving interface: a showroom turn.
    static constexpr float DebugIdleSpin = 1.5f;

    /// Where the camera and its pivot stand for a car of these bounds (measured with the car at the origin).
    struct Framing {
        engine::Vec3 cameraLocalPosition{0.0f};
        engine::Vec3 pivotLocalPosition{0.0f};
    };
    Framing FrameCar(const engine::Bounds& bounds, float carDistModifier, float carHeightModifier) const;
    /// The bounds of a car's body and wheels, in the car's own space.
    static engine::Bounds CarBounds(const Car& shown);
    /// Tag of the particle systems of a car that still play in the preview; the others stay off.
    static constexpr const char* PreviewParticleTag = "CarViewParticle";
    /// The name of the car's upside-down copy that mirrors it in the floor.
    static constexpr const char* ReflectionName = "Reflection";
    /// Shader vector that turns the lighting of a mirrored surface back to its original's.
    static constexpr const char* NormalModifier = "_NormalModifier";
    /// The mirrored copy draws this much earlier than the car, before the floor that covers it.
    static constexpr int ReflectionQueueDrop = 500;

    /// Loads and shows the card's car in its equipped look, replacing the one shown.
    void Assign(std::shared_ptr<Card> card) override;
    using ui::MPBehaviour<Card>::Assign;
    /// Shows another look (a skin's resource) of the car without a new assignment.
    void RespawnCar(const std::string& resourceName);
    /// Turntable back to its resting side, camera level, spin settled.
    void ResetView();
    /// A drag step: `amount` degrees about the upright axis, `yAmount` tilts the camera in capture mode.
    void Rotate(float amount, float yAmount);
    /// A finger holds the car still: no spin this frame. A finger that has just dragged is not holding.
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
    /// Where the capture is written.
    static std::filesystem::path GetCapturePath();

    void OnCreate() override;
    void OnFrame() override;
    void OnRemoved() override;

private:
    engine::Routine SpawnCar(std::string resourceName);
    engine::Routine CleanFrame();
    void PrepareCar(Car& shown);
    void AddReflection(Car& shown);
    void ApplyRarity(size_t rarity);
    void CreateTexture(int width);
    void Turn(float degrees);
    void ShowLoading(bool shown);

    engine::Object& Turntable();
    engine::Object* Pivot() const;

    static int spawnIdCounter;
    std::string spawnedCar;
    bool captureMode = false;
    float lastAmount = 0;       ///< The current spin.
    float targetAmount = 0;     ///< The spin it settles to.
    bool holding = false;       ///< Held this frame.
    float lastDragTime = -1e9f; ///< Real clock of the last drag step.
};
