#pragma once

#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/MetaGame.h"
#include "ui/MPBehaviour.h"

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace engine {
class Animator;
class Camera;
class Canvas;
class Light;
class Object;
class RectTransform;
} // namespace engine
class SandwichObject;

/// The 3D chest drawn over a rectangle of a popup: the chest popup, the reveal and the summary share the one loaded
/// model. It is loaded by chest type on demand ("ChestViewItem/<type>"), kept hidden between uses and replaced only
/// when another type is asked for. Its animator is told how to enter (drop into the popup or into the opening),
/// whether it is unlocked, and when to press down or jump; it idles with a slow spin that a drag can speed up.
class ChestViewItem : public ui::MPBehaviour<> {
public:
    /// The animator's triggers, by value name.
    enum AnimControls : int32_t { DropIntoPopup = 0, DropIntoChestOpening = 1, PressDown = 2, JumpUp = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(AnimControls, DropIntoPopup, DropIntoChestOpening, PressDown, JumpUp)

    engine::Ref<engine::Camera> Cam;        ///< The model's own camera.
    engine::Ref<SandwichObject> sandwich;   ///< Draws the model over an interface rectangle.
    engine::Ref<engine::Animator> animator; ///< States "Start" and "DropToChestOpening", and the rest.
    engine::Ref<engine::Object> rotation;   ///< The pivot that drags and the idle spin turn.
    engine::Ref<engine::Light> shadowLight; ///< Lights the model; casts no shadow.
    glm::quat originalRotation{1, 0, 0, 0}; ///< The pivot's own rotation at creation.
    float lastAmount = 0;                   ///< Degrees per frame step of the spin now.
    float targetAmount = 0;                 ///< The idle spin: `IdleSpin`, or 0 when spinning is off.
    schema::MetaGame::EChest chest = schema::MetaGame::Free;

    /// The one loaded model; none before the first load or after a type without a model.
    static engine::Ref<ChestViewItem> CurrentlyLoadedItem;
    /// Number of the newest load request: a load that a newer request overtook is dropped.
    static int spawnIdCounter;
    /// Shown while a model loads; callers set it before each `Prepare`.
    static engine::Ref<engine::Object> LoadingUI;

    /// The idle spin speed while spinning is on.
    static constexpr float IdleSpin = 0.3f;

    /// Makes the model of `type` the loaded one and shows it over `target`: yields nothing while it loads, then the
    /// model (`engine::Ref<ChestViewItem>`) once; the newest request wins. The model stays hidden when `canvas` was
    /// switched off meanwhile (the popup closed).
    static engine::Routine Prepare(schema::MetaGame::EChest type, engine::Ref<engine::RectTransform> target,
                                   AnimControls control, engine::Ref<engine::Canvas> canvas, bool unlocked,
                                   bool spinning);
    /// `Prepare` for a popup that shows the model: the model goes to the popup's `shown` while the popup lives.
    static engine::Routine PrepareFor(engine::Ref<engine::Component> owner, engine::Ref<ChestViewItem>& shown,
                                      schema::MetaGame::EChest type, engine::Ref<engine::RectTransform> target,
                                      AnimControls control, engine::Ref<engine::Canvas> canvas, bool unlocked,
                                      bool spinning);
    static const char* ControlName(AnimControls control);

    void Show(engine::Ref<engine::RectTransform> target, AnimControls control, bool unlocked, bool spinning);
    void Hide();
    /// Turns the pivot by about `amount` degrees, easing into it.
    void Rotate(float amount);
    /// The loaded model opens its lid (bool "Unlocked").
    static void Unlock();
    /// The entry animation is over: the reveal may show its first item.
    bool ReadyToShowCard(bool unlocked) const;
    /// The lid's burst, from the animation: the chest's sound.
    void OnLidBurst();

    void OnCreate() override;
    void OnFrame() override;
};
