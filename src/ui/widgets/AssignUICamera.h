#pragma once

#include "engine/assets/Asset.h"
#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"

namespace engine {
class Camera;
class Material;
class Object;
} // namespace engine

/// Binds the canvas on its object to the game's current camera (the menu camera, or the race camera once a race
/// sets it up), and makes sure that camera draws the "UI" layer. Optionally gives every graphic below the
/// always-pass material, so that the canvas draws over the 3D scene.
class AssignUICamera : public ui::MPBehaviour<> {
public:
    ui::Multiton<AssignUICamera> Multiton{*this};
    bool AssignAlwaysPassMaterial = false;
    /// Optional: the renderer's always-pass interface material.
    engine::Asset<engine::Material> AlwaysPassMaterial;

    /// The canvas on this object is seen through `camera`; null leaves it without one.
    void Set(engine::Camera* camera);
    /// Every registered canvas follows `camera` (the race calls it when its camera is ready).
    static void SetAll(engine::Camera* camera);
    /// The canvas on `object` is seen through `camera` from now on, whether or not its template bound it to one.
    static void Bind(engine::Object& object, engine::Camera* camera);
    /// The camera the canvas is seen through, or none.
    engine::Camera* Current() const { return camera.Get(); }

    void OnCreate() override;
    void OnActivate() override;
    void OnLateFrame() override;

private:
    engine::Ref<engine::Camera> camera;
};
