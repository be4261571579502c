/*
 * Plays chains of interface steps one after another: counting numbers, sliders, punches, icon
 * flights, waits and callbacks. Builder calls append coroutines to a queue, and the first append
 * with a host starts ProcessChain there, which advances the front step each frame until the queue
 * is empty. Steps hold their chain weakly and many watch its cancelled flag; static flags let one
 * stopping chain end the other cancellable ones, whose cancel actions then run. Apart from the
 * queue, a static list of blocks with a time limit answers IsBlocking.
 */
#include "ui/UIAnim.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/SceneReadyMarker.h"
#include "core/SettingsAsset.h"
#include "engine/animation/Animator.h"
#include "engine/animation/CurveFields.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Format.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ui/CodeExtensions.h"
#include "ui/PopupSystem.h"
#include "ui/Singleton.h"
#include "ui/SinkEffect.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnimSettings.h"
#include "ui/UiSounds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

RECORD(UIAnimSettings,
       FIELDS(AmountDifferenceToTime, AmountSpeedOverNormalizedTime, DefaultAnimDelay, PunchScaleTime, PunchScaleX,
              PunchScaleY, ScaleUpDuringCountingCurve, ScaleDownDuringCountingCurve, FlyingLerpCurve,
              FlyingOffsetCurve1, FlyingOffsetCurve2, MinFlyingOffset, MaxFlyingOffset, GemsAnim, CoinsAnim, RingsAnim,
              TrophyAnim, SpintokenAnim, FallingDistanceToTime, FallingX, FallingY, FallingScale, BadgeYMovement));

// Set by StopWindow for about a frame. The pointer beside it names the chain that is stopping the
// others, so that it does not cancel itself.
bool UIAnim::cancelChains = false;
const UIAnim* UIAnim::cancelingChainAnim = nullptr;
std::vector<UIAnim::BlockingType> UIAnim::blocks;
float UIAnim::lastBlockTime = 0;
std::shared_ptr<const UIAnimSettings> UIAnim::config;

namespace {

constexpr const char* SettingsName = "settings/UIAnimationSettings";
constexpr const char* CountingSound = "NumberSmallChange";
// A flight's length varies by up to 15 % either way, so that a handful of coins does not land in step.
constexpr float FlightLengthMin = 0.85f;
constexpr float FlightLengthMax = 1.15f;
constexpr float FlightBaseSeconds = 0.6f;
constexpr float FlightSecondsPerWorldUnit = 0.005f;
// The punch calls its action once the target has begun to swell.
constexpr float PunchActionShare = 0.1f;

// Evaluated during static initialisation, so the settings type is registered before Init loads it.
const bool registered = [] {
    core::RegisterSettingsAsset<UIAnimSettings>();
    return true;
}();

// A chain that no longer exists counts as cancelled. Steps hold it weakly because the chain owns
// its steps, and a shared pointer back would keep both alive for good.
bool Cancelled(const std::weak_ptr<UIAnim>& chain) {
    std::shared_ptr<UIAnim> alive = chain.lock();
    return !alive || alive->canceled;
}

// Composite formats, so that counts can use the game's currency pattern "{0:#,###,###.##}".
void SetFormatted(engine::Text* text, const std::string& format, int64_t value) {
    CodeExtensions::SetText(text, engine::Format(format, value));
}

int64_t CountedValue(const UIAnimSettings& settings, float elapsed, float duration, int64_t start, int64_t end) {
    // Dividing is sound because the caller's loop runs only while elapsed is below duration, which
    // is then above zero. Counting from 10 to 20, a progress of 0.25 gives 12.5 and shows 12,
    // while 0.75 gives 17.5 and shows 18.
    const float progress = settings.AmountSpeedOverNormalizedTime.Evaluate(elapsed / duration);
    const float value = progress * float(end - start) + float(start);
    // Halves go to the even neighbour, as everywhere in the game.
    return int64_t(int32_t(std::nearbyint(value)));
}

// Does not look at the cancelled flag: an action already waiting when the chain is cancelled still
// runs as the step is driven to its end.
engine::Routine ActionStep(std::weak_ptr<UIAnim> chain, std::function<void(UIAnim&)> action) {
    co_await engine::NextFrame();
    if (std::shared_ptr<UIAnim> alive = chain.lock(); alive && action) action(*alive);
}

engine::Routine FrameStep() {
    co_await engine::NextFrame();
}

engine::Routine DelayStep(std::weak_ptr<UIAnim> chain, float time) {
    // A delay begun under the loading screen counts from the moment the scene shows, and a little longer, so that
    // what it paces is seen rather than spent behind the loading screen.
    bool wasNotReady = false;
    while (!Cancelled(chain)) {
        const SceneReadyMarker* marker = ui::Singleton<SceneReadyMarker>::Instance().Get();
        // Without a marker the scene counts as ready.
        if (!marker || marker->Ready) break;
        wasNotReady = true;
        co_await engine::NextFrame();
    }
    if (wasNotReady) time += UIAnim::NotReadyExtraDelay;
    const float start = engine::Time::GameTime();
    while (engine::Time::GameTime() - start < time && !Cancelled(chain))
        co_await engine::NextFrame();
}

engine::Routine CountingStep(std::weak_ptr<UIAnim> chain, engine::Ref<engine::Text> text, std::string format,
                             int64_t start, int64_t end, bool scaleUp, bool sound) {
    const UIAnimSettings& settings = UIAnim::Config();
    // The time depends on the size of the change, not its direction. A duration of zero skips the
    // loop and writes the end value at once.
    const float duration = settings.AmountDifferenceToTime.Evaluate(float(std::abs(end - start)));
    if (!text) co_return;
    const glm::vec3 originalScale = text->GetObject().LocalScale();
    const float began = engine::Time::GameTime();
    // Without scaling both lengths are zero, which turns the two phases off.
    const float upLength = scaleUp ? settings.ScaleUpDuringCountingCurve.Length() : 0.0f;
    const float downLength = scaleUp ? settings.ScaleDownDuringCountingCurve.Length() : 0.0f;
    if (sound) ui::sounds::Play(CountingSound);
    for (float elapsed = 0; elapsed < duration; elapsed = engine::Time::GameTime() - began) {
        if (scaleUp && text) {
            if (elapsed < upLength && upLength > 0)
                text->GetObject().SetLocalScale(originalScale *
                                                settings.ScaleUpDuringCountingCurve.Evaluate(elapsed / upLength));
            // Where the two phases overlap, the shrink wins.
            if (elapsed > duration - downLength && downLength > 0)
                text->GetObject().SetLocalScale(originalScale * settings.ScaleDownDuringCountingCurve.Evaluate(
                                                                    (elapsed - (duration - downLength)) / downLength));
        }
        if (text) SetFormatted(text.Get(), format, CountedValue(settings, elapsed, duration, start, end));
        // Looked at before the wait, so a cancelled count leaves the loop in the same frame and
        // still stops the sound and restores the scale below.
        if (Cancelled(chain)) break;
        co_await engine::NextFrame();
    }
    if (sound) ui::sounds::Stop(CountingSound);
    // A cancelled count does not write the end value here; when another chain stops it, the action
    // recorded in NumericText does.
    if (!Cancelled(chain) && text) SetFormatted(text.Get(), format, end);
    if (text) text->GetObject().SetLocalScale(originalScale);
}

engine::Routine SliderStep(std::weak_ptr<UIAnim> chain, engine::Ref<engine::Slider> slider,
                           engine::Ref<engine::Text> text, std::string format, int64_t start, int64_t end,
                           float replacementTime, bool sound) {
    const UIAnimSettings& settings = UIAnim::Config();
    float duration = settings.AmountDifferenceToTime.Evaluate(float(std::abs(end - start)));
    // A positive replacement time overrides the one from the curve; zero or less keeps the
    // curve's.
    if (replacementTime > 0) duration = replacementTime;
    const float began = engine::Time::GameTime();
    // Whole-number mode is off during the run so that the bar can take fractional values, and is
    // put back before the final value is set.
    const bool wholeNumbers = slider ? slider->WholeNumbers : false;
    if (slider) slider->WholeNumbers = false;
    if (sound) ui::sounds::Play(CountingSound);
    for (float elapsed = 0; elapsed < duration; elapsed = engine::Time::GameTime() - began) {
        const float value =
            settings.AmountSpeedOverNormalizedTime.Evaluate(elapsed / duration) * float(end - start) + float(start);
        if (slider) slider->SetValue(value, false);
        if (text) SetFormatted(text.Get(), format, int64_t(int32_t(std::nearbyint(value))));
        if (Cancelled(chain)) break;
        co_await engine::NextFrame();
    }
    if (sound) ui::sounds::Stop(CountingSound);
    if (slider) slider->WholeNumbers = wholeNumbers;
    if (!Cancelled(chain) && text) {
        SetFormatted(text.Get(), format, end);
        if (slider) slider->SetValue(float(end), false);
    }
}

engine::Routine PunchStep(std::weak_ptr<UIAnim> chain, engine::Ref<engine::Object> target,
                          std::function<void()> punchAction, std::function<void(float)> progressAction,
                          float scaleRatio) {
    const float began = engine::Time::GameTime();
    if (!target) co_return;
    // Recorded when the punch starts, not when it is appended, so stopping a chain that has not
    // got this far leaves the target's scale alone.
    if (std::shared_ptr<UIAnim> alive = chain.lock())
        alive->chainCancelActions.push_back([target] {
            if (engine::Object* still = target.Get()) still->SetLocalScale(glm::vec3(1.0f));
        });
    const UIAnimSettings& settings = UIAnim::Config();
    const float length = settings.PunchScaleTime;
    bool punchPending = true;
    for (float elapsed = 0; elapsed < length; elapsed = engine::Time::GameTime() - began) {
        const float progress = elapsed / length;
        // The ratio weakens or strengthens the swing around 1: a curve value of 1.2 with a ratio
        // of 0.5 gives a scale of 1.1.
        if (target)
            target->SetLocalScale({1.0f + (settings.PunchScaleX.Evaluate(progress) - 1.0f) * scaleRatio,
                                   1.0f + (settings.PunchScaleY.Evaluate(progress) - 1.0f) * scaleRatio, 1.0f});
        if (punchPending && elapsed > PunchActionShare * length) {
            punchPending = false;
            if (punchAction) punchAction();
        }
        if (progressAction) progressAction(progress);
        if (Cancelled(chain)) break;
        co_await engine::NextFrame();
        // The target may go during the wait; the step then ends without calling the progress
        // action again.
        if (!target) co_return;
    }
    // The punch takes 1 as the resting scale and does not bring back a different one the target
    // had before.
    if (target) target->SetLocalScale(glm::vec3(1.0f));
}

/// Holds every other cancellable chain stopped while it lives. A stop whose host goes before its frame is over (a
/// scene that ends) is destroyed unfinished: the flag goes with it rather than cancelling every chain started later.
class StopWindow {
public:
    explicit StopWindow(const UIAnim* stopping) {
        UIAnim::cancelChains = true;
        UIAnim::cancelingChainAnim = stopping;
    }
    ~StopWindow() {
        UIAnim::cancelChains = false;
        UIAnim::cancelingChainAnim = nullptr;
    }
    // A copy's destructor would clear the flags while the original window is still open.
    StopWindow(const StopWindow&) = delete;
    StopWindow& operator=(const StopWindow&) = delete;
};

// Stops the other cancellable chains, then runs the action. Icons return to the pool first; a
// flight that later gives back the same icon is ignored by ReturnFlyingItem.
engine::Routine StopStep(std::weak_ptr<UIAnim> chain, std::function<void()> action) {
    ToastSystem::ReturnAllFlyingItem();
    ui::sounds::Stop(CountingSound);
    {
        // One frame is enough because ProcessChain looks at the flags each frame. The inner scope
        // closes the window before the action runs, so chains started by the action are not
        // cancelled by this stop.
        const StopWindow window(chain.lock().get());
        co_await engine::NextFrame();
    }
    if (action) action();
}

// An animator that is gone, hidden or disabled might not reach the awaited state, so StateStep
// stops waiting for it.
bool AnimatorRunning(const engine::Ref<engine::Animator>& animator) {
    return animator && animator->GetObject().ActiveInHierarchy() && animator->Enabled();
}

engine::Routine StateStep(std::weak_ptr<UIAnim> chain, engine::Ref<engine::Animator> animator, float progress,
                          int layer, std::string state) {
    co_await engine::NextFrame();
    while (AnimatorRunning(animator) && !Cancelled(chain)) {
        // An empty state name accepts whatever state is current; otherwise progress counts only
        // inside the named state.
        const bool inState = state.empty() || animator->CurrentStateName(layer) == state;
        if (inState && animator->NormalizedTime(layer) >= progress) break;
        co_await engine::NextFrame();
    }
}

engine::Routine PopupStep(std::weak_ptr<UIAnim> chain) {
    co_await engine::NextFrame();
    while (PopupSystem::ShowingPopup() && !Cancelled(chain))
        co_await engine::NextFrame();
}

/// Canvas pixels in one world unit of a flight, where the icon is drawn.
float PixelsPerWorldUnit(const engine::Image& icon) {
    engine::Canvas* canvas = icon.GetCanvas();
    // Positions on an overlay canvas are in pixels, so units are converted with the root canvas's
    // scale factor; elsewhere they are taken as they are.
    if (!canvas || canvas->GetMode() != engine::CanvasMode::Overlay) return 1.0f;
    return UIAnim::CanvasUnitsPerWorldUnit * canvas->RootCanvas()->ScaleFactor();
}

engine::Routine FlightStep(std::weak_ptr<UIAnim> chain, engine::Ref<engine::Object> start, engine::Ref<SinkEffect> end,
                           std::shared_ptr<const SpriteSet> anim, float timeLengthOffset) {
    if (!start || !end) co_return;
    engine::Ref<engine::Image> icon(ToastSystem::GetFlyingItem());
    // With no free icon the flight is skipped without waiting, and the sink gets no bump from it.
    if (!icon) co_return;
    const UIAnimSettings& settings = UIAnim::Config();
    const float pixelsPerUnit = PixelsPerWorldUnit(*icon);
    const float lengthFactor = engine::Random::Range(FlightLengthMin, FlightLengthMax);
    // Measured in units, not pixels, so the flight time does not grow with the canvas scale.
    const float distance = glm::distance(start->WorldPosition(), end->GetObject().WorldPosition()) / pixelsPerUnit;
    const float offsetDistance = engine::Random::Range(settings.MinFlyingOffset, settings.MaxFlyingOffset);
    const float meanOffset = (settings.MinFlyingOffset + settings.MaxFlyingOffset) * 0.5f;
    // A wider swing gets a longer first phase: with offsets from 10 to 30 the mean is 20, and an
    // offset of 30 makes the phase 1.5 times the curve's length.
    const float phase1 = (meanOffset > 0 ? offsetDistance / meanOffset : 1.0f) * settings.FlyingOffsetCurve1.Length();
    const float began = engine::Time::GameTime();
    icon->SetEnabled(true);
    const int frameCount = anim ? int(anim->Set.size()) : 0;
    float frame = frameCount > 0 ? float(engine::Random::Range(0, frameCount)) : 0.0f;
    icon->GetObject().SetWorldPosition(start->WorldPosition());
    glm::vec3 offset{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), 0.0f};
    // A zero vector cannot be normalised, so that draw flies without a sideways offset.
    offset = glm::length(offset) > 0 ? glm::normalize(offset) * offsetDistance : glm::vec3(0.0f);
    // A distance of 100 units with a length factor of 1 gives 0.5 + 0.6 = 1.1 seconds; a first
    // phase of 0.4 adds 0.2, and the caller's offset comes on top.
    const float total =
        timeLengthOffset + (lengthFactor * distance * FlightSecondsPerWorldUnit + FlightBaseSeconds) + phase1 * 0.5f;

    for (float elapsed = 0; elapsed < total; elapsed = engine::Time::GameTime() - began) {
        // When an endpoint is lost, the icon goes back to the pool and the sink is not bumped.
        if (!start || !end) {
            ToastSystem::ReturnFlyingItem(icon.Get());
            co_return;
        }
        if (icon && frameCount > 0) {
            icon->SetSprite(anim->Set[size_t(std::clamp(int(std::lround(frame)), 0, frameCount - 1))]);
            frame += engine::Time::DeltaTime() * anim->FPS;
            // With 8 sprites the remainder stays below 7, and rounding can still reach index 7, so
            // the last sprite is shown as well.
            if (frameCount > 1) frame = std::fmod(frame, float(frameCount - 1));
        }
        const float progress = std::clamp(elapsed / total, 0.0f, 1.0f);
        float weight = 0;
        float alpha = 1;
        if (elapsed < phase1) {
            const float phase = std::clamp(elapsed / phase1, 0.0f, 1.0f);
            weight = settings.FlyingOffsetCurve1.Evaluate(phase);
            // The icon fades in over the first quarter of the phase: at 0.25 the root is 0.5 and
            // alpha reaches 1.
            alpha = std::clamp(2.0f * std::sqrt(phase), 0.0f, 1.0f);
        } else {
            // Reached only with phase1 <= elapsed < total, so the divisor is above zero.
            weight =
                settings.FlyingOffsetCurve2.Evaluate(std::clamp((elapsed - phase1) / (total - phase1), 0.0f, 1.0f));
        }
        if (icon) {
            icon->SetColor({1.0f, 1.0f, 1.0f, alpha});
            const glm::vec3 from = start->WorldPosition();
            const glm::vec3 to = end->GetObject().WorldPosition();
            // Moving endpoints are followed.
            const glm::vec3 along = glm::mix(from, to, settings.FlyingLerpCurve.Evaluate(progress));
            icon->GetObject().SetWorldPosition(along + offset * weight * pixelsPerUnit);
        }
        if (Cancelled(chain)) break;
        co_await engine::NextFrame();
    }
    // Reached after a full flight and after a cancelled one, so the sink is bumped in both cases.
    if (SinkEffect* sink = end.Get()) sink->Bump(false);
    ToastSystem::ReturnFlyingItem(icon.Get());
}

// Waits until the sink's latest bump lies within the landing window. A bump shortly before the
// step began counts too, so the step may end almost at once.
engine::Routine LandingStep(std::weak_ptr<UIAnim> chain, engine::Ref<SinkEffect> sink) {
    const float began = engine::Time::GameTime();
    // Ends also when the display goes, or when no icon lands at all (empty pool, source gone).
    while (sink && std::abs(engine::Time::GameTime() - sink->LastBump) > UIAnim::LandingWindow &&
           engine::Time::GameTime() - began < UIAnim::LandingWaitLimit && !Cancelled(chain))
        co_await engine::NextFrame();
    if (!Cancelled(chain)) co_await engine::NextFrame();
}

// Has no wait in it, so the chain goes on to its next step in the same frame.
engine::Routine ReleaseStep() {
    UIAnim::blocks.clear();
    co_return;
}

} // namespace

// A chain has to be owned by a shared pointer, because Append and the builder calls take shared
// and weak pointers from it.
std::shared_ptr<UIAnim> UIAnim::New() {
    Init();
    return std::shared_ptr<UIAnim>(new UIAnim());
}

void UIAnim::Init() {
    // Loaded once and shared by all chains. Without assets nothing is stored, and the next call
    // tries again.
    if (config) return;
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    if (assets) config = assets->Load<UIAnimSettings>(SettingsName);
}

const UIAnimSettings& UIAnim::Config() {
    Init();
    if (!config) {
        // Default settings stand in until the asset can be loaded, so callers get a valid
        // reference either way.
        static const UIAnimSettings none;
        return none;
    }
    return *config;
}

// The Game object hosts chains whose first hosted step has no component of its own to run on.
engine::Component* UIAnim::Hub() const {
    return ui::Singleton<Game>::Instance().Get();
}

// Queues a step and, if the chain is not yet processed, starts it on the host. Steps without a
// host wait until one with a host is appended. Later hosts are ignored, so the first one carries
// the whole chain.
void UIAnim::Append(engine::Routine step, engine::Component* host) {
    chain.push_back(std::move(step));
    if (processingChain || !host) return;
    processingChain = true;
    // The routine holds a shared pointer, so a running chain lives on when its creator drops it.
    host->StartRoutine(ProcessChain(shared_from_this()));
}

// Runs the steps in order. Because the queue is looked at again after each step, steps appended by
// an action while the chain runs are played too.
engine::Routine UIAnim::ProcessChain(std::shared_ptr<UIAnim> self) {
    auto stoppedByOthers = [&self] { return self->cancelable && cancelChains && cancelingChainAnim != self.get(); };
    while (!self->chain.empty()) {
        engine::Routine& step = self->chain.front();
        bool running = step.Step();
        while (running) {
            // Checked after each advance of a step, so a running chain notices a stop within the
            // frame the window stays open.
            if (stoppedByOthers()) self->canceled = true;
            DynamicTargetFPS::SetFPSBoost();
            if (self->canceled) {
                // Driven to its end within this frame: every built-in step ends at its next look at the flag.
                step.RunToEnd();
                break;
            }
            co_await engine::NextFrame();
            running = step.Step();
        }
        // Also reached when the step finished by itself in the frame of the stop. The remaining
        // steps are dropped; a chain cancelled in another way keeps them and drives each to its
        // end instead.
        if (stoppedByOthers()) {
            self->chain.clear();
            // The list is moved out first, so an action that records or clears cancel actions does
            // not disturb the loop.
            std::vector<std::function<void()>> actions = std::exchange(self->chainCancelActions, {});
            for (const std::function<void()>& action : actions)
                if (action) action();
            co_return;
        }
        if (!self->chain.empty()) self->chain.pop_front();
    }
}

UIAnim& UIAnim::Action(std::function<void(UIAnim&)> action) {
    Append(ActionStep(weak_from_this(), std::move(action)), Hub());
    return *this;
}

UIAnim& UIAnim::Delay(std::optional<float> time) {
    // Has no host: a chain made of delays alone does not start. Target or another hosted step has
    // to follow.
    Append(DelayStep(weak_from_this(), time.value_or(Config().DefaultAnimDelay)), nullptr);
    return *this;
}

UIAnim& UIAnim::NumericText(engine::Text* text, const std::string& format, int64_t start, int64_t end, bool scaleUp,
                            bool sound) {
    if (text) {
        engine::Ref<engine::Text> label(text);
        // Recorded on appending, so a stop also sets the final number of a count whose turn has
        // not come. Actions run in the order recorded, so of two counts on one text the later
        // wins.
        chainCancelActions.push_back([label, format, end] {
            if (engine::Text* still = label.Get()) SetFormatted(still, format, end);
        });
    }
    Append(CountingStep(weak_from_this(), engine::Ref<engine::Text>(text), format, start, end, scaleUp, sound), text);
    return *this;
}

UIAnim& UIAnim::SliderAndText(engine::Slider* slider, engine::Text* text, const std::string& format, int64_t start,
                              int64_t end, float replacementTime, bool sound) {
    engine::Ref<engine::Slider> bar(slider);
    engine::Ref<engine::Text> label(text);
    chainCancelActions.push_back([bar, label, format, end] {
        if (!bar || !label) return;
        SetFormatted(label.Get(), format, end);
        bar->SetValue(float(end), false);
    });
    Append(SliderStep(weak_from_this(), bar, label, format, start, end, replacementTime, sound), text);
    return *this;
}

UIAnim& UIAnim::PunchScale(engine::Component* target, std::function<void()> punchAction, float scaleRatio) {
    engine::Ref<engine::Object> object(target ? &target->GetObject() : nullptr);
    Append(PunchStep(weak_from_this(), object, std::move(punchAction), {}, scaleRatio), target);
    return *this;
}

UIAnim& UIAnim::PunchScale(engine::Object* target, std::function<void()> punchAction,
                           std::function<void(float)> progressAction, float scaleRatio) {
    Append(PunchStep(weak_from_this(), engine::Ref<engine::Object>(target), std::move(punchAction),
                     std::move(progressAction), scaleRatio),
           Hub());
    return *this;
}

// Gives the chain a host of the caller's choice if none is set yet, at the cost of one frame.
UIAnim& UIAnim::Target(engine::Component* host) {
    Append(FrameStep(), host);
    return *this;
}

UIAnim& UIAnim::StopAllChains(std::function<void()> action) {
    Append(StopStep(weak_from_this(), std::move(action)), Hub());
    return *this;
}

// The stopping chain is returned so that the caller can append steps to follow the stop.
std::shared_ptr<UIAnim> UIAnim::StopAll(std::function<void()> action) {
    std::shared_ptr<UIAnim> stop = New();
    stop->StopAllChains(std::move(action));
    return stop;
}

UIAnim& UIAnim::WaitForAnimatorState(engine::Animator* animator, float progress, int layer, std::string state) {
    Append(StateStep(weak_from_this(), engine::Ref<engine::Animator>(animator), progress, layer, std::move(state)),
           Hub());
    return *this;
}

UIAnim& UIAnim::WaitForNoPopups() {
    Append(PopupStep(weak_from_this()), Hub());
    return *this;
}

// The routine does not see the cancelled flag, and a cancel drives it to its end within one frame,
// so it must not depend on something that changes only between frames.
UIAnim& UIAnim::RunRoutine(engine::Routine routine) {
    Append(std::move(routine), Hub());
    return *this;
}

// Steps run one after another, so icons that fly at the same time need a chain each.
UIAnim& UIAnim::FlyItem(engine::Object* start, SinkEffect* end, std::shared_ptr<const SpriteSet> anim,
                        float timeLengthOffset) {
    Append(FlightStep(weak_from_this(), engine::Ref<engine::Object>(start), engine::Ref<SinkEffect>(end),
                      std::move(anim), timeLengthOffset),
           Hub());
    return *this;
}

UIAnim& UIAnim::WaitSinkEffect(SinkEffect* seffect) {
    Append(LandingStep(weak_from_this(), engine::Ref<SinkEffect>(seffect)), Hub());
    return *this;
}

UIAnim& UIAnim::UnBlock() {
    // A chain stopped before its release step still lifts the blocks. Both ways clear the whole
    // list, including blocks set by other chains.
    chainCancelActions.push_back([] { blocks.clear(); });
    Append(ReleaseStep(), nullptr);
    return *this;
}

// Takes effect at the call, not when the chain gets this far.
UIAnim& UIAnim::Block(BlockingType type) {
    blocks.push_back(type);
    lastBlockTime = engine::Time::RealTimeSinceStartup();
    return *this;
}

UIAnim& UIAnim::UnCancellable() {
    cancelable = false;
    return *this;
}

bool UIAnim::IsBlocking(BlockingType type) {
    // Measured in real time from the latest Block call, so a new block also extends the older
    // ones. Once the limit has passed, all are dropped, and a chain that never releases cannot
    // block for good.
    if (engine::Time::RealTimeSinceStartup() - lastBlockTime > BlockSeconds) {
        blocks.clear();
        return false;
    }
    return std::ranges::find(blocks, type) != blocks.end();
}
