#include "model/SpecialDealLog.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "model/Card.h"
#include "model/SpecialDealData.h"
#include "model/SpecialReward.h"
#include "profile/GamePlayer.h"
#include "support/PopupSettings.h"

#include <boost/describe/enum_to_string.hpp>

#include <cmath>

RECORD(SDLog, FIELDS(id, v, lth, l, p, cl));
RECORD(SpecialDealLog, FIELDS(logs, totalLogs, uid));

namespace {

int32_t HoursSince(int64_t created) {
    const std::optional<engine::Date> start = engine::Date::FromBinary(created);
    if (!start) return 0;
    const double hours = double((GamePlayer::Now(true) - *start).Ticks) / double(engine::Date::TicksPerHour);
    return int32_t(std::lround(hours));
}

} // namespace

std::shared_ptr<SDLog> SDLog::Create(const std::string& dealId, const GamePlayer& player) {
    auto entry = std::make_shared<SDLog>();
    entry->id = dealId;
    entry->v = player.LastAppVersion;
    entry->lth = HoursSince(player.ProfileCreation);
    entry->l = boost::describe::enum_to_string(GamePlayer::GetLeague(player.Trophies), "");
    const std::shared_ptr<SpecialDealData> deal = SpecialDealData::GetByName(Game::settings().SpecialDeals(), dealId);
    if (deal) {
        const std::vector<std::shared_ptr<SpecialReward>> cards = deal->Cards();
        if (!cards.empty())
            if (const std::shared_ptr<Card> owned = player.GetOwnedCard(cards.front()->car))
                entry->cl = int32_t(owned->level);
    }
    return entry;
}

bool SpecialDealLog::Update(const std::string& dealId, const GamePlayer& player, bool buy) {
    if (buy) {
        std::shared_ptr<SDLog> entry = SDLog::Create(dealId, player);
        entry->p = true;
        logs.insert(logs.begin(), entry);
        uid = Game::gamePlayer ? Game::gamePlayer->CloudKitID : player.CloudKitID;
        if (logs.size() > maxLogs) logs.resize(maxLogs);
        PopupSettings::Report(engine::ToJson(*this), true);
        return true;
    }
    if (!logs.empty() && logs.front() && logs.front()->id == dealId) return false;
    logs.insert(logs.begin(), SDLog::Create(dealId, player));
    if (logs.size() > maxLogs) logs.resize(maxLogs);
    ++totalLogs;
    return true;
}
