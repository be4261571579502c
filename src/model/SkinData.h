#pragma once

#include "model/MetaGame.h"

#include <cstdint>
#include <string>

/// A car skin sold on the card details page (a row of the settings' `skins`).
class SkinData {
public:
    std::string SkinName;
    schema::MetaGame::ECard ForCar = schema::MetaGame::ROOKIE;
    int32_t CostHC = 0;     ///< Gems; 0 when sold for coins.
    int32_t CostSC = 0;     ///< Coins.
    float Discount = 0.0f;  ///< Share taken off both prices, 0 to 1.
    bool Exclusive = false; ///< Only from deals, offers and rewards: the shop does not sell it.

    int64_t GetHCPrice() const;
    int64_t GetSCPrice() const;
};

/// A tyre smoke (a row of the settings' `smokes`; the first row is everyone's default smoke).
class SmokeData {
public:
    std::string SmokeName;
    int32_t CostHC = 0;
    int32_t CostSC = 0;
    float Discount = 0.0f;

    int64_t GetHCPrice() const;
    int64_t GetSCPrice() const;
};

/// An emoji set for the race's reactions (a row of the settings' `emojis`; the first row is the default set).
class EmojiData {
public:
    std::string EmojiName;
    int32_t CostHC = 0;
    int32_t CostSC = 0;
    float Discount = 0.0f;

    int64_t GetHCPrice() const;
    int64_t GetSCPrice() const;
};

/// A price after its discount: the cost itself when the discount is 0 or below, else (1 - discount) x cost rounded
/// half to even.
int64_t DiscountedPrice(int32_t cost, float discount);
