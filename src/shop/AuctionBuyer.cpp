/*
 * Fills one row of the previous buyers list, spawning the buyer's plate first and then showing
 * what they bought as either a plate or a skin picture, with the row itself keeping track of both
 * plates.
 */
#include "shop/AuctionBuyer.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/reflect/Reflect.h"
#include "model/AuctionData.h"
#include "model/SpecialReward.h"
#include "ui/Localization.h"
#include "ui/SpriteSet.h"

COMPONENT(AuctionBuyer, BASE(ui::MPBehaviour<>), FIELDS(PlateParent, RewardPlateParent, Skin));

void AuctionBuyer::Assign(std::shared_ptr<AuctionPrevBuyer> buyer) {
    ui::MPBehaviour<AuctionPrevBuyer>::Assign(buyer);
    if (!buyer || !PlateParent) return;
    NamePlate::SpawnInto(*this, *this, *PlateParent, buyer->lastPlate, buyer->lastName, false);

    std::shared_ptr<AuctionConfig> prize = AuctionConfig::Get(buyer->rewardID);
    if (!prize || !prize->reward) return;
    const SpecialReward& reward = *prize->reward;
    // A plate wins over a skin when a reward names both. Each branch switches the other view off,
    // so a row filled again with another kind of prize does not keep the old one.
    if (!reward.plate.empty()) {
        RewardPlateParent->SetActive(true);
        const std::string title = Game::localization ? Game::localization->Get("PLATE_" + reward.plate) : reward.plate;
        NamePlate::SpawnInto(*this, *this, *RewardPlateParent, reward.plate, title, false);
        Skin->GetObject().SetActive(false);
    } else if (!reward.skin.empty()) {
        Skin->GetObject().SetActive(true);
        if (Game::cardArt) {
            if (std::shared_ptr<engine::Sprite> art = Game::cardArt->Get(reward.skin))
                Skin->SetSprite(engine::Asset<engine::Sprite>(reward.skin, art));
        }
        RewardPlateParent->SetActive(false);
    }
}

void AuctionBuyer::SetPlate(NamePlate* shown, engine::Object& target) {
    // Any target other than PlateParent counts as the place of the prize's plate.
    engine::Ref<NamePlate>& kept = &target == PlateParent.Get() ? plate : rewardPlate;
    kept = engine::Ref<NamePlate>(shown);
}

NamePlate* AuctionBuyer::GetPlate(engine::Object& target) {
    return &target == PlateParent.Get() ? plate.Get() : rewardPlate.Get();
}
