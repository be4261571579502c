/*
 * Drives one animator of the league widget and starts the flights that accompany it. The owner
 * starts the animation and polls for its end, while handlers called during playback launch
 * currency chains from the pending race result and the chest's flight. Chains and flight are kept
 * here, so the owner can also wait for them after the clip has ended. The landing places are
 * static and shared by all groups. The currency flights read the profile as it stands before the
 * pending result is credited.
 */
#include "raceui/league/LeagueWidgetAnimationHelper.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/LeagueProgress.h"
#include "model/RaceCollection.h"
#include "model/TrophyHuntSettings.h"
#include "profile/GamePlayer.h"
#include "raceui/league/LeagueWidgetUI.h"
#include "ui/LHelp.h"
#include "ui/SinkEffect.h"
#include "ui/SpriteSet.h"
#include "ui/UIAnimSettings.h"
#include "ui/UiSounds.h"

#include <algorithm>
#include <boost/describe/enum_to_string.hpp>
#include <cmath>
#include <fmt/format.h>

// These names are what the clips' events refer to, so renaming a handler means changing the clips
// too.
COMPONENT(LeagueWidgetAnimationHelper, FIELDS(widget),
          HANDLERS(Off, SwitchImages, SwitchChestHelperText, FlyChest, FlyCurrencies));

LeagueWidgetAnimationHelper::RewardDisplays LeagueWidgetAnimationHelper::displays;

namespace {

constexpr const char* StartTrigger = "Start";
constexpr const char* StartState = "Start";
constexpr const char* FinishedState = "Finished";
constexpr int MaxIconsPerCurrency = 10;
/// Each currency's icons land this much after the currency before.
constexpr float CurrencyOffsetStep = 0.2f;

// Builds the pattern that the counting text fills in: a maximum of 20 gives "{0}/20", as the
// doubled braces come out as single ones. Zero stands for no maximum and gives the plain currency
// format.
std::string CountFormat(int64_t maximum) {
    return maximum != 0 ? fmt::format("{{0}}/{}", maximum) : LHelp::CurrencyFormat;
}

} // namespace

// The animator stays off until `StartAnimation`, so the group does not play by itself when the
// scene opens.
void LeagueWidgetAnimationHelper::OnCreate() {
    animator = GetComponent<engine::Animator>();
    if (animator) animator->SetEnabled(false);
}

// Rebinding before the trigger lets a group that already played start again from the beginning.
void LeagueWidgetAnimationHelper::StartAnimation() {
    if (!animator) return;
    animator->SetEnabled(true);
    animator->Rebind();
    animator->SetTrigger(StartTrigger);
}

void LeagueWidgetAnimationHelper::ResetAnimator() {
    if (animator) animator->Rebind();
}

void LeagueWidgetAnimationHelper::DisableAnimator() {
    if (!animator) return;
    animator->Rebind();
    animator->Play(StartState);
}

// Unlike `DisableAnimator`, this leaves the animator disabled, which `IsFinished` counts as
// finished. The rebind comes first, while the animator is still on.
void LeagueWidgetAnimationHelper::Off() {
    if (!animator) return;
    animator->Rebind();
    animator->SetEnabled(false);
    if (!widget) return;
    if (widget->RaceButton) widget->RaceButton->SetActive(true);
    if (widget->CollectActionGroup) widget->CollectActionGroup->SetActive(false);
    if (widget->ReceButtonCanvasGroup) widget->ReceButtonCanvasGroup->SetAlpha(1.0f);
}

// The flight is asked about before the animator, because a group that was switched off during the
// flight would otherwise count as finished at once. A group without an animator never reports
// finished, so a loop that waits on this needs one that has it.
bool LeagueWidgetAnimationHelper::IsFinished(bool waitChest) {
    if (waitChest && flying && flying->IsActive()) return false;
    if (!animator) return false;
    if (!animator->Enabled() || !animator->IsActiveAndEnabled() || !animator->IsInitialized()) return true;
    return animator->IsInState(FinishedState);
}

bool LeagueWidgetAnimationHelper::HasUIAnims() {
    // The loop runs over a copy because `std::erase` changes `uiAnim` itself.
    const std::vector<std::shared_ptr<UIAnim>> chains = uiAnim;
    for (const std::shared_ptr<UIAnim>& chain : chains)
        if (!chain->IsAnimating()) std::erase(uiAnim, chain);
    return !uiAnim.empty();
}

// Shows the zone of the next race while the result is still pending.
void LeagueWidgetAnimationHelper::SwitchImages() {
    GamePlayer* player = Game::gamePlayer.get();
    if (!widget || !player || !player->RaceCollection || !widget->ZoneIcon || !Game::zoneArt) return;
    const schema::MetaGame::League league = player->League();
    // Trophies that change the league leave the picture to the widget's next assignment.
    if (GamePlayer::GetLeague(player->Trophies + player->RaceCollection->Trophies) != league) return;
    const schema::MetaGame::Zone zone = player->GetNextRace(league);
    LeagueWidgetUI::ShowArt(widget->ZoneIcon.Get(), Game::zoneArt, boost::describe::enum_to_string(zone, "Zone1"));
}

// Shows the line for an empty counter, with zero bars: for a chest every four wins it says that
// four are left, whatever `ChestBars` still holds.
void LeagueWidgetAnimationHelper::SwitchChestHelperText() {
    GamePlayer* player = Game::gamePlayer.get();
    if (!widget || !player || !widget->ChestCounterText) return;
    const int32_t count = LeagueWidgetUI::CounterSize(player->League());
    widget->ChestCounterText->SetText(LeagueWidgetUI::ChestCounterLine(count, 0));
}

void LeagueWidgetAnimationHelper::FlyChest() {
    SwitchChestHelperText();
    // A second event during a flight starts no other; a handle left from an ended flight is
    // replaced by `emplace`.
    if (flying && flying->IsActive()) return;
    if (!widget) return;
    flying.emplace(LeagueWidgetUI::FlyChest(widget), *this);
}

// Rounds up, so a single coin still gets an icon: 1 gives 1, 5 gives 3, and 64 gives 32, which is
// cut to 10. The minimum is taken in 64 bits, before the cast to int.
int LeagueWidgetAnimationHelper::IconCount(int64_t amount) {
    return int(std::min<int64_t>((amount + 1) / 2, MaxIconsPerCurrency));
}

// Has to run before the widget credits the result: each count goes from the player's present
// amount to that amount plus the pending one, as from 1840 to 1904 for 64 coins. Once credited,
// the pending result is replaced and nothing would be left to fly. Lost trophies do not fly; the
// widget shows them by itself.
void LeagueWidgetAnimationHelper::FlyCurrencies() {
    GamePlayer* player = Game::gamePlayer.get();
    if (!widget || !player || !player->RaceCollection) return;
    const RaceCollection& pending = *player->RaceCollection;
    const UIAnimSettings& config = UIAnim::Config();
    // Grows only for currencies that do fly: coins and trophies without gems start at 0 and 0.2,
    // not at 0 and 0.4.
    float offset = 0;
    // A missing icon gives a null start: the chain then flies nothing but still counts its display
    // up.
    auto start = [](const engine::Ref<engine::Image>& icon) { return icon ? &icon->GetObject() : nullptr; };
    if (pending.SC > 0 && displays.SCTarget && displays.SoftCurrency) {
        FlyCurrency(UIAnim::BlockingType::SC, IconCount(pending.SC), start(widget->CollectSCIcon),
                    displays.SCTarget.Get(), config.CoinsAnim.Shared(), nullptr, displays.SoftCurrency.Get(), offset, 0,
                    player->SoftCurrency, player->SoftCurrency + pending.SC);
        offset += CurrencyOffsetStep;
    }
    if (pending.HC > 0 && displays.HCTarget && displays.HardCurrency) {
        FlyCurrency(UIAnim::BlockingType::HC, IconCount(pending.HC), start(widget->CollectHCIcon),
                    displays.HCTarget.Get(), config.GemsAnim.Shared(), nullptr, displays.HardCurrency.Get(), offset, 0,
                    player->HardCurrency, player->HardCurrency + pending.HC);
        offset += CurrencyOffsetStep;
    }
    if (pending.Trophies > 0 && displays.ThrophyTarget && displays.TrophyCountText) {
        FlyCurrency(UIAnim::BlockingType::Trophy, IconCount(pending.Trophies), start(widget->CollectTrophiesIcon),
                    displays.ThrophyTarget.Get(), config.TrophyAnim.Shared(), displays.LeagueProgressionSlider.Get(),
                    displays.TrophyCountText.Get(), offset, 0, player->Trophies,
                    int64_t(player->Trophies) + pending.Trophies);
        const GameSettings& settings = Game::settings();
        engine::Slider* hunt = displays.TrophyHuntCount.Get();
        if (hunt && displays.TrophyHuntCountText && settings.TrophyHunt &&
            player->League() >= settings.TrophyHunt->UnlocksAt)
            // No icons of its own: the hunt's bar fills once the trophies have landed on the league bar.
            FlyCurrency(UIAnim::BlockingType::Trophy, 0, nullptr, displays.ThrophyTarget.Get(), nullptr, hunt,
                        displays.TrophyHuntCountText.Get(), offset, int64_t(hunt->MaxValue), player->TrophyHunt,
                        int64_t(player->TrophyHunt) + pending.Trophies);
        offset += CurrencyOffsetStep;
    }
    if (pending.Spintokens > 0 && displays.SpintokensTarget && displays.Spinktokens) {
        const int64_t maximum = Game::settings().SpinTokensMaxCount;
        // The object that stands in for the count is swapped for the text before the chain starts,
        // so that the counting can be seen.
        if (engine::Object* video = displays.SpintokensVideo.Get(); video && video->ActiveInHierarchy()) {
            video->SetActive(false);
            displays.Spinktokens->GetObject().SetActive(true);
            displays.Spinktokens->SetText("0/" + std::to_string(maximum));
        }
        // The shown total stops at the maximum: with 19 tokens, 3 pending and a maximum of 20 it
        // counts from 19 to 20.
        FlyCurrency(UIAnim::BlockingType::Spintoken, IconCount(pending.Spintokens),
                    start(widget->CollectSpintokensIcon), displays.SpintokensTarget.Get(),
                    config.SpintokenAnim.Shared(), nullptr, displays.Spinktokens.Get(), offset, maximum,
                    player->Spintokens, std::min<int64_t>(maximum, int64_t(player->Spintokens) + pending.Spintokens));
    }
}

// A `maximum` of 0 means no limit, and a null `slider` means that the text counts alone. `display`
// and `target` must not be null here, which the callers check.
void LeagueWidgetAnimationHelper::FlyCurrency(UIAnim::BlockingType type, int count, engine::Object* start,
                                              SinkEffect* target, const std::shared_ptr<const SpriteSet>& sprites,
                                              engine::Slider* slider, engine::Text* display, float offset,
                                              int64_t maximum, int64_t from, int64_t to) {
    // The action runs later in the chain, when the scene may have changed, so it holds references
    // that can be tested instead of bare pointers.
    engine::Ref<engine::Object> startRef(start);
    engine::Ref<SinkEffect> targetRef(target);
    std::shared_ptr<UIAnim> chain = UIAnim::New();
    chain->Block(type).UnCancellable().Action([startRef, targetRef, sprites, count, offset](UIAnim&) {
        if (!startRef) return;
        ui::sounds::Play("Ring");
        // Each icon is a chain of its own and is not entered in `uiAnim`; the main chain stands
        // for them by waiting on the sink.
        for (int icon = 0; icon < count; ++icon)
            UIAnim::New()->UnCancellable().FlyItem(startRef.Get(), targetRef.Get(), sprites, offset);
    });
    chain->WaitSinkEffect(target);
    const std::string format = CountFormat(maximum);
    if (!slider) {
        chain->NumericText(display, format, from, to, true, true).UnBlock().PunchScale(display, {}, 1);
    } else {
        // Keeps the bar and its text from passing the end: 8 of 10 with 5 more counts to 10, not
        // 13.
        if (maximum != 0) to = std::min(to, maximum);
        chain->SliderAndText(slider, display, format, from, to, -1, true).UnBlock();
    }
    // Kept so that `HasUIAnims` can hold back the league list and the final notice while the
    // display still counts.
    uiAnim.push_back(chain);
}
