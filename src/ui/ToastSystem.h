#pragma once

#include "engine/math/Curve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class Camera;
class Image;
class Object;
class ParticleSystem;
class RectTransform;
class Text;
class UIParticleEffect;
} // namespace engine

/// One toast slot: its state machine (states "Show" and "NotShown", triggers "Show" and "Hide") and its text.
struct ToastData {
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Text> text;
};

/// The one overlay for short feedback: toasts in a few slots (dropped when all are busy), the pool of flying
/// currency icons that animation chains move, the tutorial's pointing hand, and named effects that screens play
/// at a position. Every call is class-level and does nothing while no toast system exists.
class ToastSystem : public engine::Component {
public:
    engine::Ref<engine::Object> canvas;
    /// In priority order.
    std::vector<ToastData> toasts;
    /// The object that holds the whole toast system.
    engine::Ref<engine::Object> parent;
    /// The model of the pointing hand. Optional.
    engine::Ref<engine::Object> tutorialHand;
    /// Seconds a toast stays, by the length of its text in characters.
    engine::Curve textLengthToToastTime;
    /// Flying icons in the pool, the model included.
    int FlyingPoolSize = 1;
    /// The model flying icon, also the pool's first.
    engine::Ref<engine::Image> FlyingItemTemplate;
    engine::Ref<engine::Object> EffectsParent;
    engine::Ref<engine::Object> ParticlesParent;

    std::vector<engine::Ref<engine::Image>> AvailableFlyingItems;
    std::vector<engine::Ref<engine::Image>> UsedFlyingItems;
    std::vector<engine::Ref<engine::UIParticleEffect>> Effects;
    std::vector<engine::Ref<engine::ParticleSystem>> Particles;

    static engine::Ref<ToastSystem> Instance;
    /// The hand in use, made from `tutorialHand` on first use.
    static engine::Ref<engine::Object> tutHandInstance;

    void OnCreate() override;
    void OnRemoved() override;

    /// Shows a toast in the first free slot, or drops it; the sound plays either way.
    static void Show(std::string_view text);
    void ShowDebug(const std::string& text) { Show(text); }
    /// A free flying icon, hidden; none without a toast system or a free icon.
    static engine::Image* GetFlyingItem();
    /// Gives an icon back. Only an icon that is out counts, so a flight whose icon a stop already took back cannot
    /// hand it out twice.
    static void ReturnFlyingItem(engine::Image* item);
    static void ReturnAllFlyingItem();
    void ResetFlyingItems();
    /// The toast canvas is seen through `camera` from now on (the main screen's camera calls it as it activates).
    static void UpdateUICamera(engine::Camera* camera);
    /// Points the hand at `target` one frame later, or hides it when `target` is none.
    static void TutorialHand(engine::RectTransform* target);
    /// Restarts the named interface effect (exact name) at a world position; its duration, 0 when none.
    static float PlayEffect(std::string_view name, glm::vec3 position);
    /// The particle system whose object is called `name`, ignoring case.
    static engine::ParticleSystem* GetParticles(std::string_view name);

    /// A slot is busy from when a toast takes it until its hide begins, and while its machine is in "Show".
    bool SlotBusy(size_t index) const;

private:
    void ShowHere(std::string_view text);
    static engine::Routine Hide(engine::Ref<ToastSystem> system, float stay, size_t index);
    /// An effect played at a position switches itself off once its last particle is gone.
    static engine::Routine SwitchOffWhenSpent(engine::Ref<engine::UIParticleEffect> effect);
    static engine::Routine TutorialHandCo(engine::Ref<ToastSystem> system, engine::Ref<engine::RectTransform> target,
                                          bool hide);

    std::vector<bool> reserved;
    std::vector<engine::RoutineHandle> hideRoutines;
    bool poolMade = false;
};
