/*
 * Draws the prize wheel and runs a spin from the finger going down to the prize being collected.
 * `spinning` without `released` is the wind-up, both together are the real spin, and a
 * `LuckyWheelWon` of 0 or more on the player is a prize still to be collected. OnSpinDown starts
 * the Spin routine, OnSpinUp lets it go, FinishSpin records the segment and Claim clears it.
 * Assign redraws the popup from the player and starts the routines that pulse the winner and
 * reveal a claimed segment. The drawn angle decides the outcome, so SegmentAt and the angle set in
 * Assign must agree.
 */
#include "shop/PopupLuckyWheel.h"
#include "model/BBState.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/CurveFields.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/math/Scalar.h"
#include "engine/math/Smoothing.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "model/LuckyWheelConfigs.h"
#include "model/LuckyWheelState.h"
#include "model/TrophyHuntReward.h"
#include "net/AdsManager.h"
#include "net/CloudKit.h"
#include "shop/PopupSpecialReward.h"
#include "shop/RewardUIHelper.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <fmt/format.h>

#include <cmath>

COMPONENT(PopupLuckyWheel, BASE(ui::MPBehaviour<>),
          FIELDS(popup, Spinner, SpinnerBlurs, MaxBlurSpeed, AlignSpeed, AlignCurve, MaxSpeed, LoadSpeed, TimeRange,
                 RewardPositions, HighLights, GemIncrease, SpinProgress, LuckyButton, LuckyAdButton,
                 LuckyWheelVideoIcon, LuckyWheelPriceGroup, OPTIONAL(LuckyWheelBadge), OPTIONAL(LuckyWheelBadgeText),
                 ActionButtonBg, NormalButtonColor, DisabledButtonColor, ScaleUpCurve, GemScaleUpCurve, NormalSize,
                 LargeSize, PopupSize, SpecialReward, SpecialGroup, SpecialRewardDesc, OPTIONAL(Chances),
                 OPTIONAL(CloseButton)),
          HANDLERS(OnChances));

namespace {

constexpr int Segments = LuckyWheelConfigs::Segments;
// Segment i rests under the pointer at an angle of -i * SegmentDegrees; highlights, centres and
// the final angle all build on this step.
constexpr float SegmentDegrees = 360.0f / float(Segments);
/// Wind-up: the speed it settles at as a share of `LoadSpeed`, how soon, and how fast it may change.
constexpr float WindUpShare = 0.3f;
constexpr float WindUpSmoothSeconds = 0.85f;
constexpr float WindUpMaxChange = 100.0f;
/// Ticks of the pointer come at most every few frames, or a fast wheel would buzz.
constexpr int64_t TickFrames = 3;
/// The frame time the early stop assumes at least: a frame at 60 per second.
constexpr float LeastFrameSeconds = 1.0f / 60.0f;
// Serves StopsEarly twice: as the most a frame may still move the wheel, and as the furthest it
// may lie from a segment's centre.
constexpr float StopDegrees = 1.0f;
/// Highlights: the lit share of the brightness, and how fast an unlit one fades (opacity per second).
constexpr float LitShare = 0.5f;
constexpr float HighlightFadePerSecond = 3.0f;
// Radians per second inside |cos|, so the winner's light goes from full to dark and back in pi /
// 6, about 0.52 seconds.
constexpr float PulseRate = 6.0f;
/// Reveals of a new segment and of the grown jackpot, after the grant's own animation.
constexpr float RevealDelaySeconds = 0.3f;
constexpr float RevealSeconds = 0.2f;
constexpr float BumpSeconds = 0.5f;
// A share of BumpSeconds: the number changes 0.075 seconds into the bump, while the jackpot is
// already growing.
constexpr float BumpCountAt = 0.15f;
constexpr int PlainVibration = 0;

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

const LuckyWheelConfigs* Configs() {
    return Game::settings().LuckyWheelConfigs.Get();
}

void SetOpacity(engine::Image* image, float opacity) {
    if (!image) return;
    glm::vec4 colour = image->Color;
    colour.a = opacity;
    image->SetColor(colour);
}

float OpacityOf(const engine::Image* image) {
    return image ? image->Color.a : 0.0f;
}

// The opacity goes through the canvas group, so a view without one still takes the scale but does
// not fade.
void SetViewLook(RewardUIHelper& view, float opacity, float scale) {
    if (engine::CanvasGroup* group = view.CanvasGroup.Get()) group->SetAlpha(opacity);
    view.GetObject().SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

// True while an animation holds the gem or coin display, as the coin fly-in of PopupBuySC does
// until its counter has finished.
bool CurrencyDisplayBlocked() {
    return UIAnim::IsBlocking(UIAnim::BlockingType::HC) || UIAnim::IsBlocking(UIAnim::BlockingType::SC);
}

bool SpecialRewardShowing() {
    PopupSpecialReward* shown = ui::Singleton<PopupSpecialReward>::Instance().Get();
    return shown && shown->popup.canvas && shown->popup.canvas->Enabled();
}

/// Wraps an angle into 0..360 the way the spin keeps its running angle.
float WrapDegrees(float degrees) {
    // At most one turn is added or taken, so the input must lie within a turn of the range: -30
    // becomes 330 and 400 becomes 40. Exactly 360 stays 360, which SegmentAt reads the same as 0.
    if (degrees < 0) {
        degrees += 360.0f;
        if (degrees > 360.0f) degrees -= 360.0f;
    }
    if (degrees > 360.0f) degrees -= 360.0f;
    return degrees;
}

} // namespace

// Pure rules -------------------------------------------------------------------------------------------------------

int PopupLuckyWheel::SegmentAt(float degrees) {
    // Segments are numbered against the angle, so the rounded step is subtracted from the last
    // index. With n segments, angle 0 shifts to 360 - SegmentDegrees, rounds to step n - 1 and
    // gives segment 0; an angle of one SegmentDegrees shifts to 0 and gives segment n - 1.
    float shifted = degrees - SegmentDegrees;
    while (shifted < 0)
        shifted += 360.0f;
    while (shifted > 360.0f)
        shifted -= 360.0f;
    int segment = Segments - 1 - int(engine::RoundHalfEven(shifted / SegmentDegrees));
    // A shifted angle that rounds up to a full turn gives step n and so -1, which is the last
    // segment again.
    if (segment < 0) segment += Segments;
    if (segment > Segments - 1) segment -= Segments;
    return segment;
}

bool PopupLuckyWheel::StopsEarly(float speed, float frameSeconds, float degrees) {
    // The frame time is taken as at least 1/60 second, so a high frame rate does not make a wheel
    // look slow too soon. At 30 degrees per second a frame of 1/120 still counts as 0.5 degrees;
    // from 60 degrees per second on the wheel does not stop here.
    const float moved = std::abs(speed * std::max(frameSeconds, LeastFrameSeconds));
    if (moved >= StopDegrees) return false;
    // Slowness alone is not enough: the wheel must also lie within a degree of a centre, or it
    // would halt between two prizes.
    const float centre = SegmentDegrees * engine::RoundHalfEven(degrees / SegmentDegrees);
    return std::abs(degrees - centre) <= StopDegrees;
}

std::vector<float> PopupLuckyWheel::BlurOpacities(float blur, int layers) {
    std::vector<float> opacities(size_t(std::max(0, layers)), 0.0f);
    if (layers <= 0) return opacities;
    // The blur picks a place between the layers, and the two layers around it share the opacity.
    // With 4 layers a blur of 0.4 gives position 1.2: layer 1 gets 0.8, layer 2 gets 0.2 and the
    // others 0.
    const float position = blur * float(layers - 1);
    for (int layer = 0; layer < layers; ++layer)
        opacities[size_t(layer)] = std::max(0.0f, 1.0f - std::abs(float(layer) - position));
    // The nearest layer is made opaque, so the wheel never shows through half-faded layers alone;
    // in the example layer 1 goes from 0.8 to 1. The clamp keeps a blur above 1 on the last layer.
    opacities[size_t(engine::Clamp(engine::RoundToInt(position), 0, layers - 1))] = 1.0f;
    return opacities;
}

// Drawing ----------------------------------------------------------------------------------------------------------

void PopupLuckyWheel::OnCreate() {
    ui::MPBehaviour<GamePlayer>::OnCreate();
    // The spin buttons answer the finger going down and coming up, not a tap.
    engine::Ref<PopupLuckyWheel> self(this);
    // Both buttons get the same handlers, which decide by the player's tokens whether the press
    // means a spin or an ad. A trigger already on the button is reused. The handlers hold a Ref
    // and check it at each event, as the popup may be gone by then.
    for (const engine::Ref<engine::Object>& button : {LuckyButton, LuckyAdButton}) {
        engine::Object* target = button.Get();
        if (!target) continue;
        auto* events = target->GetComponent<engine::EventTrigger>();
        if (!events) events = target->AddComponent<engine::EventTrigger>();
        events->Add(engine::TriggerKind::Press, [self](engine::PointerEvent&) {
            if (PopupLuckyWheel* wheel = self.Get()) wheel->OnSpinDown();
        });
        events->Add(engine::TriggerKind::Release, [self](engine::PointerEvent&) {
            if (PopupLuckyWheel* wheel = self.Get()) wheel->OnSpinUp();
        });
    }
}

// Everything is drawn from the player's state, so this may run again in the middle of things: Spin
// calls it through ReAssign as the wind-up begins. Without a player or the wheel's settings the
// last drawing stays.
void PopupLuckyWheel::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    const LuckyWheelConfigs* configs = Configs();
    if (!conf || !configs) return;
    GamePlayer& player = *conf;
    SpinnerBlur(0);
    SetHighlights();
    // Runs before the segments are read, so that the cards show the wheel as it leaves it. -1
    // names no claimed segment, where Claim passes the won one.
    configs->UpdateWheel(player, -1);

    // A released spin or an uncollected prize greys the buttons; a wind-up does not. This sets
    // their colour and no more: OnSpinDown and OnSpinUp test the same state themselves.
    const bool buttonsEnabled = !(spinning && released) && player.LuckyWheelWon < 0;
    std::vector<std::shared_ptr<TrophyHuntReward>> segmentRewards;
    segmentRewards.reserve(player.LuckyWheel.size());
    // An empty segment adds a null instead of being skipped, because the position in this list is
    // the segment's number everywhere else.
    for (const std::shared_ptr<LuckyWheelState>& segment : player.LuckyWheel)
        segmentRewards.push_back(segment ? segment->Reward : nullptr);
    AssignSubArray<TrophyHuntReward>(segmentRewards, rewards, 0);

    bool bumpJackpot = false;
    const bool revealWaits = RevealWaits();
    engine::Ref<PopupLuckyWheel> self(this);
    for (size_t index = 0; index < rewards.size(); ++index) {
        RewardUIHelper* view = rewards[index].Get();
        if (!view) continue;
        if (index < RewardPositions.size())
            if (const engine::RectTransform* place = RewardPositions[index].Get()) {
                if (auto* rect = view->GetObject().GetComponent<engine::RectTransform>())
                    rect->SetAnchoredPosition(place->AnchoredPosition);
                // Turned with its segment, so that the prize under the pointer reads upright.
                view->GetObject().SetLocalEulerAngles(place->GetObject().LocalEulerAngles());
            }
        // Each card is first made dead to taps and loses its old collect delegate; the won one
        // gets both back further down. Otherwise the card of an earlier win could still call
        // Claim.
        if (view->Button) view->Button->SetInteractable(false);
        view->CollectDelegate = nullptr;
        SetViewLook(*view, 1.0f, 1.0f);
        // The segment claimed last stays hidden while its grant is still being shown, and Show
        // brings it in afterwards. With nothing to wait for it appears at once.
        const bool heldBack = int(index) == LastClaimed && revealWaits;
        view->GetObject().SetActive(!heldBack);
        if (heldBack) {
            StartRoutine(Show(self, rewards[index]));
            // Claiming another segment than the jackpot also plays the jackpot's growth; a claimed
            // jackpot has its own reveal instead.
            if (int(index) != LuckyWheelConfigs::GemSegment) bumpJackpot = true;
        }
    }

    const LuckyWheelTierDistribution* distribution = configs->GetDistribution(player.League());
    const int growth = distribution ? distribution->GemIncrease : 0;
    if (bumpJackpot && rewards.size() > size_t(LuckyWheelConfigs::GemSegment)) {
        if (RewardUIHelper* jackpot = rewards[LuckyWheelConfigs::GemSegment].Get())
            if (const std::shared_ptr<TrophyHuntReward> gems = jackpot->AssignedTo()) {
                // The player's state already holds the grown jackpot, so the card goes back by one
                // step until BumpGems counts it up. With 120 gems and a growth of 5 it shows 115
                // first.
                jackpot->SetCount(gems->Gems - growth);
                StartRoutine(BumpGems(self, gems->Gems));
            }
    }

    for (const engine::Ref<engine::Image>& background : ActionButtonBg)
        if (engine::Image* image = background.Get())
            image->SetColor(buttonsEnabled ? NormalButtonColor : DisabledButtonColor);

    const std::shared_ptr<LuckyWheelConfigs::LWSpecialDeal> special = configs->GetSpecialReward(player);
    ui::Show(SpecialGroup, special != nullptr);
    if (engine::RectTransform* body = PopupSize.Get())
        body->SetSizeDelta({body->SizeDelta.x, special ? LargeSize : NormalSize});
    if (special) {
        ui::SetText(SpecialRewardDesc,
                    fmt::format(fmt::runtime(Text("LUCKYSPECIALREWARD")), configs->SpecialRewardSpinNeeded(player)));
        // GrantSpecialReward later compares this view's reward with the one due, so the assignment
        // matters beyond the drawing.
        if (RewardUIHelper* view = SpecialReward.Get()) view->Assign(special->SpecialWheelReward);
    }

    const bool tokens = player.Spintokens > 0;
    ui::Show(LuckyButton, tokens);
    ui::Show(LuckyAdButton, !tokens);
    if (LuckyWheelVideoIcon) LuckyWheelVideoIcon->GetObject().SetActive(!tokens);
    ui::Show(LuckyWheelPriceGroup, tokens);
    if (!tokens) AdsManager::IsAvailable(AdsManager::RewardType::FreeSpin);
    ui::Show(LuckyWheelBadge, false);
    ui::SetText(GemIncrease, "+" + std::to_string(growth));

    // The win is stored on the player, so this part also restores a wheel that is opened again
    // with a prize still waiting: the winner pulses, lies under the pointer and can be tapped.
    if (player.LuckyWheelWon >= 0) {
        if (!isPulsing) StartRoutine(Pulsing(self));
        // The inverse of SegmentAt: GetSelected gives the won segment back from this angle.
        SetAngle(-SegmentDegrees * float(player.LuckyWheelWon));
        if (size_t(player.LuckyWheelWon) < rewards.size())
            if (RewardUIHelper* won = rewards[size_t(player.LuckyWheelWon)].Get()) {
                if (won->Button) won->Button->SetInteractable(true);
                won->CollectDelegate = [self] {
                    if (PopupLuckyWheel* wheel = self.Get()) wheel->Claim();
                };
            }
    }

    popup.HideDelegate = [self] {
        PopupLuckyWheel* wheel = self.Get();
        if (!wheel) return;
        // A wind-up that was never let go is dropped with the popup: it cost nothing.
        if (!wheel->released) wheel->spinning = false;
        wheel->CleanAssignment();
    };
    ui::Show(Chances, Game::settings().CNVersion);
}

bool PopupLuckyWheel::RevealWaits() const {
    return CurrencyDisplayBlocked() || SpecialRewardShowing();
}

// Reads the angle from the scene object, so during a spin the answer belongs to the wheel as last
// drawn.
int PopupLuckyWheel::GetSelected() const {
    return SegmentAt(Angle());
}

float PopupLuckyWheel::Angle() const {
    const engine::Image* wheel = Spinner.Get();
    return wheel ? wheel->GetObject().LocalEulerAngles().z : 0.0f;
}

void PopupLuckyWheel::SetAngle(float degrees) {
    if (engine::Image* wheel = Spinner.Get()) wheel->GetObject().SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

void PopupLuckyWheel::SpinnerBlur(float blur) {
    const std::vector<float> opacities = BlurOpacities(blur, int(SpinnerBlurs.size()));
    for (size_t layer = 0; layer < SpinnerBlurs.size(); ++layer)
        SetOpacity(SpinnerBlurs[layer].Get(), opacities[layer]);
}

void PopupLuckyWheel::SetHighlights() {
    // At rest and in the wind-up no segment is lit. This also clears the light that FinishSpin
    // leaves on the winner, before Pulsing takes it over.
    if (!(spinning && released)) {
        for (const engine::Ref<engine::Image>& highlight : HighLights)
            SetOpacity(highlight.Get(), 0);
        return;
    }
    const int selected = GetSelected();
    const float share = MaxSpeed != 0 ? currentSpeed / MaxSpeed : 0.0f;
    // The lights come up as the wheel slows: at full speed the brightness is 0, at half speed 1 -
    // 0.25 = 0.75, which LitShare turns into an opacity of 0.375.
    const float brightness = engine::Clamp01(1.0f - share * share);
    const float frame = engine::Time::DeltaTime();
    for (size_t index = 0; index < HighLights.size(); ++index) {
        engine::Image* highlight = HighLights[index].Get();
        if (!highlight) continue;
        const float apart =
            std::abs(engine::DeltaAngle(SegmentDegrees * float(index), SegmentDegrees * float(selected)));
        // Besides the selected segment, those closer to it than the wheel turns in this frame are
        // lit, so a fast wheel leaves no gaps between frames. DeltaAngle measures across the 0/360
        // seam.
        const bool lit = int(index) == selected || std::abs(currentSpeed * frame) > apart;
        if (lit)
            SetOpacity(highlight, brightness * LitShare);
        else if (OpacityOf(highlight) > 0)
            SetOpacity(highlight, std::max(0.0f, OpacityOf(highlight) - HighlightFadePerSecond * frame));
    }
}

// Input ------------------------------------------------------------------------------------------------------------

void PopupLuckyWheel::OnSpinDown() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    // `released` keeps its value after a spin has ended, so it is tested together with `spinning`
    // to mean a spin under way.
    if (!player || (spinning && released) || player->LuckyWheelWon >= 0 || player->Spintokens <= 0) return;
    // Cleared before the routine starts: left over as true from the last spin, it would end the
    // wind-up in its first step.
    released = false;
    // A second press during the wind-up, from another finger for instance, joins the running
    // routine instead of starting a second one.
    const bool windUp = !spinning;
    spinning = true;
    if (windUp) StartRoutine(Spin(engine::Ref<PopupLuckyWheel>(this)));
}

void PopupLuckyWheel::OnSpinUp() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player) return;
    // Tested before the tokens, because the last token is already taken while its spin runs: a tap
    // then gets the toast and not an ad.
    if ((spinning && released) || player->LuckyWheelWon >= 0) {
        ToastSystem::Show(Text("LUCKYSPINBUTTONTOAST"));
        return;
    }
    if (player->Spintokens > 0) {
        // The flag is all that is set here; the Spin routine sees it when it next resumes, takes
        // the token and begins the real spin.
        if (spinning) released = true;
        return;
    }
    if (!AdsManager::IsAvailable(AdsManager::RewardType::FreeSpin)) {
        ToastSystem::Show(Text("NOADAVAILABLE"));
        return;
    }
    ui::Singleton<AdsManager>::DoIfNotNull([this](AdsManager& ads) {
        // The ad needs an object as its source; without the video icon the popup's own object
        // stands in.
        engine::Object* source = LuckyWheelVideoIcon ? &LuckyWheelVideoIcon->GetObject() : &GetObject();
        ads.ShowAd(source, AdsManager::RewardType::FreeSpin);
    });
}

void PopupLuckyWheel::OnChances() {
    // The Chinese edition gives the odds in its compliance notice; its texts are only in Chinese, so the other
    // editions show them in the player's language.
    if (Game::settings().CNVersion) return BBState::ShowPopup(false, "CHANCESLUCKYWHEEL", true);
    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([](PopupSimpleMessage& message) {
        message.Assign(std::make_shared<SimpleMessage>(Text("LUCKYSPIN"), Text("CHANCESLUCKYWHEEL"), Text("POPUP_OK"),
                                                       nullptr, nullptr));
        message.popup.Show();
    });
}

// Collecting -------------------------------------------------------------------------------------------------------

void PopupLuckyWheel::Claim() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    const LuckyWheelConfigs* configs = Configs();
    // With no prize waiting a second call changes nothing, since the first one sets LuckyWheelWon
    // to -1.
    if (!player || !configs || player->LuckyWheelWon < 0) return;
    const int won = player->LuckyWheelWon;
    configs->UpdateWheel(*player, won);
    // Both values are set before NotifyChange, so a redraw that follows knows which segment to
    // hold back and draws the buttons as free again. The -1 also ends Pulsing.
    LastClaimed = won;
    player->LuckyWheelWon = -1;
    NotifyChange(player);
}

void PopupLuckyWheel::FinishSpin() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    // Read once, before anything below can redraw the wheel, and used for both the sound and the
    // recorded win.
    const int won = GetSelected();
    if (won == LuckyWheelConfigs::GemSegment) {
        if (player && player->VibrationOn) CloudKit::Vibrate(PlainVibration);
        ui::sounds::Play("HighLevelCard");
    } else {
        ui::sounds::Play("LowLevelCard");
    }
    currentSpeed = 0;
    // Called with the speed at 0 but `spinning` still set, so the winner lights up at its full
    // share; after the flag is cleared the same call would darken it.
    SetHighlights();
    SpinnerBlur(0);
    spinning = false;
    // The lock set by Spin is lifted before the player is checked, so the popup can be closed even
    // when no player is assigned any more.
    if (PopupSystem* root = popup.popupSystem.Get()) root->PreventClosing = false;
    if (engine::Button* close = CloseButton.Get()) close->SetInteractable(true);
    if (!player) return;
    // The win is recorded here, not collected: it waits on the player until the card's delegate
    // calls Claim.
    player->LuckyWheelWon = won;
    GrantSpecialReward(*player);
    NotifyChange(player);
}

void PopupLuckyWheel::GrantSpecialReward(GamePlayer& player) {
    const LuckyWheelConfigs* configs = Configs();
    const std::shared_ptr<LuckyWheelConfigs::LWSpecialDeal> special =
        configs ? configs->GetSpecialReward(player) : nullptr;
    RewardUIHelper* view = SpecialReward.Get();
    // The grant needs a reward that is due and a view that shows this very reward object.
    // `special` is null whenever the settings are, so the first test also guards the use of
    // `configs`.
    if (!special || !special->SpecialWheelReward || configs->SpecialRewardSpinNeeded(player) > 0 || !view ||
        view->AssignedTo() != special->SpecialWheelReward)
        return;
    // The reward's id is noted and the spin count starts again from 0 before the reward is handed
    // out, so code run by the grant already finds it marked as received.
    player.LuckySRs.push_back(special->SpecialRewardID);
    player.LuckySRSpins = 0;
    special->SpecialWheelReward->Reward(view, false);
}

// Routines ---------------------------------------------------------------------------------------------------------

engine::Routine PopupLuckyWheel::Spin(engine::Ref<PopupLuckyWheel> self) {
    if (!self) co_return;
    self->ReAssign();
    self->currentSpeed = self->LoadSpeed;
    float speedChange = 0;
    self->SpinnerBlur(0);
    self->SetHighlights();

    // The wind-up has no time limit: the wheel turns for as long as the finger holds it. It
    // settles at 0.3 of LoadSpeed, so a LoadSpeed of 100 eases down to 30 degrees per second.
    // `speedChange` carries the damping from frame to frame.
    while (self && self->spinning && !self->released) {
        const float frame = engine::Time::DeltaTime();
        self->currentSpeed = engine::SmoothDamp(self->currentSpeed, self->LoadSpeed * WindUpShare, speedChange,
                                                WindUpSmoothSeconds, frame, WindUpMaxChange);
        self->SetAngle(self->Angle() + self->currentSpeed * frame);
        co_await engine::NextFrame{};
    }
    // `spinning` is cleared when the popup is hidden during a wind-up; leaving here means no token
    // is taken.
    if (!self || !self->spinning) co_return;

    const std::shared_ptr<GamePlayer> player = self->AssignedTo();
    const LuckyWheelConfigs* configs = Configs();
    if (player) {
        // The token is paid at release, before the segment is known. The spin counts towards the
        // special reward while one is on offer and still needs spins.
        player->Spintokens = std::max(0, player->Spintokens - 1);
        if (configs && configs->GetSpecialReward(*player) && configs->SpecialRewardSpinNeeded(*player) > 0)
            ++player->LuckySRSpins;
        NotifyChange(player);
    }
    // NotifyChange runs code outside this routine, so the popup is checked again before its
    // members are used.
    if (!self) co_return;
    // From here to FinishSpin the popup cannot be closed, as the token is spent and the prize not
    // yet recorded.
    if (PopupSystem* root = self->popup.popupSystem.Get()) root->PreventClosing = true;
    if (engine::Button* close = self->CloseButton.Get()) close->SetInteractable(false);
    const float spinSeconds = Game::RandomRange(self->TimeRange.x, self->TimeRange.y);
    const double start = engine::Time::PreciseGameTime();
    float angle = WrapDegrees(self->Angle());
    int previous = -1;
    int64_t lastTick = 0;

    for (;;) {
        const float elapsed = float(engine::Time::PreciseGameTime() - start);
        if (elapsed >= spinSeconds) break;
        const float frame = engine::Time::DeltaTime();
        // The curve gives the share of MaxSpeed for the part of the spin time that has passed, so
        // the slowing down is shaped by the curve and not by friction.
        self->currentSpeed = -self->SpinProgress.Evaluate(elapsed / spinSeconds) * self->MaxSpeed;
        angle = WrapDegrees(angle + self->currentSpeed * frame);

        // The pointer reads the wheel as the last frame drew it.
        const int under = self->GetSelected();
        // A tick needs a new segment under the pointer and more than three frames since the last
        // sound. `previous` moves on even when the tick is left out, so a skipped segment is not
        // sounded late.
        if (under != previous && engine::Time::FrameCount() - lastTick > TickFrames) {
            ui::sounds::Play("TapDown");
            lastTick = engine::Time::FrameCount();
        }
        previous = under;

        // Near the end the wheel is drawn to the nearest centre. The curve's input is 0 at
        // AlignSpeed or above and rises to 1 at rest: with an AlignSpeed of 100, a speed of 25
        // gives 0.75. The lower bound on AlignSpeed keeps a setting of 0 from dividing by zero.
        const float centre = SegmentDegrees * engine::RoundHalfEven(angle / SegmentDegrees);
        const float pull = self->AlignCurve.Evaluate(
            engine::Clamp01(1.0f - std::abs(self->currentSpeed / std::max(self->AlignSpeed, 1e-3f))));
        angle = engine::LerpAngle(angle, centre, pull);

        self->SetAngle(angle);
        self->SpinnerBlur(std::abs(self->currentSpeed / std::max(self->MaxBlurSpeed, 1e-3f)));
        self->SetHighlights();
        // Comes after SetAngle, so FinishSpin reads the angle just tested. When the time runs out
        // instead, it reads the one drawn in the frame before.
        if (StopsEarly(self->currentSpeed, frame, angle)) break;
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    self->FinishSpin();
}

engine::Routine PopupLuckyWheel::Pulsing(engine::Ref<PopupLuckyWheel> self) {
    // Assign may run many times while a prize waits; the flag keeps a single pulse going. It is
    // cleared at the end, so the next win can pulse again.
    if (!self || self->isPulsing) co_return;
    self->isPulsing = true;
    const double start = engine::Time::PreciseGameTime();
    for (;;) {
        const std::shared_ptr<GamePlayer> player = self->AssignedTo();
        // Ends when the prize is claimed or the popup has dropped its player on hiding; a later
        // Assign with the prize still waiting starts it anew.
        if (!player || player->LuckyWheelWon < 0) break;
        if (size_t(player->LuckyWheelWon) < self->HighLights.size()) {
            const float seconds = float(engine::Time::PreciseGameTime() - start);
            SetOpacity(self->HighLights[size_t(player->LuckyWheelWon)].Get(), std::abs(std::cos(PulseRate * seconds)));
        }
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    self->isPulsing = false;
}

engine::Routine PopupLuckyWheel::Show(engine::Ref<PopupLuckyWheel> self, engine::Ref<RewardUIHelper> view) {
    while (self && self->RevealWaits())
        co_await engine::NextFrame{};
    co_await engine::Seconds(RevealDelaySeconds);
    if (!view) co_return;
    view->GetObject().SetActive(true);
    for (float elapsed = 0; elapsed < RevealSeconds; elapsed += engine::Time::DeltaTime()) {
        if (!self || !view) co_return;
        SetViewLook(*view, elapsed / RevealSeconds, self->ScaleUpCurve.Evaluate(elapsed / RevealSeconds));
        co_await engine::NextFrame{};
    }
    // The loop's last frame falls short of the full time, at 0.19 of 0.2 seconds for instance, so
    // the final look is set outright.
    if (view) SetViewLook(*view, 1.0f, 1.0f);
}

engine::Routine PopupLuckyWheel::BumpGems(engine::Ref<PopupLuckyWheel> self, int gems) {
    // Waits on the same condition and delay as Show, so the jackpot grows as the new segment
    // appears.
    while (self && self->RevealWaits())
        co_await engine::NextFrame{};
    co_await engine::Seconds(RevealDelaySeconds);
    if (!self || self->rewards.size() <= size_t(LuckyWheelConfigs::GemSegment)) co_return;
    engine::Ref<RewardUIHelper> jackpot = self->rewards[LuckyWheelConfigs::GemSegment];
    bool counted = false;
    for (float elapsed = 0; elapsed < BumpSeconds; elapsed += engine::Time::DeltaTime()) {
        if (!self || !jackpot) co_return;
        const float progress = elapsed / BumpSeconds;
        const float scale = self->GemScaleUpCurve.Evaluate(progress);
        jackpot->GetObject().SetLocalScale(glm::vec3(scale, scale, 1.0f));
        if (!counted && progress > BumpCountAt) {
            counted = true;
            jackpot->SetCount(gems);
        }
        co_await engine::NextFrame{};
    }
    if (!jackpot) co_return;
    // A single long frame can jump past the whole bump before the count was changed; the card
    // would then keep the reduced number.
    if (!counted) jackpot->SetCount(gems);
    jackpot->GetObject().SetLocalScale(glm::vec3(1.0f));
}
