/*
 * Keeps the player's list of advert deals filled, matching each slot by its index to a group in
 * the settings for the player's edition. UpdateAll is the driver: it adds missing slots, uses
 * Config to see whether a slot's offer still exists, lets Renew draw a new one where needed, and
 * removes surplus slots. Slots name their offer only by Type, so each lookup goes back to the
 * current settings.
 */
#include "model/AdSpecialDealData.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "model/AdSpecialDealSettings.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/LHelp.h"
#include "ui/MPBehaviour.h"

#include <algorithm>

namespace {

/// A slot with nothing to draw tries again after this long.
constexpr double RetrySeconds = 60;
/// A choice of this many small rewards or fewer is drawn again at the next refresh.
constexpr size_t ThinRewardGroup = 2;

using schema::MetaGame;

/// Draws the slot's next offer and its first small rewards. False when the group has nothing to offer.
bool Renew(AdSpecialDealData& slot, const AdSpecialDealSettings& settings, GamePlayer& player, MetaGame::League league,
           int32_t group, CardOwner& owner) {
    const std::shared_ptr<AdSpecialDealConfig> deal = settings.GetNewConfig(league, group, player.ForcedAdSpecialDeals);
    // Leaves before the slot is touched, so a failed draw keeps its old offer and state.
    if (!deal) return false;
    slot.State = AdSpecialDealData::TOWATCHAD;
    slot.SelectedReward = 1;
    slot.Type = deal->Name;
    // The old rewards are passed in for the draw and replaced only by its result.
    slot.Rewards = settings.GetNewRewardGroup(league, deal->Group, &slot.Rewards, &owner);
    slot.WatchedAds = 0;
    slot.CooldownEnd = 0;
    slot.AdWatchCooldownEnd = 0;
    // A forced offer draws no car, so MainReward keeps the value it had.
    if (!deal->Forced && Game::metaGame)
        slot.MainReward = Game::metaGame->GetRandomECard(deal->MaxCarLeague, deal->Rarity, true, &owner);
    return true;
}

} // namespace

bool AdSpecialDealData::HasSomethingToWatch(const GamePlayer& player) {
    return std::ranges::any_of(player.AdSpecialDeals, [](const std::shared_ptr<AdSpecialDealData>& slot) {
        return slot && slot->State == TOWATCHAD && LHelp::GetTimeLeft(slot->AdWatchCooldownEnd) <= 0;
    });
}

const AdSpecialDealSettings* AdSpecialDealData::settings(const GamePlayer* player) {
    return Game::settings().AdSpecialDealFor(player ? player->CurrencyISO : std::string()).Get();
}

// Gives null once the settings no longer hold an offer of that name, which UpdateAll takes as a
// reason to draw a new one.
std::shared_ptr<AdSpecialDealConfig> AdSpecialDealData::Config(const GamePlayer* player) const {
    const AdSpecialDealSettings* current = settings(player);
    if (!current || Type.empty()) return nullptr;
    for (const std::shared_ptr<AdSpecialDealConfig>& deal : current->Deals)
        if (deal && deal->Name == Type) return deal;
    return nullptr;
}

void AdSpecialDealData::UpdateAll(GamePlayer& player) {
    const AdSpecialDealSettings* current = settings(&player);
    if (!current) return;
    // The player must already be owned by a shared_ptr, otherwise this throws.
    const std::shared_ptr<GamePlayer> shared = player.shared_from_this();
    ProfileCardOwner owner(shared);
    const MetaGame::League league = owner.CurrentLeague();
    const size_t groups = current->GroupCooldownSecs.size();
    bool changed = false;

    std::vector<size_t> removed;
    Game::DrawIndependently([&] {
        while (player.AdSpecialDeals.size() < groups) {
            player.AdSpecialDeals.push_back(std::make_shared<AdSpecialDealData>());
            changed = true;
        }
        for (size_t group = 0; group < player.AdSpecialDeals.size(); ++group) {
            std::shared_ptr<AdSpecialDealData>& slot = player.AdSpecialDeals[group];
            if (!slot) slot = std::make_shared<AdSpecialDealData>();
            const std::shared_ptr<AdSpecialDealConfig> deal = slot->Config(&player);
            // Only a finished slot can be rested; an offer still in progress is left to run,
            // however old it is.
            const bool rested = slot->State == FINISHED && LHelp::GetTimeLeft(slot->CooldownEnd) <= 0;
            if (!deal || rested) {
                if (Renew(*slot, *current, player, league, int32_t(group), owner)) {
                    changed = true;
                } else {
                    // A slot within the groups stays even when nothing can be drawn, because its
                    // index stands for its group.
                    if (group >= groups) removed.push_back(group);
                    // Holds a finished slot back for another sixty seconds before its next draw.
                    slot->CooldownEnd = GamePlayer::Now(true).AddSeconds(RetrySeconds).ToBinary();
                }
            }
            // Looked up again because Renew may have changed Type. Two rewards or fewer are
            // replaced as a whole, and this redraw alone doesn't cause a notice.
            if (const std::shared_ptr<AdSpecialDealConfig> shown = slot->Config(&player);
                shown && slot->Rewards.size() <= ThinRewardGroup)
                slot->Rewards = current->GetNewRewardGroup(league, shown->Group, nullptr, &owner);
        }
    });
    // Goes from the highest index down, so that earlier erasures don't shift later ones: for 3 and
    // 4, erasing 4 first leaves 3 valid.
    for (auto index = removed.rbegin(); index != removed.rend(); ++index) {
        player.AdSpecialDeals.erase(player.AdSpecialDeals.begin() + std::ptrdiff_t(*index));
        changed = true;
    }
    if (changed) ui::MPBehaviour<GamePlayer>::NotifyChange(shared);
}
