/*
 * Decides whether a trophy milestone is locked, collected or due, pays it out, and picks the one
 * to show next. The state lives in the player's profile: a step's Requirement is compared with the
 * trophies and is also its key in CollectedMilestones. Collect and NextFor both rest on
 * IsCollected and IsLocked, so a change to either check moves payout and display together.
 */
#include "model/MilestoneConfig.h"
#include "engine/base/Contains.h"

#include "core/SettingsAsset.h"
#include "engine/reflect/Reflect.h"
#include "model/TrophyHuntReward.h"
#include "model/TrophyHuntSettings.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"

#include <algorithm>

RECORD(MilestoneStep, FIELDS(Requirement, Reward));
RECORD(MilestoneConfig, FIELDS(Steps));

namespace {

const bool registered = [] {
    core::RegisterSettingsAsset<MilestoneConfig>();
    return true;
}();

} // namespace

bool MilestoneStep::IsLocked(const GamePlayer& player) const {
    return player.Trophies < Requirement;
}

bool MilestoneStep::IsCollected(const GamePlayer* player) const {
    if (!player) return false;
    const std::vector<int32_t>& collected = player->CollectedMilestones;
    if (std::find(collected.begin(), collected.end(), Requirement) != collected.end()) return true;
    if (!Reward) return false;
    // A cosmetic bought in the shop meanwhile: the milestone has nothing left to give.
    if (!Reward->Skin.empty() && engine::Contains(player->Skins, Reward->Skin)) return true;
    if (!Reward->Smoke.empty() && engine::Contains(player->Smokes, Reward->Smoke)) return true;
    if (!Reward->Emoji.empty() && engine::Contains(player->Emojis, Reward->Emoji)) return true;
    // A plate in either list closes the milestone, even one that still sits in ToUnlockPlates.
    if (!Reward->Plate.empty() && (engine::Contains(player->UnlockedPlates, Reward->Plate) ||
                                   engine::Contains(player->ToUnlockPlates, Reward->Plate)))
        return true;
    return false;
}

RewardClaim MilestoneStep::Collect(GamePlayer& player, RewardUIHelper* rui) const {
    // Checked before the lock: a player below the requirement who owns the cosmetic gets
    // AlreadyCollected, not NeedMore.
    if (IsCollected(&player)) return RewardClaim::AlreadyCollected;
    if (IsLocked(player)) return RewardClaim::NeedMore;
    player.CollectedMilestones.push_back(Requirement);
    if (Reward) Reward->Reward(rui, false);
    // shared_from_this needs the player to be held by a shared_ptr. The notice comes last, after
    // the milestone is recorded.
    ui::MPBehaviour<GamePlayer>::NotifyChange(player.shared_from_this());
    return RewardClaim::Granted;
}

std::string MilestoneStep::ToString() const {
    return "MS " + std::to_string(Requirement) + " " + (Reward ? Reward->GetDescription() : std::string());
}

std::shared_ptr<MilestoneStep> MilestoneConfig::NextFor(const GamePlayer& player) const {
    std::shared_ptr<MilestoneStep> claimable, ahead;
    for (const std::shared_ptr<MilestoneStep>& step : Steps) {
        if (!step || step->IsCollected(&player)) continue;
        // With 500 trophies and uncollected steps at 400, 300 and 800, claimable ends at 300 and
        // ahead at 800, so 300 is returned. Steps needs no sorting.
        std::shared_ptr<MilestoneStep>& lowest = step->IsLocked(player) ? ahead : claimable;
        if (!lowest || step->Requirement < lowest->Requirement) lowest = step;
    }
    return claimable ? claimable : ahead;
}
