#include "shop/TrophyHuntButton.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/TrophyHuntSettings.h"
#include "shop/PopupTrophyHunt.h"
#include "ui/LHelp.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <bit>

COMPONENT(TrophyHuntButton, BASE(ui::MPBehaviour<>),
          FIELDS(CollectingGroup, CommingSoonGroup, NextInGroup, OPTIONAL(ClaimGroup), Count, CountText, UnlocksAtText,
                 NextInText, OPTIONAL(Badge), OPTIONAL(BadgeText)),
          HANDLERS(OnClick));

namespace {

constexpr float TickSeconds = 1.0f;

std::string Filled(std::string_view key, const std::string& value) {
    std::string text = ui::widgetlinks::LocalizedText(key);
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

std::string LeagueNumber(schema::MetaGame::League league) {
    return Filled("LEAGUENUMBER_0NUMBER", std::to_string(int(league) + 1));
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
    const TrophyHuntWeek* week =
        player.League() >= hunt->UnlocksAt ? TrophyHuntWeek::GetCurrentWeek(TrophyHuntWeek::WeekOf(player)) : nullptr;
    const TrophyHuntStep* step = week ? week->GetStep(player) : nullptr;
    const uint32_t reached = week ? week->ReachedMask(player.TrophyHunt) : 0;
    const int unclaimed =
        CountBits(reached & ~player.UndergroundRewardsClaimed) + CountBits(reached & ~player.SponsorRewardsClaimed);
    const uint32_t all = week ? uint32_t((uint64_t(1) << week->Steps.size()) - 1) : 0;
    const bool done =
        week && (player.UndergroundRewardsClaimed & all) == all && (player.SponsorRewardsClaimed & all) == all;

    ui::Show(Badge, unclaimed > 0);
    ui::SetText(BadgeText, std::to_string(unclaimed));
    ui::Show(ClaimGroup, unclaimed > 0);
    ui::Show(CommingSoonGroup, !step);
    ui::Show(NextInGroup, step && done && unclaimed == 0);
    ui::Show(CollectingGroup, step && !done && unclaimed == 0);
    if (!step) ui::SetText(UnlocksAtText, Filled("UNLOCKSAT", LeagueNumber(hunt->UnlocksAt)));
    const bool countingDown = step && done && unclaimed == 0;
    if (countingDown) ui::SetText(NextInText, LHelp::FormatTimeLeft(TrophyHuntWeek::WeekEndOf(player)));
    // The countdown redraws itself each second while the week lasts; any other state needs no ticking.
    if (countingDown && LHelp::GetTimeLeft(TrophyHuntWeek::WeekEndOf(player)) > 0) {
        if (!ticking) StartRoutine(TimeTick(engine::Ref<TrophyHuntButton>(this)));
    } else {
        ticking = false;
    }
    if (step && !UIAnim::IsBlocking(UIAnim::BlockingType::Trophy)) {
        if (engine::Slider* bar = Count.Get()) {
            bar->SetMinValue(float(step->GetLowRequirement()));
            bar->SetMaxValue(float(std::max(step->Requirement, step->GetLowRequirement() + 1)));
            bar->SetValue(float(player.TrophyHunt), false);
        }
        ui::SetText(CountText, std::to_string(player.TrophyHunt) + "/" + std::to_string(step->Requirement));
    }
}

engine::Routine TrophyHuntButton::TimeTick(engine::Ref<TrophyHuntButton> self) {
    if (!self) co_return;
    self->ticking = true;
    while (self && self->ticking) {
        co_await engine::Seconds(TickSeconds);
        if (self && self->ticking && self->AssignedTo()) self->ReAssign();
    }
}

void TrophyHuntButton::OnClick() {
    const TrophyHuntSettings* hunt = Game::settings().TrophyHunt.Get();
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!hunt || !player) return;
    if (player->League() < hunt->UnlocksAt) {
        ToastSystem::Show(Filled("FEATUREUNLOCKS_0LEAGUE", LeagueNumber(hunt->UnlocksAt)));
        return;
    }
    ui::Singleton<PopupTrophyHunt>::DoIfNotNull([&](PopupTrophyHunt& popup) {
        popup.Assign(player);
        popup.popup.Show();
    });
}
