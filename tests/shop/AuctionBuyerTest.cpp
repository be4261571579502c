/*
 * Spawns the shipped row, assigns it a previous buyer and checks which plates or picture it shows.
 * The plate designs are written before the templates are created and the row is spawned. Show then
 * runs a few frames after assigning, so the row can finish its plates before a test looks at them.
 */
#include "../profile/ProfileWorld.h"

#include "engine/assets/Templates.h"
#include "engine/canvas/Image.h"
#include "engine/scene/Object.h"
#include "model/AuctionState.h"
#include "shop/AuctionBuyer.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>

namespace {

/// The shipped previous-buyer row, over the shipped plate designs.
class AuctionBuyerRow : public testsupport::ProfileWorld {
protected:
    AuctionBuyer* row = nullptr;

    void SetUp() override {
        ProfileWorld::SetUp();
        // The buyer's plate and the prize use different designs, so plates swapped between the two
        // places are noticed.
        WritePlateMap({"00_Default", "05_Ocean", "06_Sky"});
        world.Set(std::make_shared<engine::Templates>(world, *world.Get<engine::Assets>()));
        Game::localization = schema::Localization::LoadDefaultValues();
        engine::Object* object = world.Get<engine::Templates>()->Spawn("social/AuctionBuyer");
        row = object->GetComponent<AuctionBuyer>();
        RunFrames(1);
    }

    void TearDown() override {
        // The localization is a static of Game and would otherwise stay set for later tests.
        Game::localization.reset();
        ProfileWorld::TearDown();
    }

    void Show(const std::string& prize) {
        auto buyer = std::make_shared<AuctionPrevBuyer>();
        buyer->lastName = "Ada";
        buyer->lastPlate = "05_Ocean";
        buyer->rewardID = prize;
        row->Assign(buyer);
        RunFrames(3);
    }

    // Null when the place holds no plate, which the skin test relies on.
    NamePlate* PlateAt(const engine::Ref<engine::Object>& place) { return row->GetPlate(*place); }
};

TEST_F(AuctionBuyerRow, ShowsTheBuyersPlateAndAPlatePrizeUnderItsTitle) {
    Show("R_PLATE_SKY");
    ASSERT_TRUE(PlateAt(row->PlateParent));
    EXPECT_EQ(PlateAt(row->PlateParent)->Variant.InstanceName, "05_Ocean");
    EXPECT_EQ(PlateAt(row->PlateParent)->ShownName(), "Ada");
    ASSERT_TRUE(PlateAt(row->RewardPlateParent));
    EXPECT_EQ(PlateAt(row->RewardPlateParent)->Variant.InstanceName, "06_Sky");
    // The prize plate carries its design's title, while the buyer's plate carries the buyer's
    // name.
    EXPECT_EQ(PlateAt(row->RewardPlateParent)->ShownName(), Game::localization->Get("PLATE_06_Sky"));
    EXPECT_FALSE(row->Skin->GetObject().ActiveSelf());
}

TEST_F(AuctionBuyerRow, ShowsASkinPrizeAsItsPictureWithoutAPrizePlate) {
    Show("R_SKIN_NEON");
    EXPECT_TRUE(row->Skin->GetObject().ActiveSelf());
    EXPECT_FALSE(row->RewardPlateParent->ActiveSelf());
    EXPECT_EQ(PlateAt(row->RewardPlateParent), nullptr);
}

} // namespace
