/*
 * Registers the skin, smoke and emoji rows for reflection and gives their gem and coin prices, all
 * through DiscountedPrice, so the three kinds round alike.
 */
#include "model/SkinData.h"

#include "engine/reflect/Reflect.h"

#include <cmath>

RECORD(SkinData, FIELDS(SkinName, ForCar, CostHC, CostSC, Discount, Exclusive));
RECORD(SmokeData, FIELDS(SmokeName, CostHC, CostSC, Discount));
RECORD(EmojiData, FIELDS(EmojiName, CostHC, CostSC, Discount));

int64_t DiscountedPrice(int32_t cost, float discount) {
    if (discount <= 0.0f) return cost;
    // In single precision, as the shop shows it: 250 at 0.3 off is 175.
    const float price = (1.0f - discount) * float(cost);
    // Exact halves go to the even number under the default rounding mode: 25 at 0.5 off is 12.5
    // and costs 12.
    return int64_t(std::nearbyint(price));
}

int64_t SkinData::GetHCPrice() const {
    return DiscountedPrice(CostHC, Discount);
}
int64_t SkinData::GetSCPrice() const {
    return DiscountedPrice(CostSC, Discount);
}
int64_t SmokeData::GetHCPrice() const {
    return DiscountedPrice(CostHC, Discount);
}
int64_t SmokeData::GetSCPrice() const {
    return DiscountedPrice(CostSC, Discount);
}
int64_t EmojiData::GetHCPrice() const {
    return DiscountedPrice(CostHC, Discount);
}
int64_t EmojiData::GetSCPrice() const {
    return DiscountedPrice(CostSC, Discount);
}
