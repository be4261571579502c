/*
 * Builds each shipped plate design in one bare world and checks that it carries a NamePlate
 * component, a text and that text's fallback. The list itself is checked first, for its length,
 * order and uniqueness, since its first entry serves as the fallback for unknown designs.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/World.h"
#include "ui/EmojiedText.h"
#include "ui/MappedResourceMap.h"
#include "ui/plates/NamePlate.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

// The shipped designs: each listed one builds, names its text field and shows a player's name literally.
TEST(PlateDesigns, EveryListedDesignBuildsWithItsNameFieldAndTheDefaultsComeFirst) {
    World world;
    Assets assets{{SKARVOLE_SOURCE_ASSETS}};
    world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
    Templates templates{world, assets};
    world.Set(std::shared_ptr<Templates>(&templates, [](Templates*) {}));

    const std::vector<std::string> designs = ui::MappedResourceMap::GetInstances("NamePlate");
    ASSERT_GE(designs.size(), 90u);
    EXPECT_EQ(designs.front(), "00_Default") << "the fallback of every unknown design";
    EXPECT_NE(std::find(designs.begin(), designs.end(), "03_DefaultBlack"), designs.end());
    // A set drops repeats, so equal sizes mean that no design is listed twice.
    EXPECT_EQ(std::set<std::string>(designs.begin(), designs.end()).size(), designs.size());

    int animated = 0;
    for (const std::string& design : designs) {
        SCOPED_TRACE(design);
        Object* made = templates.Spawn("NamePlate/" + design);
        ASSERT_NE(made, nullptr);
        auto* plate = made->GetComponent<NamePlate>();
        ASSERT_NE(plate, nullptr);
        ASSERT_TRUE(plate->Text);
        ASSERT_TRUE(plate->Text->fallback) << "a name shows without the phone's text pictures too";
        // Any one of the four moving parts makes a design count, and it counts once however many
        // it has.
        if (plate->Eye || !plate->Blinks.empty() || !plate->Scalings.empty() || plate->AlphaAnim) ++animated;
        // Destroyed at once so that the ninety or more designs do not pile up in the world.
        world.DestroyImmediate(*made);
    }
    EXPECT_GE(animated, 20) << "plenty of designs move";
}

} // namespace
