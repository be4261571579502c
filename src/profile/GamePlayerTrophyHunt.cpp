// The weekly trophy hunt's state: the score of the stored week, early trophies for the next, and the claim bits.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "model/TrophyHuntSettings.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"

#include <algorithm>

namespace {

constexpr int BitsPerSet = 32;

uint32_t Bit(int step) {
    // The sets hold 32 steps; a longer ladder would share bits, and the shipped ladders stay within 32.
    return 1u << (uint32_t(step) % BitsPerSet);
}

} // namespace

void GamePlayer::AddToTrophyHunt(int32_t trophies) {
    if (trophies <= 0) return;
    const TrophyHuntSettings* hunt = Game::settings().TrophyHunt.Get();
    if (!hunt) return;
    if (League() < hunt->UnlocksAt) return;
    if (TrophyHuntWeek::WeekOf(*this) == TrophyHuntWeek)
        TrophyHunt += trophies;
    else
        NextTrophyHunt += trophies;
}

void GamePlayer::UpdateTrophyHunt() {
    const uint32_t current = TrophyHuntWeek::WeekOf(*this);
    if (current == TrophyHuntWeek) return;
    const ::TrophyHuntWeek* next = ::TrophyHuntWeek::GetCurrentWeek(current);
    if (!next) return;
    if (const ::TrophyHuntWeek* stored = ::TrophyHuntWeek::GetCurrentWeek(TrophyHuntWeek)) {
        if (stored->Steps.empty()) return;
        // Every reached step, the last one included once the score is past it, must be claimed on both tracks.
        const uint32_t reached = stored->ReachedMask(TrophyHunt);
        // Where sponsor rewards are earned by videos, one never earned cannot hold the week: the player may never
        // have had a video to watch.
        const GameSettings& settings = Game::settings();
        const uint32_t sponsorDue =
            settings.CNVersion && !settings.CNVersionWithIAP ? reached & SponsorRewardsEarned : reached;
        if ((UndergroundRewardsClaimed & reached) != reached || (SponsorRewardsClaimed & sponsorDue) != sponsorDue)
            return;
    }
    TrophyHuntWeek = current;
    TrophyHuntWeekEnd = ::TrophyHuntWeek::WeekEndOf(*this);
    TrophyHunt = std::min(NextTrophyHunt, next->TopRequirement());
    NextTrophyHunt = 0;
    UndergroundRewardsClaimed = 0;
    SponsorRewardsClaimed = 0;
    SponsorRewardsEarned = 0;
}

void GamePlayer::ResetTrophyHunt() {
    TrophyHuntWeek = 0;
    TrophyHunt = 0;
    NextTrophyHunt = 0;
    TrophyHuntWeekEnd = 0;
    UndergroundRewardsClaimed = 0;
    SponsorRewardsClaimed = 0;
}

bool GamePlayer::GetTHRewardEarned(int step) const {
    return (SponsorRewardsEarned & Bit(step)) != 0;
}

void GamePlayer::SetTHRewardEarned(int step) {
    SponsorRewardsEarned |= Bit(step);
}

bool GamePlayer::GetTHRewardClaimed(bool sponsor, int step) const {
    return ((sponsor ? SponsorRewardsClaimed : UndergroundRewardsClaimed) & Bit(step)) != 0;
}

void GamePlayer::SetTHRewardClaimed(bool sponsor, int step) {
    (sponsor ? SponsorRewardsClaimed : UndergroundRewardsClaimed) |= Bit(step);
}
