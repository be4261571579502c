/*
 * Picks the ladder for a week, finds the step a score falls in and claims step rewards. Steps do
 * not store their place: `Locate` searches the hub's settings for the step's address, so the step
 * methods and `Claim` need the very objects held there, and a copy would be treated as index 0.
 * `Claim` ties the rest together: it turns the step into its claim index, checks it against the
 * player, grants through `TrophyHuntReward`, then marks the claim and notifies.
 */
#include "model/TrophyHuntSettings.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/SettingsAsset.h"
#include "engine/reflect/Reflect.h"
#include "model/SeasonData.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"

#include <algorithm>

RECORD(TrophyHuntStep, FIELDS(Requirement, Underground, Sponsor));
RECORD(TrophyHuntWeek, FIELDS(ForWeeks, Steps));
RECORD(TrophyHuntSettings, FIELDS(UnlocksAt, Weeks, UseDebugWeek, TestWeek, DebugWeek));

namespace {

// The initializer runs as part of static initialization, which registers the asset type without a
// call from elsewhere; the value itself carries nothing.
const bool registered = [] {
    core::RegisterSettingsAsset<TrophyHuntSettings>();
    return true;
}();

const TrophyHuntSettings* HubSettings() {
    return Game::settings().TrophyHunt.Get();
}

bool Serves(const TrophyHuntWeek& week, uint32_t number) {
    return std::find(week.ForWeeks.begin(), week.ForWeeks.end(), number) != week.ForWeeks.end();
}

/// The ladder holding the step and the step's index in it, over every week, then the debug ladder.
std::pair<const TrophyHuntWeek*, int> Locate(const TrophyHuntStep& step) {
    const TrophyHuntSettings* settings = HubSettings();
    if (!settings) return {nullptr, 0};
    std::vector<const TrophyHuntWeek*> ladders;
    for (const auto& week : settings->Weeks)
        if (week) ladders.push_back(week.get());
    if (settings->DebugWeek) ladders.push_back(settings->DebugWeek.get());
    for (const TrophyHuntWeek* ladder : ladders)
        for (size_t index = 0; index < ladder->Steps.size(); ++index)
            if (ladder->Steps[index].get() == &step) return {ladder, int(index)};
    return {nullptr, 0};
}

void ScaleSteps(TrophyHuntWeek& week, bool regional) {
    for (const auto& step : week.Steps) {
        if (!step) continue;
        if (step->Sponsor) step->Sponsor->ApplyScale(regional);
        if (step->Underground) step->Underground->ApplyScale(regional);
    }
}

} // namespace

const TrophyHuntStep* TrophyHuntStep::GetPrevStep() const {
    const auto [ladder, index] = Locate(*this);
    if (!ladder || index == 0) return nullptr;
    return ladder->Steps[size_t(index - 1)].get();
}

int32_t TrophyHuntStep::GetLowRequirement() const {
    const TrophyHuntStep* previous = GetPrevStep();
    return previous ? previous->Requirement : 0;
}

int TrophyHuntStep::GetStepID() const {
    return Locate(*this).second;
}

const TrophyHuntWeek* TrophyHuntWeek::GetCurrentWeek(uint32_t week) {
    const TrophyHuntSettings* settings = HubSettings();
    return settings ? settings->WeekFor(week, Game::isDebugBuild()) : nullptr;
}

const TrophyHuntStep* TrophyHuntWeek::GetStep(const GamePlayer& player) const {
    return StepForScore(player.TrophyHunt);
}

// Each range includes its lower end and excludes its requirement. With requirements 10, 25 and 50,
// a score of 12 gives the step for 25, exactly 25 already gives the one for 50, and 60 gives the
// last. The ranges join up only if the requirements ascend.
const TrophyHuntStep* TrophyHuntWeek::StepForScore(int32_t score) const {
    int32_t low = 0;
    for (const auto& step : Steps) {
        if (!step) continue;
        if (score >= low && score < step->Requirement) return step.get();
        low = step->Requirement;
    }
    return Steps.empty() ? nullptr : Steps.back().get();
}

// With requirements 10, 25 and 50, a score of 25 sets bits 0 and 1, giving 3: a requirement is
// reached when the score equals it, while `StepForScore` has by then moved on to the next step.
uint32_t TrophyHuntWeek::ReachedMask(int32_t score) const {
    uint32_t mask = 0;
    for (size_t index = 0; index < Steps.size(); ++index)
        if (Steps[index] && Steps[index]->Requirement <= score) mask |= 1u << (index % 32);
    return mask;
}

int32_t TrophyHuntWeek::TopRequirement() const {
    int32_t top = 0;
    for (const auto& step : Steps)
        if (step) top = std::max(top, step->Requirement);
    return top;
}

uint32_t TrophyHuntWeek::WeekOf(const GamePlayer& player) {
    return player.RemoteSeason ? player.RemoteSeason->ID : 0;
}

int64_t TrophyHuntWeek::WeekEndOf(const GamePlayer& player) {
    return player.RemoteSeason ? player.RemoteSeason->EndTime : 0;
}

void TrophyHuntSettings::ApplyScale(bool regional) {
    if (Scaled) return;
    Scaled = true;
    if (DebugWeek) ScaleSteps(*DebugWeek, regional);
    for (const auto& week : Weeks)
        if (week) ScaleSteps(*week, regional);
}

const TrophyHuntWeek* TrophyHuntSettings::WeekFor(uint32_t week, bool debugBuild) const {
    // A debug build falls through to the real week when neither the test week nor the debug ladder
    // applies. If two ladders list the same week, the first in `Weeks` wins.
    if (debugBuild) {
        for (const auto& ladder : Weeks)
            if (ladder && Serves(*ladder, TestWeek)) return ladder.get();
        if (UseDebugWeek && DebugWeek) return DebugWeek.get();
    }
    for (const auto& ladder : Weeks)
        if (ladder && Serves(*ladder, week)) return ladder.get();
    return nullptr;
}

void TrophyHuntSettings::Check() const {
    auto checkLadder = [](const TrophyHuntWeek& week, const std::string& name) {
        for (size_t index = 0; index < week.Steps.size(); ++index) {
            const auto& step = week.Steps[index];
            if (!step) continue;
            const std::string context = name + " step " + std::to_string(index);
            if (step->Underground) step->Underground->Check(context + " free track");
            if (step->Sponsor) step->Sponsor->Check(context + " second track");
        }
    };
    for (size_t index = 0; index < Weeks.size(); ++index)
        if (Weeks[index]) checkLadder(*Weeks[index], "Trophy hunt ladder " + std::to_string(index));
    if (DebugWeek) checkLadder(*DebugWeek, "Trophy hunt debug ladder");
}

RewardClaim TrophyHuntSettings::Claim(GamePlayer& player, const TrophyHuntStep& step, bool sponsor,
                                      bool advertAvailable, RewardUIHelper* rui) {
    const int index = step.GetStepID();
    // Refusals return before the grant and the claim mark, so a refused claim can be tried again
    // later.
    if (player.GetTHRewardClaimed(sponsor, index)) return RewardClaim::AlreadyCollected;
    if (step.Requirement > player.TrophyHunt) return RewardClaim::NeedMore;
    const GameSettings& settings = Game::settings();
    if (sponsor && settings.CNVersion && !settings.CNVersionWithIAP && !player.GetTHRewardEarned(index))
        return advertAvailable ? RewardClaim::NeedAdvert : RewardClaim::NoAdvert;
    if (const std::shared_ptr<TrophyHuntReward>& reward = sponsor ? step.Sponsor : step.Underground)
        reward->Reward(rui, true);
    // Marked even when the track has no reward. It comes before `UpdateTrophyHunt`, which may roll
    // the week over: in the other order the claim could be marked against the new week.
    player.SetTHRewardClaimed(sponsor, index);
    player.UpdateTrophyHunt();
    ui::MPBehaviour<GamePlayer>::NotifyChange(player.shared_from_this());
    return RewardClaim::Granted;
}
