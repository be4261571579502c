#pragma once

#include "model/AuctionState.h"
#include "ui/MPBehaviour.h"
#include "ui/plates/NamePlate.h"

namespace engine {
class Image;
}

/// A row of the auction block's list of previous buyers: who bought, on their plate, and what: the prize's plate
/// under its title, or the skin's card picture.
class AuctionBuyer : public ui::MPBehaviour<AuctionPrevBuyer>, public IPlateHolder {
public:
    engine::Ref<engine::Object> PlateParent;       ///< Where the buyer's plate goes.
    engine::Ref<engine::Object> RewardPlateParent; ///< Where a plate prize shows.
    engine::Ref<engine::Image> Skin;               ///< Shows a skin prize.

    void Assign(std::shared_ptr<AuctionPrevBuyer> buyer) override;
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    engine::Ref<NamePlate> plate;
    engine::Ref<NamePlate> rewardPlate;
};
