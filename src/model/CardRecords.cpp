/*
 * Registers the records for league level caps, shop car unlocks and car tags, and holds their
 * lookups together with the price rules of the daily card shop. The cap and unlock lookups answer
 * with a pointer or reference into the caller's list, so a result must not outlive its row.
 */
#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "model/CarCaps.h"
#include "model/CarTypeTag.h"
#include "model/CardPurchase.h"
#include "model/ShopCarUnlocks.h"

#include <algorithm>

RECORD(CarCaps, FIELDS(League, MinLevelCommon, MaxLevelCommon, MinLevelRare, MaxLevelRare, MinLevelEpic, MaxLevelEpic,
                       MinLevelLegendary, MaxLevelLegendary));
RECORD(ShopCarUnlocks, FIELDS(League, Rarity));
RECORD(CarTypeTag, FIELDS(tag, star));
RECORD(CarTypeTagsWrapper, FIELDS(tags));

int32_t CarCaps::MinLevel(schema::MetaGame::Rarity rarity) const {
    switch (rarity) {
    case schema::MetaGame::Tier1:
        return MinLevelCommon;
    case schema::MetaGame::Tier2:
        return MinLevelRare;
    case schema::MetaGame::Tier3:
        return MinLevelEpic;
    // Any rarity beyond the three named tiers reads the legendary columns, here and in `MaxLevel`.
    default:
        return MinLevelLegendary;
    }
}

int32_t CarCaps::MaxLevel(schema::MetaGame::Rarity rarity) const {
    switch (rarity) {
    case schema::MetaGame::Tier1:
        return MaxLevelCommon;
    case schema::MetaGame::Tier2:
        return MaxLevelRare;
    case schema::MetaGame::Tier3:
        return MaxLevelEpic;
    default:
        return MaxLevelLegendary;
    }
}

int64_t CardPurchase::NextPrice(const schema::MetaGame::Shop::Card& prices) const {
    // Linear: with a first price of 100, an increase of 20 and 3 cards bought, the next one costs
    // 160.
    return prices.FirstPrice + prices.IncreasePrice * countBought;
}

bool CardPurchase::IsSoldOut(const schema::MetaGame::Shop::Card& prices) const {
    return countBought >= prices.DailyLimit;
}

const CarCaps* CarCaps::ForLeague(const std::vector<std::shared_ptr<CarCaps>>& caps, schema::MetaGame::League league) {
    for (const std::shared_ptr<CarCaps>& row : caps)
        if (row->League == league) return row.get();
    return nullptr;
}

const ShopCarUnlocks& ShopCarUnlocks::Get(const std::vector<std::shared_ptr<ShopCarUnlocks>>& shopCars, int slot) {
    // `at` throws for a slot past the end; a negative slot turns into a huge index and throws as
    // well.
    return *shopCars.at(size_t(slot));
}

std::vector<CarTypeTag> CarTypeTagsWrapper::Parse(std::string_view text) {
    // The text is the inside of a JSON array with `*` in place of quotes, so `*tag*` becomes
    // `"tag"`. Empty text gives an empty list, and a tag value cannot itself contain `*`.
    std::string json = "{\"tags\":[" + std::string(text) + "]}";
    std::replace(json.begin(), json.end(), '*', '"');
    try {
        return engine::FromJson<CarTypeTagsWrapper>(json).tags;
    } catch (const engine::DataError& error) {
        // Unreadable text costs the car its tags, not the caller an exception.
        engine::Log::Warning("Cards", "car tags \"{}\" do not read: {}", text, error.what());
        return {};
    }
}
