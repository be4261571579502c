#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SpecialReward;

/// One prize that an auction can put up: a reward (a plate or a skin) or a gem pack, at a price that falls every
/// second from the auction's start.
class AuctionConfig {
public:
    std::string id;                        ///< Unique over all pools; what the servers call the reward id.
    std::string type;                      ///< The prize's kind, as the catalogue files read.
    std::shared_ptr<SpecialReward> reward; ///< The prize when `gemReward` is 0.
    int32_t gemReward = 0;                 ///< Gems sold when above 0.
    bool gemsPrice = true;                 ///< The price is in gems; false: in coins.
    int32_t price = 0;                     ///< At the auction's start.
    int32_t priceDropPerSecond = 0;

    /// "type: id".
    std::string ToString() const;
    /// The price after whole seconds of falling; never below 0.
    int64_t PriceAfter(int64_t seconds) const;
    /// The price of an auction of this prize that started at `startTime` (date value), on the game clock: it starts
    /// falling one second after the start.
    int64_t CurrentPrice(int64_t startTime) const;

    /// The first prize with that id over all pools, in settings order; null when none.
    static std::shared_ptr<AuctionConfig> Get(const std::string& id);
};

/// Two prizes the players of a pool vote between for the next auction.
class AuctionPair {
public:
    std::string Left;
    std::string Right;

    /// "Left x Right".
    std::string ToString() const;
};

/// A pool of auction prizes shared by the players of a band of leagues: a settings asset of its own, named by its
/// asset name. The client reads only the prizes; the bands, cooldown, versions and pairs are for the servers, which
/// read the exported catalogue.
class AuctionData {
public:
    schema::MetaGame::League LowestAvailable = schema::MetaGame::League1;
    schema::MetaGame::League HighestAvailable = schema::MetaGame::League19;
    int32_t CooldownAfterPurchase = 0; ///< Seconds.
    std::string Version;               ///< Lowest app version the pool is for.
    std::string LimitedVersion;        ///< App version the pool stops at; empty for none.
    std::vector<std::shared_ptr<AuctionPair>> Pairs;
    std::vector<std::shared_ptr<AuctionConfig>> Pool;

    std::string Name; ///< Not stored: the last part of the asset name.

    /// The pool of that name; null when none.
    static std::shared_ptr<AuctionData> Get(const std::string& name);
    /// The name of the first pool holding the prize; "" when none.
    static std::string GetTier(const std::string& rewardId);
    /// Every pool of the settings, in their order; missing assets left out.
    static std::vector<std::shared_ptr<AuctionData>> All();
};
