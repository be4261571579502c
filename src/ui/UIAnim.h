#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Component;
class Object;
class Slider;
class Text;
} // namespace engine
class SinkEffect;
class SpriteSet;
class UIAnimSettings;

/// A chain of interface animation steps that run one after another: counting a number, a slider and its text,
/// punching a widget's scale, flying currency icons to the display that takes them, waiting (a time, an animation
/// state, the popups, the first landing) and calling back into the screen between steps. Each appending call
/// returns the chain, so a whole animation is one expression; the chain starts as soon as a step that names its
/// host is appended, and is spent once its list has run empty, been cancelled or lost its host.
///
///     UIAnim::New()->Block(UIAnim::BlockingType::SC).UnCancellable()
///         .Action([=](UIAnim&) { ...one FlyItem chain per coin... })
///         .WaitSinkEffect(sink).NumericText(label, "{0}", before, after, true, true).UnBlock().PunchScale(label, {},
///         1);
///
/// While a chain blocks a display, views that write amounts leave it alone, so the counting is not overwritten.
class UIAnim : public std::enable_shared_from_this<UIAnim> {
public:
    /// The displays a chain can block.
    enum class BlockingType : int { SC = 0, HC = 1, Trophy = 2, Ring = 3, Spintoken = 4 };

    /// A block ends at the first release of any chain, or this long after the latest `Block`, in real seconds.
    static constexpr float BlockSeconds = 3.0f;
    /// A delay that began under the loading screen lasts this much longer once the scene is ready.
    static constexpr float NotReadyExtraDelay = 2.0f;
    /// A landing this close before the wait counts.
    static constexpr float LandingWindow = 0.3f;
    /// Longest wait for a landing: longer than any flight, for when no icon ever lands.
    static constexpr float LandingWaitLimit = 6.0f;

    /// The steps still to run; the first is the running one.
    std::deque<engine::Routine> chain;
    std::vector<std::function<void()>> chainCancelActions;
    bool processingChain = false;
    bool cancelable = true;
    bool canceled = false;

    static bool cancelChains;
    static const UIAnim* cancelingChainAnim;
    static std::vector<BlockingType> blocks;
    static float lastBlockTime;
    static std::shared_ptr<const UIAnimSettings> config;

    /// A new chain; chains are always shared, since their routines keep them alive while they run.
    static std::shared_ptr<UIAnim> New();

    UIAnim& Action(std::function<void(UIAnim&)> action);
    UIAnim& Delay(std::optional<float> time = std::nullopt);
    /// Counts `text` from `start` to `end` in `format` (argument 0 is the value, as "{0}" or "{0}/40").
    UIAnim& NumericText(engine::Text* text, const std::string& format, int64_t start, int64_t end, bool scaleUp,
                        bool sound);
    UIAnim& SliderAndText(engine::Slider* slider, engine::Text* text, const std::string& format, int64_t start,
                          int64_t end, float replacementTime, bool sound);
    UIAnim& PunchScale(engine::Component* target, std::function<void()> punchAction = {}, float scaleRatio = 1);
    UIAnim& PunchScale(engine::Object* target, std::function<void()> punchAction,
                       std::function<void(float)> progressAction, float scaleRatio);
    UIAnim& Target(engine::Component* host);
    /// Cancels every other cancellable chain that runs in the next frame, and gives back every flying icon.
    UIAnim& StopAllChains(std::function<void()> action = {});
    UIAnim& WaitForAnimatorState(engine::Animator* animator, float progress, int layer, std::string state);
    UIAnim& WaitForNoPopups();
    UIAnim& RunRoutine(engine::Routine routine);
    UIAnim& FlyItem(engine::Object* start, SinkEffect* end, std::shared_ptr<const SpriteSet> anim,
                    float timeLengthOffset);
    UIAnim& WaitSinkEffect(SinkEffect* seffect);
    UIAnim& UnBlock();

    UIAnim& Block(BlockingType type);
    UIAnim& UnCancellable();
    bool IsAnimating() const { return !chain.empty(); }
    static bool IsBlocking(BlockingType type);
    /// The settings asset, loaded on first use.
    static const UIAnimSettings& Config();
    static void Init();
    /// A fresh chain that stops all others: the class-level form.
    static std::shared_ptr<UIAnim> StopAll(std::function<void()> action = {});

    /// Canvas units in one world unit of a flight: the 750-unit-wide layout spans 7.5 world units, as the
    /// interface does in front of its camera, so flights and offsets keep the lengths they were tuned for.
    static constexpr float CanvasUnitsPerWorldUnit = 100.0f;

private:
    UIAnim() = default;
    void Append(engine::Routine step, engine::Component* host);
    engine::Component* Hub() const;
    static engine::Routine ProcessChain(std::shared_ptr<UIAnim> self);
    bool Cancelled() const { return canceled; }
};
