/*
 * Builds the log entries for special deals shown and bought and keeps the newest of them. Update
 * takes a snapshot of the player through SDLog::Create, puts it at the front and trims the back. A
 * purchase also marks its entry as bought and reports the whole log.
 */
#include "model/SpecialDealLog.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/reflect/Records.h"
#include "model/Card.h"
#include "model/SpecialDealData.h"
#include "model/SpecialReward.h"
#include "profile/GamePlayer.h"
#include "support/PopupSettings.h"

#include <boost/describe/enum_to_string.hpp>

#include <cmath>

namespace {

int32_t HoursSinceCreation(const GamePlayer& player) {
    const std::optional<engine::Date> created = engine::Date::FromBinary(player.ProfileCreation);
    // A creation date that cannot be read is logged as 0 hours.
    if (!created) return 0;
    const double hours = double(GamePlayer::Now(true).Ticks() - created->Ticks()) / double(engine::Date::TicksPerHour);
    // Rounds to the nearest hour: 90 minutes are 1.5 hours and give 2.
    return int32_t(std::lround(hours));
}

/// The level of the player's card of the deal's first car reward; only that reward counts.
int32_t FirstCarLevel(const std::string& dealId, const GamePlayer& player) {
    for (const std::shared_ptr<SpecialDealData>& deal : Game::settings().SpecialDeals()) {
        if (!deal || deal->id != dealId) continue;
        for (const std::shared_ptr<SpecialReward>& reward : deal->rewards) {
            if (!reward || reward->carCount <= 0) continue;
            const std::shared_ptr<Card> card = player.GetOwnedCard(reward->car);
            return card ? card->level : 0;
        }
        return 0;
    }
    return 0;
}

} // namespace

std::shared_ptr<SDLog> SDLog::Create(const std::string& dealId, const GamePlayer& player) {
    auto entry = std::make_shared<SDLog>();
    entry->id = dealId;
    entry->v = player.LastAppVersion;
    entry->lth = HoursSinceCreation(player);
    entry->l = boost::describe::enum_to_string(GamePlayer::GetLeague(player.Trophies), "");
    entry->cl = FirstCarLevel(dealId, player);
    return entry;
}

// The mark is set on this object while self is what comes back, so self must be the pointer that
// holds this entry.
std::shared_ptr<SDLog> SDLog::Buy(std::shared_ptr<SDLog> self) {
    p = true;
    return self;
}

void SpecialDealLog::Trim() {
    while (logs.size() > maxLogs)
        logs.pop_back();
}

bool SpecialDealLog::Update(const std::string& dealId, const GamePlayer& player, bool buy) {
    if (buy) {
        std::shared_ptr<SDLog> entry = SDLog::Create(dealId, player);
        entry = entry->Buy(entry);
        logs.insert(logs.begin(), entry);
        uid = Game::gamePlayer ? Game::gamePlayer->CloudKitID : player.CloudKitID;
        Trim();
        // Sent after trimming, so the report holds the purchase just made and at most maxLogs
        // entries.
        PopupSettings::ReportSpecial(engine::ToJson(*this));
        return true;
    }
    // Compares with the newest entry alone, purchases included: A, B, A gives three entries, but A
    // shown right after it was bought adds none.
    if (!logs.empty() && logs.front() && logs.front()->id == dealId) return false;
    logs.insert(logs.begin(), SDLog::Create(dealId, player));
    Trim();
    ++totalLogs;
    return true;
}
