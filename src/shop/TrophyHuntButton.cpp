/*
 * Turns the player's trophy-hunt state into one of four looks, tested in a fixed order: rewards to
 * claim, no step to show, ladder done, score in progress. Assign does this from scratch on each
 * call, and ShowRewards and ShowClaimable set the parts the looks share. In the ladder-done look a
 * routine assigns the button again each second, and `ticking` is the flag through which Assign and
 * that routine agree on whether the countdown goes on.
 */
#include "shop/TrophyHuntButton.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/TrophyHuntSettings.h"
#include "shop/PopupTrophyHunt.h"
#include "shop/RewardUIHelper.h"
#include "ui/LHelp.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/ViewRefs.h"
#include "ui/effects/UIHighlightable.h"

#include <bit>

COMPONENT(TrophyHuntButton, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(UndergroundObjects), OPTIONAL(SponsorObjects), CollectingGroup, CommingSoonGroup, NextInGroup,
                 OPTIONAL(ClaimGroup), OPTIONAL(NormalBG), OPTIONAL(ClaimBG), OPTIONAL(SingleReward),
                 OPTIONAL(MultiReward), Count, CountText, UnlocksAtText, NextInText, OPTIONAL(Badge),
                 OPTIONAL(BadgeText)),
          HANDLERS(OnClick));

namespace {

constexpr float TickSeconds = 1.0f;

std::string LeagueNumber(schema::MetaGame::League league) {
    // The league's value counts from zero: value 2 is written as 3.
    return ui::LocalizedFormat("LEAGUENUMBER_0NUMBER", int(league) + 1);
}

} // namespace

int TrophyHuntButton::CountBits(uint32_t mask) {
    return std::popcount(mask);
}

void TrophyHuntButton::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    const TrophyHuntSettings* hunt = Game::settings().TrophyHunt.Get();
    if (!conf || !hunt) return;
    GamePlayer& player = *conf;
    // The ladder of the week the profile counts (it moves on only once every reward of it is claimed).
    const TrophyHuntWeek* week =
        player.League() >= hunt->UnlocksAt ? TrophyHuntWeek::GetCurrentWeek(player.TrophyHuntWeek) : nullptr;
    // Null below the unlocking league and also when no week or step is found; both cases end in
    // the locked look further down.
    const TrophyHuntStep* step = week ? week->GetStep(player) : nullptr;
    const uint32_t reached = week ? week->ReachedMask(player.TrophyHunt) : 0;
    // A step has two rewards, so it can count twice. With reached 0b111, free claims 0b011 and
    // sponsor claims 0b001, the sum is 1 + 2 = 3.
    const int unclaimed =
        CountBits(reached & ~player.UndergroundRewardsClaimed) + CountBits(reached & ~player.SponsorRewardsClaimed);

    ShowClaimable(unclaimed > 0);
    ui::Show(Badge, unclaimed > 0);
    ui::Show(ClaimGroup, unclaimed > 0);
    // Waiting rewards win over the other looks, so the step and the countdown are not shown until
    // they are claimed.
    if (unclaimed > 0) {
        ui::SetText(BadgeText, std::to_string(unclaimed));
        ui::Show(NextInGroup, false);
        ui::Show(CollectingGroup, false);
        ui::Show(CommingSoonGroup, false);
        ShowRewards(nullptr);
        // Ends a running TimeTick at its next check of the flag.
        ticking = false;
        return;
    }

    if (!step) {
        ShowRewards(nullptr);
        ui::SetText(UnlocksAtText, ui::LocalizedFormat("UNLOCKSAT", LeagueNumber(hunt->UnlocksAt)));
        ui::Show(CommingSoonGroup, true);
        ui::Show(NextInGroup, false);
        ui::Show(CollectingGroup, false);
        ticking = false;
        return;
    }
    ui::Show(CommingSoonGroup, false);
    // One bit per step: five steps give 32 - 1 = 0b11111. The shift is done in 64 bits because
    // shifting a 32-bit one by 32 would be undefined.
    const uint32_t all = uint32_t((uint64_t(1) << week->Steps.size()) - 1);
    const bool done = (player.UndergroundRewardsClaimed & all) == all && (player.SponsorRewardsClaimed & all) == all;
    ui::Show(NextInGroup, done);
    ui::Show(CollectingGroup, !done);
    if (done) {
        // The countdown to the next week, beside that week's top step when it is configured.
        ui::SetText(NextInText, LHelp::FormatTimeLeft(player.TrophyHuntWeekEnd));
        if (LHelp::GetTimeLeft(player.TrophyHuntWeekEnd) > 0) {
            // TimeTick itself leads back here each second; without the check every pass would
            // start one more routine.
            if (!ticking) StartRoutine(TimeTick(engine::Ref<TrophyHuntButton>(this)));
        } else {
            ticking = false;
        }
        const TrophyHuntWeek* next = TrophyHuntWeek::GetCurrentWeek(player.TrophyHuntWeek + 1);
        // Without a configured top step for next week, `step` stays on the current week's.
        if (next && !next->Steps.empty() && next->Steps.back()) step = next->Steps.back().get();
    } else {
        ticking = false;
        // While a trophy animation blocks, the bar and its text keep their values; the reward
        // views are still refreshed below.
        if (!UIAnim::IsBlocking(UIAnim::BlockingType::Trophy)) {
            if (engine::Slider* bar = Count.Get()) {
                bar->SetMinValue(float(step->GetLowRequirement()));
                // Keeps the range at least one wide: a low bound and a requirement of 100 give 100
                // to 101.
                bar->SetMaxValue(float(std::max(step->Requirement, step->GetLowRequirement() + 1)));
                bar->SetValue(float(player.TrophyHunt), false);
            }
            ui::SetText(CountText, std::to_string(player.TrophyHunt) + "/" + std::to_string(step->Requirement));
        }
    }
    ShowRewards(step);
}

void TrophyHuntButton::ShowRewards(const TrophyHuntStep* step) {
    if (RewardUIHelper* single = SingleReward.Get()) {
        single->Assign(nullptr);
        single->GetObject().SetActive(false);
    }
    for (size_t index = 0; index < MultiReward.size(); ++index) {
        RewardUIHelper* view = MultiReward[index].Get();
        if (!view) continue;
        // Views past the second get no reward and are hidden, as are all of them when there is no
        // step.
        const std::shared_ptr<TrophyHuntReward> reward = !step        ? nullptr
                                                         : index == 0 ? step->Underground
                                                         : index == 1 ? step->Sponsor
                                                                      : nullptr;
        view->GetObject().SetActive(reward != nullptr);
        view->Assign(reward);
    }
}

void TrophyHuntButton::ShowClaimable(bool claimable) {
    for (UIHighlightable* highlight : GetObject().GetComponentsInChildren<UIHighlightable>(true))
        highlight->SetEnabled(claimable);
    ui::Show(ClaimBG, claimable);
    ui::Show(NormalBG, !claimable);
    ui::ShowAll(UndergroundObjects, false);
    ui::ShowAll(SponsorObjects, claimable);
}

engine::Routine TrophyHuntButton::TimeTick(engine::Ref<TrophyHuntButton> self) {
    if (!self) co_return;
    self->ticking = true;
    // The button can disappear during the wait, so the reference is tested again before each use.
    while (self && self->ticking) {
        co_await engine::Seconds(TickSeconds);
        if (self && self->ticking && self->AssignedTo()) self->ReAssign();
    }
}

void TrophyHuntButton::OnClick() {
    const TrophyHuntSettings* hunt = Game::settings().TrophyHunt.Get();
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!hunt || !player) return;
    // The same league test as in Assign; a locked player gets a toast that names the league
    // instead of the popup.
    if (player->League() < hunt->UnlocksAt) {
        ToastSystem::Show(ui::LocalizedFormat("FEATUREUNLOCKS_0LEAGUE", LeagueNumber(hunt->UnlocksAt)));
        return;
    }
    ui::Singleton<PopupTrophyHunt>::DoIfNotNull([&](PopupTrophyHunt& popup) {
        // The popup gets its player before it is shown.
        popup.Assign(player);
        popup.popup.Show();
    });
}
