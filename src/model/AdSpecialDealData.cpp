#include "model/AdSpecialDealData.h"

#include "profile/GamePlayer.h"
#include "ui/LHelp.h"

#include <algorithm>

bool AdSpecialDealData::HasSomethingToWatch(const GamePlayer& player) {
    return std::ranges::any_of(player.AdSpecialDeals, [](const std::shared_ptr<AdSpecialDealData>& slot) {
        return slot && slot->State == TOWATCHAD && LHelp::GetTimeLeft(slot->AdWatchCooldownEnd) <= 0;
    });
}
