#pragma once

#include "engine/math/Curve.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class Text;
} // namespace engine
class RewardUIHelper;

/// The lucky wheel: eight segments of the player's wheel, the last a gem jackpot that grows with every other prize
/// collected. Holding the spin button winds the wheel back, releasing it spends a token and spins it for a random
/// time along a designer curve; where it comes to rest is the prize, which pulses until it is tapped. Without tokens
/// the button plays a video for one.
class PopupLuckyWheel : public ui::MPBehaviour<GamePlayer> {
public:
    class PopupLuckyWheelPopup : public PopupCapability<PopupLuckyWheel> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupLuckyWheel> Singleton{*this};
    PopupLuckyWheelPopup popup{*this};

    /// The wheel, turned about its z axis; the reward views, highlights and blur layers turn with it.
    engine::Ref<engine::Image> Spinner;
    /// Pictures of the wheel from sharp (first) to fully smeared (last), cross-faded by speed.
    std::vector<engine::Ref<engine::Image>> SpinnerBlurs;
    float MaxBlurSpeed = 360.0f; ///< Degrees per second of the full blur.
    float AlignSpeed = 90.0f;    ///< Degrees per second below which the wheel is pulled onto a segment centre.
    /// Pull strength over 1 - speed / `AlignSpeed`: 0 at 0, so a fast wheel runs free.
    engine::Curve AlignCurve;
    float MaxSpeed = 900.0f; ///< Top spin speed, degrees per second.
    float LoadSpeed = 60.0f; ///< Wind-up speed, degrees per second.
    /// Shortest and longest spin, seconds; several turns apart, or the result could be aimed.
    glm::vec2 TimeRange{4.0f, 7.0f};
    /// Where the eight reward views sit on the wheel, in segment order.
    std::vector<engine::Ref<engine::RectTransform>> RewardPositions;
    std::vector<engine::Ref<engine::Image>> HighLights; ///< One per segment.
    engine::Ref<engine::Text> GemIncrease;              ///< "+" and the jackpot's growth per prize.
    /// Spin speed as a share of `MaxSpeed` over the spin's normalised time: high at first, 0 at the end.
    engine::Curve SpinProgress;
    engine::Ref<engine::Object> LuckyButton;   ///< Spin for a token.
    engine::Ref<engine::Object> LuckyAdButton; ///< Spin for a video.
    engine::Ref<engine::Image> LuckyWheelVideoIcon;
    engine::Ref<engine::Object> LuckyWheelPriceGroup;
    engine::Ref<engine::Object> LuckyWheelBadge; ///< Always hidden.
    engine::Ref<engine::Text> LuckyWheelBadgeText;
    std::vector<engine::Ref<engine::Image>> ActionButtonBg;
    glm::vec4 NormalButtonColor{1.0f}, DisabledButtonColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Curve ScaleUpCurve;    ///< Scale of a new segment's reward as it appears.
    engine::Curve GemScaleUpCurve; ///< Scale of the jackpot as it grows.
    float NormalSize = 0.0f;       ///< Popup height without the special reward.
    float LargeSize = 0.0f;        ///< Popup height with it.
    engine::Ref<engine::RectTransform> PopupSize;
    engine::Ref<RewardUIHelper> SpecialReward;
    engine::Ref<engine::Object> SpecialGroup;
    engine::Ref<engine::Text> SpecialRewardDesc;
    /// The segments' reward views, copies of the hidden template.
    std::vector<engine::Ref<RewardUIHelper>> rewards;
    /// The odds button of the regional edition.
    engine::Ref<engine::Object> Chances;
    /// The popup's close button, greyed out while a released spin runs (nothing closes the wheel then).
    engine::Ref<engine::Button> CloseButton;

    bool CreateWhileInactive() const override { return true; }
    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;

    void OnSpinDown();
    void OnSpinUp();
    void OnChances();

    /// The segment under the pointer.
    int GetSelected() const;
    void SpinnerBlur(float blur);
    void SetHighlights();

    /// The segment under the pointer with the wheel at `degrees` about z: segment k rests at -45k.
    static int SegmentAt(float degrees);
    /// The spin may end before its time: the wheel moves less than a degree a frame and rests on a segment centre.
    /// The frame counts as at least 1/60 s, so that a fast or an empty frame does not stop a wheel at speed.
    static bool StopsEarly(float speed, float frameSeconds, float degrees);
    /// Opacity of each of `layers` blur layers at blur 0..1: the two nearest share it, the nearest is full.
    static std::vector<float> BlurOpacities(float blur, int layers);

private:
    int LastClaimed = -1;
    bool isPulsing = false;
    bool released = false;
    bool spinning = false;
    float currentSpeed = 0.0f; ///< Signed, degrees per second.

    bool RevealWaits() const;
    void SetAngle(float degrees);
    float Angle() const;
    void Claim();
    void FinishSpin();
    void GrantSpecialReward(GamePlayer& player);

    static engine::Routine Spin(engine::Ref<PopupLuckyWheel> self);
    static engine::Routine Pulsing(engine::Ref<PopupLuckyWheel> self);
    static engine::Routine Show(engine::Ref<PopupLuckyWheel> self, engine::Ref<RewardUIHelper> view);
    static engine::Routine BumpGems(engine::Ref<PopupLuckyWheel> self, int gems);
};
