/*
 * Runs the shared overlay for toasts, flying icons, the pointing hand and named effects. OnCreate
 * registers one instance, keeps its holder across scenes and fills the lists of slots, icons and
 * effects; the static calls look that instance up and do nothing without one. A toast reserves a
 * slot, and its Hide routine frees it after the stay time. Icons move between an available and a
 * used list, so whoever takes one has to give it back or leave it to ReturnAllFlyingItem.
 */
#include "ui/ToastSystem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/animation/CurveFields.h"
#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/graphics/components/Camera.h"
#include "engine/particles/UIParticleEffect.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "ui/CodeExtensions.h"
#include "ui/PointingHand.h"
#include "ui/UiSounds.h"
#include "ui/widgets/AssignUICamera.h"

#include <algorithm>
#include <cctype>

RECORD(ToastData, FIELDS(animator, text));
COMPONENT(ToastSystem,
          FIELDS(OPTIONAL(canvas), toasts, parent, OPTIONAL(tutorialHand), textLengthToToastTime, FlyingPoolSize,
                 FlyingItemTemplate, OPTIONAL(EffectsParent), OPTIONAL(ParticlesParent)),
          HANDLERS(ShowDebug));

engine::Ref<ToastSystem> ToastSystem::Instance;
engine::Ref<engine::Object> ToastSystem::tutHandInstance;

namespace {

void HideIcon(engine::Image* icon) {
    if (icon) icon->SetEnabled(false);
}

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper;
}

/// Length in characters, not bytes: the stay curve is authored for what the player reads.
size_t CharacterCount(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é", stored as two
    // bytes, counts once.
    return size_t(
        std::ranges::count_if(text, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

/// Whether `object` and everything between it and `holder` is switched on: the hierarchy is still being switched
/// on while the toast system is created.
bool SwitchedOnBelow(const engine::Object& object, const engine::Object& holder) {
    // The holder's own switch is not looked at, since the walk stops on reaching it.
    for (const engine::Object* step = &object; step && step != &holder; step = step->Parent())
        if (!step->ActiveSelf()) return false;
    return true;
}

} // namespace

void ToastSystem::OnCreate() {
    // A second system removes its whole holder and returns before any setup, so the registered one
    // keeps its lists and its place in Instance.
    if (ToastSystem* registered = Instance.Get(); registered && registered != this) {
        if (engine::Object* own = parent.Get()) engine::World::Current().Destroy(*own);
        return;
    }
    Instance = engine::Ref<ToastSystem>(this);
    // One toast system serves menus and races alike: it outlives the scene that brought it.
    if (engine::Object* holder = parent.Get(); holder && !holder->Parent())
        engine::World::Current().KeepAcrossScenes(*holder);
    // Effects drawn in the interface are left out here; they go into Effects below and are played
    // through PlayEffect instead of GetParticles.
    if (engine::Object* holder = ParticlesParent.Get())
        for (engine::ParticleSystem* system : holder->GetComponentsInChildren<engine::ParticleSystem>(true))
            if (!dynamic_cast<engine::UIParticleEffect*>(system)) Particles.emplace_back(system);
    if (engine::Object* hand = tutorialHand.Get()) hand->SetActive(false);
    for (const ToastData& slot : toasts)
        if (engine::Animator* animator = slot.animator.Get()) animator->GetObject().SetActive(false);
    // Both lists run parallel to toasts and share its index, so a slot added later would need an
    // entry in each.
    reserved.assign(toasts.size(), false);
    hideRoutines.assign(toasts.size(), {});
    ResetFlyingItems();
    if (engine::Object* holder = EffectsParent.Get())
        for (engine::UIParticleEffect* effect : holder->GetComponentsInChildren<engine::UIParticleEffect>(true))
            if (SwitchedOnBelow(effect->GetObject(), *holder)) Effects.emplace_back(effect);
}

void ToastSystem::OnRemoved() {
    // A refused duplicate goes too; the registered system stays reachable.
    if (Instance.Get() == this || Instance.IsDestroyed()) Instance = {};
}

bool ToastSystem::SlotBusy(size_t index) const {
    // The reservation covers the time before the animator has entered "Show", when its state alone
    // would still make the slot look free.
    if (index < reserved.size() && reserved[index]) return true;
    const engine::Animator* animator = toasts[index].animator.Get();
    return animator && animator->GetObject().ActiveInHierarchy() && animator->CurrentStateName(0) == "Show";
}

void ToastSystem::Show(std::string_view text) {
    ToastSystem* system = Instance.Get();
    if (!system) return;
    // The sound plays also for a toast that every busy slot drops.
    ui::sounds::Play("Toast");
    system->ShowHere(text);
}

void ToastSystem::ShowHere(std::string_view text) {
    // Slots are tried in list order, and one without an animator is passed over. If the loop finds
    // none, the text is dropped, not queued.
    for (size_t index = 0; index < toasts.size(); ++index) {
        if (SlotBusy(index)) continue;
        engine::Animator* animator = toasts[index].animator.Get();
        if (!animator) continue;
        reserved[index] = true;
        // An earlier toast's hide must not switch off the slot it no longer owns.
        if (hideRoutines[index].IsRunning()) StopRoutine(hideRoutines[index]);
        animator->GetObject().SetActive(true);
        CodeExtensions::SetText(toasts[index].text.Get(), text);
        animator->SetTrigger("Show");
        // A "Hide" set by the earlier toast's routine may still be waiting; left in place it could
        // close the new toast at once.
        animator->ResetTrigger("Hide");
        const float stay =
            textLengthToToastTime.Evaluate(float(CharacterCount(text))) * Game::settings().GetToastStayModifier();
        hideRoutines[index] = StartRoutine(Hide(engine::Ref<ToastSystem>(this), stay, index));
        return;
    }
}

// Waits out the stay, then plays the hide animation and switches the slot's object off. The
// reservation ends before the animation does, so a new toast may take the slot once its state has
// left "Show"; ShowHere then stops this routine.
engine::Routine ToastSystem::Hide(engine::Ref<ToastSystem> system, float stay, size_t index) {
    co_await engine::Seconds(stay);
    if (!system) co_return;
    // Kept as its own reference, so the loop below does not need the toast system, which may go
    // while the animation plays.
    engine::Ref<engine::Animator> animator = system->toasts[index].animator;
    system->reserved[index] = false;
    if (!animator) co_return;
    animator->SetTrigger("Hide");
    // Ends too when the animator is destroyed or its object is switched off from outside, where
    // "NotShown" might not be reached.
    while (animator && animator->GetObject().ActiveInHierarchy() && animator->CurrentStateName(0) != "NotShown")
        co_await engine::NextFrame();
    if (animator) animator->GetObject().SetActive(false);
}

// Makes the pool on the first call and on each call takes all icons back and hides them.
void ToastSystem::ResetFlyingItems() {
    if (!poolMade) {
        poolMade = true;
        engine::Image* model = FlyingItemTemplate.Get();
        if (model) {
            AvailableFlyingItems.emplace_back(model);
            engine::Object& modelObject = model->GetObject();
            // Counting starts at 1 because the model is already in the pool: a size of 5 makes
            // four clones, and a size of 1 or less leaves the model alone.
            for (int copy = 1; copy < FlyingPoolSize; ++copy) {
                engine::Object* made = engine::World::Current().Clone(modelObject, modelObject.Parent());
                AvailableFlyingItems.emplace_back(made->GetComponent<engine::Image>());
            }
        }
    }
    for (const engine::Ref<engine::Image>& used : UsedFlyingItems)
        AvailableFlyingItems.push_back(used);
    UsedFlyingItems.clear();
    for (const engine::Ref<engine::Image>& icon : AvailableFlyingItems)
        HideIcon(icon.Get());
}

engine::Image* ToastSystem::GetFlyingItem() {
    ToastSystem* system = Instance.Get();
    if (!system) return nullptr;
    // Icons whose objects are gone are dropped first, so an available entry is known to be usable.
    std::erase_if(system->AvailableFlyingItems, [](const engine::Ref<engine::Image>& icon) { return !icon; });
    if (system->AvailableFlyingItems.empty()) return nullptr;
    // Icons leave at the front and come back at the end, so the one unused for longest goes out
    // next. The caller has to enable it.
    engine::Ref<engine::Image> icon = system->AvailableFlyingItems.front();
    system->AvailableFlyingItems.erase(system->AvailableFlyingItems.begin());
    system->UsedFlyingItems.push_back(icon);
    return icon.Get();
}

void ToastSystem::ReturnFlyingItem(engine::Image* item) {
    ToastSystem* system = Instance.Get();
    if (!system || !item) return;
    auto out = std::ranges::find_if(system->UsedFlyingItems,
                                    [item](const engine::Ref<engine::Image>& used) { return used.Get() == item; });
    if (out == system->UsedFlyingItems.end()) return;
    // A copy: the entry is erased below.
    engine::Ref<engine::Image> icon = *out;
    system->UsedFlyingItems.erase(out);
    HideIcon(item);
    system->AvailableFlyingItems.push_back(icon);
}

void ToastSystem::ReturnAllFlyingItem() {
    ToastSystem* system = Instance.Get();
    if (!system) return;
    for (const engine::Ref<engine::Image>& used : system->UsedFlyingItems) {
        system->AvailableFlyingItems.push_back(used);
        HideIcon(used.Get());
    }
    system->UsedFlyingItems.clear();
}

void ToastSystem::UpdateUICamera(engine::Camera* camera) {
    ToastSystem* system = Instance.Get();
    engine::Object* shown = system ? system->canvas.Get() : nullptr;
    if (shown) AssignUICamera::Bind(*shown, camera);
}

void ToastSystem::TutorialHand(engine::RectTransform* target) {
    ToastSystem* system = Instance.Get();
    if (!system) return;
    // Whether to hide is settled now. A frame later an empty reference could also mean that the
    // target was destroyed in between, and that case must leave the hand as it is.
    system->StartRoutine(TutorialHandCo(engine::Ref<ToastSystem>(system), engine::Ref<engine::RectTransform>(target),
                                        target == nullptr));
}

engine::Routine ToastSystem::TutorialHandCo(engine::Ref<ToastSystem> system, engine::Ref<engine::RectTransform> target,
                                            bool hide) {
    co_await engine::NextFrame();
    if (hide) {
        if (engine::Object* hand = tutHandInstance.Get()) hand->SetActive(false);
        co_return;
    }
    if (!system || !target) co_return;
    // The hand is moved under its target and can be destroyed there; an empty reference then leads
    // to a fresh clone of the model.
    if (!tutHandInstance) {
        engine::Object* model = system->tutorialHand.Get();
        if (!model) co_return;
        tutHandInstance = engine::Ref<engine::Object>(engine::World::Current().Clone(*model, model->Parent()));
    }
    engine::Object* hand = tutHandInstance.Get();
    hand->SetActive(true);
    // Reparented before PlaceHand, which places it for the target from the model.
    hand->SetParent(&target->GetObject(), false);
    if (const engine::Object* model = system->tutorialHand.Get()) ui::PlaceHand(*hand, *model, *target);
}

engine::Routine ToastSystem::SwitchOffWhenSpent(engine::Ref<engine::UIParticleEffect> effect) {
    // The first look at the effect comes a frame after PlayEffect restarted it, not in the same
    // frame.
    co_await engine::NextFrame();
    while (effect && effect->IsAlive())
        co_await engine::NextFrame();
    if (effect) effect->GetObject().SetActive(false);
}

float ToastSystem::PlayEffect(std::string_view name, glm::vec3 position) {
    ToastSystem* system = Instance.Get();
    if (!system) return 0;
    for (const engine::Ref<engine::UIParticleEffect>& effect : system->Effects) {
        engine::UIParticleEffect* alive = effect.Get();
        // The first living effect with the name is played; a further one of the same name is not
        // reached.
        if (!alive || alive->GetObject().Name != name) continue;
        alive->GetObject().SetActive(true);
        alive->GetObject().SetWorldPosition(position);
        alive->Restart();
        system->StartRoutine(SwitchOffWhenSpent(effect));
        return alive->Duration();
    }
    return 0;
}

engine::ParticleSystem* ToastSystem::GetParticles(std::string_view name) {
    ToastSystem* system = Instance.Get();
    if (!system) return nullptr;
    // Both names are put in upper case, so "sparks" finds "Sparks". The search stops at the first
    // match.
    const std::string wanted = Upper(name);
    for (const engine::Ref<engine::ParticleSystem>& particles : system->Particles)
        if (engine::ParticleSystem* alive = particles.Get(); alive && Upper(alive->GetObject().Name) == wanted)
            return alive;
    return nullptr;
}
