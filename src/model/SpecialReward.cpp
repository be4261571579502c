/*
 * Converts a configured special reward into the generic reward that does the granting, and makes
 * copies that remember the auction reward they came from.
 */
#include "model/SpecialReward.h"

#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "model/TrophyHuntReward.h"

RECORD(SpecialReward, FIELDS(plate, emoji, smoke, skin, car, carCount, sourceID));

std::shared_ptr<TrophyHuntReward> SpecialReward::ToTHR() const {
    auto reward = std::make_shared<TrophyHuntReward>();
    reward->Plate = plate;
    reward->Emoji = emoji;
    reward->Smoke = smoke;
    reward->Skin = skin;
    reward->Card = car;
    reward->CardCount = carCount;
    return reward;
}

std::shared_ptr<SpecialReward> SpecialReward::InstanceWithSource(const std::string& source) const {
    // Through the stored form, as the profile will keep it.
    auto copy = std::make_shared<SpecialReward>();
    engine::FromJson(engine::ToJson(*this), *copy);
    // Set after the load, since `sourceID` is itself a stored field and loading could overwrite
    // it.
    copy->sourceID = source;
    return copy;
}
