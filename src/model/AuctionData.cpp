/*
 * Finds auction prizes and their pools by id or name and works out a prize's falling price. Every
 * lookup walks the list that All builds afresh from the settings, so settings order decides which
 * match wins.
 */
#include "model/AuctionData.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "model/NamedSettingsAsset.h"
#include "model/SpecialReward.h"
#include "ui/LHelp.h"

#include <algorithm>
#include <cmath>

RECORD(AuctionConfig, FIELDS(id, type, reward, gemReward, gemsPrice, price, priceDropPerSecond));
RECORD(AuctionPair, FIELDS(Left, Right));
RECORD(AuctionData,
       FIELDS(LowestAvailable, HighestAvailable, CooldownAfterPurchase, Version, LimitedVersion, Pairs, Pool));

namespace {

const bool registered = [] {
    RegisterNamedSettingsAsset<AuctionData>();
    return true;
}();

} // namespace

std::string AuctionConfig::ToString() const {
    return type + ": " + id;
}

int64_t AuctionConfig::PriceAfter(int64_t seconds) const {
    // The product is computed in 64 bits so that a long-running auction does not overflow. From
    // 1000 at 3 per second, 100 seconds give 700 and 400 seconds give 0. Negative seconds count as
    // 0, which keeps the starting price.
    return std::max<int64_t>(0, int64_t(price) - int64_t(priceDropPerSecond) * std::max<int64_t>(seconds, 0));
}

int64_t AuctionConfig::CurrentPrice(int64_t startTime) const {
    // Part seconds are cut off: 2.9 seconds after the start, two drops have been taken.
    return PriceAfter(int64_t(std::trunc(LHelp::GetTimeAgo(startTime))));
}

std::shared_ptr<AuctionConfig> AuctionConfig::Get(const std::string& id) {
    for (const std::shared_ptr<AuctionData>& pool : AuctionData::All()) {
        for (const std::shared_ptr<AuctionConfig>& item : pool->Pool) {
            if (item && item->id == id) return item;
        }
    }
    // An unknown id is an ordinary result that callers must check for; only debug builds log it.
    if (Game::isDebugBuild()) engine::Log::Info("auction", "Auction {} not defined", id);
    return nullptr;
}

std::string AuctionPair::ToString() const {
    return Left + " x " + Right;
}

std::vector<std::shared_ptr<AuctionData>> AuctionData::All() {
    std::vector<std::shared_ptr<AuctionData>> pools;
    for (const engine::Asset<AuctionData>& asset : Game::settings().Auctions) {
        // Leaving out empty assets here is what lets the lookups use each pool without a null
        // check.
        if (asset) pools.push_back(asset.Shared());
    }
    return pools;
}

std::shared_ptr<AuctionData> AuctionData::Get(const std::string& name) {
    for (const std::shared_ptr<AuctionData>& pool : All()) {
        if (pool->Name == name) return pool;
    }
    return nullptr;
}

std::string AuctionData::GetTier(const std::string& rewardId) {
    for (const std::shared_ptr<AuctionData>& pool : All()) {
        const bool holds = std::any_of(pool->Pool.begin(), pool->Pool.end(),
                                       [&rewardId](const auto& item) { return item && item->id == rewardId; });
        if (holds) return pool->Name;
    }
    return "";
}
