#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/UIAnim.h"
#include "ui/WatchedCoroutine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Animator;
class Object;
class Slider;
class Text;
} // namespace engine
class LeagueWidgetUI;
class SinkEffect;
class SpriteSet;

/// One animated group of the league widget: the collect or the chest earned. It wraps the group's animator (trigger
/// "Start" plays it; it ends in the state "Finished") and offers what the group's clips call as events: the
/// currency fly-outs, the switch of the zone picture, the chest line, the chest flight and the switch-off.
class LeagueWidgetAnimationHelper : public engine::Component {
public:
    /// Where the fly-outs land and count: the top bar's and the main screen's currency displays. The top bar and
    /// the main screen fill it in when they are created; a currency without its display flies nothing.
    struct RewardDisplays {
        engine::Ref<SinkEffect> SCTarget, HCTarget, SpintokensTarget, ThrophyTarget;
        engine::Ref<engine::Text> SoftCurrency, HardCurrency, Spinktokens, TrophyCountText;
        engine::Ref<engine::Slider> LeagueProgressionSlider;
        /// Shown in place of the token count while the player has none.
        engine::Ref<engine::Object> SpintokensVideo;
        /// The trophy-hunt button's bar and count, which count up with the league bar.
        engine::Ref<engine::Slider> TrophyHuntCount;
        engine::Ref<engine::Text> TrophyHuntCountText;
        /// The main screen's newest chest tile, where an awarded league chest lands; hidden during the flight.
        engine::Ref<engine::Object> NewestChestSlot;
    };
    static RewardDisplays displays;

    engine::Ref<LeagueWidgetUI> widget;
    /// Found on the same object at creation; may be none.
    engine::Ref<engine::Animator> animator;
    /// Fly-out chains of this group that may still run.
    std::vector<std::shared_ptr<UIAnim>> uiAnim;
    /// The chest flight started from this group.
    std::optional<ui::WatchedCoroutine> flying;

    void OnCreate() override;

    void StartAnimation();
    void ResetAnimator();
    /// Back to the state "Start"; the animator stays on.
    void DisableAnimator();
    /// Switches the group off and gives the race button back.
    void Off();
    /// The animation has reached "Finished" (or the group is off); with `waitChest`, also no chest flight runs.
    bool IsFinished(bool waitChest);
    /// Some fly-out chain still runs; spent ones are dropped.
    bool HasUIAnims();

    void SwitchImages();
    void SwitchChestHelperText();
    void FlyChest();
    void FlyCurrencies();

    /// Icons that fly for an amount: one for every two, at most ten.
    static int IconCount(int64_t amount);
    /// Builds one fly-out chain: block the display, fly the icons, count the display up once they land.
    void FlyCurrency(UIAnim::BlockingType type, int count, engine::Object* start, SinkEffect* target,
                     const std::shared_ptr<const SpriteSet>& sprites, engine::Slider* slider, engine::Text* display,
                     float offset, int64_t maximum, int64_t from, int64_t to);
};
