/*
 * Loads the interface's real art, colour, animation and sound assets from the source tree and
 * checks that they hold what the code asks for by name. Such names are often put together at run
 * time, so a missing one would otherwise show only when its screen opens. One test walks the art
 * folder and covers whatever lies there; the others name particular sets, counts and limits that
 * have to change together with the assets.
 */
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"
#include "ui/ColorSet.h"
#include "ui/SpriteSet.h"
#include "ui/UIAnimSettings.h"
#include "ui/UiSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

/// The game's own assets, as the shipped game reads them.
class InterfaceAssets : public testing::Test {
protected:
    World world;
    // Bound to the Assets object that the world holds, so world has to be declared, and thus
    // built, first.
    Assets& assets{world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}))};
};

TEST_F(InterfaceAssets, EverySpriteSetLoadsWithAFallbackAndEveryColourSetHasItsNames) {
    const std::filesystem::path folder = std::filesystem::path(SKARVOLE_SOURCE_ASSETS) / "settings" / "art";
    int spriteSets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Turns a file path into an asset name: the folder and the extension go and the separators
        // become forward slashes, so a file RarityPalette directly in the folder is loaded as
        // settings/art/RarityPalette.
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), folder).replace_extension();
        const std::string name = "settings/art/" + relative.generic_string();
        // The name's ending alone decides the type to load, so a colour set must end in Palette or
        // it is loaded as a sprite set.
        if (name.ends_with("Palette")) {
            std::shared_ptr<ColorSet> colours = assets.Load<ColorSet>(name);
            ASSERT_NE(colours, nullptr) << name;
            EXPECT_FALSE(colours->Colors.empty()) << name;
            continue;
        }
        std::shared_ptr<SpriteSet> set = assets.Load<SpriteSet>(name);
        ASSERT_NE(set, nullptr) << name;
        EXPECT_FALSE(set->Set.empty()) << name;
        EXPECT_TRUE(set->Fallback) << name << " answers nothing for a name it lacks";
        ++spriteSets;
    }
    // Keeps the walk from passing when it finds few files or none.
    EXPECT_GE(spriteSets, 15);
}

TEST_F(InterfaceAssets, TheArtSetsHoldTheNamesTheScreensCompose) {
    // False for a set that fails to load as well as for a missing name. The comparison is exact,
    // stricter than SpriteSet::Get, which ignores case.
    auto has = [&](const std::string& set, const std::string& name) {
        std::shared_ptr<SpriteSet> loaded = assets.Load<SpriteSet>("settings/art/" + set);
        return loaded && std::ranges::any_of(loaded->Set, [&](const Asset<Sprite>& sprite) {
                   return SpriteSet::NameOf(sprite) == name;
               });
    };
    for (int tier = 1; tier <= 6; ++tier)
        EXPECT_TRUE(has("Currencies", "HC_Tier" + std::to_string(tier))) << tier;
    for (int tier = 1; tier <= 3; ++tier)
        EXPECT_TRUE(has("Currencies", "SC_Tier" + std::to_string(tier))) << tier;
    EXPECT_EQ(assets.Load<SpriteSet>("settings/art/Zones")->Set.size(), 8u) << "the zone count picks challenge zones";
    EXPECT_EQ(assets.Load<SpriteSet>("settings/art/Cards")->Set.size(), 70u)
        << "45 cars, the one still to come and the 24 paint jobs";
    EXPECT_TRUE(has("Leagues", "League19"));
    const Color legendary = assets.Load<ColorSet>("settings/art/RarityPalette")->Get("Tier4");
    // 0xD3 is 211, so about 0.827 is expected; the tolerance is less than one step of an 8-bit
    // channel, 1/255 or about 0.0039.
    EXPECT_NEAR(legendary.G, 0xD3 / 255.0f, 0.003f) << "the shifting gold of legendary cards";
    // Magenta is what ColorSet::Get answers for an unknown name in a debug build, so it serves
    // here as the sign of a missing entry.
    EXPECT_NE(assets.Load<ColorSet>("settings/art/ChestWideGlowPalette")->Get("SuperMagical"), Color(1, 0, 1, 1));
    // The league list lights every banner in its league's colour, and each league of a season band (the fifth
    // league on) shows its own season chest.
    for (int league = 1; league <= 19; ++league) {
        const std::string name = "League" + std::to_string(league);
        EXPECT_NE(assets.Load<ColorSet>("settings/art/LeaguePalette")->Get(name), Color(1, 0, 1, 1)) << name;
        // Leagues 1 to 4 need only a palette colour; 5 to 19 also need an entry in both season
        // sets.
        if (league < 5) continue;
        EXPECT_TRUE(has("SeasonArt", name)) << name;
        EXPECT_TRUE(has("SeasonGlow", name)) << name;
    }
}

TEST_F(InterfaceAssets, TheAnimationSettingsFlyEveryCurrencyAndFinishWithinTheDisplaysBlock) {
    std::shared_ptr<UIAnimSettings> settings = assets.Load<UIAnimSettings>("settings/UIAnimationSettings");
    ASSERT_NE(settings, nullptr);
    for (const Asset<SpriteSet>* frames : {&settings->GemsAnim, &settings->CoinsAnim, &settings->RingsAnim,
                                           &settings->TrophyAnim, &settings->SpintokenAnim})
        EXPECT_GE((*frames)->Set.size(), 1u) << frames->Name();
    // The smallest offset must be above zero and the largest strictly greater, so there is a real
    // range between them.
    EXPECT_GT(settings->MinFlyingOffset, 0.0f);
    EXPECT_GT(settings->MaxFlyingOffset, settings->MinFlyingOffset);
    // The longest flight across the layout (15 world units at the most length) and the longest count.
    const float flight = 1.15f * 15.0f * 0.005f + 0.6f + settings->FlyingOffsetCurve1.Length();
    // The fixed part of the flight is 1.15 * 15 * 0.005 + 0.6, about 0.686, which leaves roughly
    // 2.31 for the curve's length and this count together.
    const float count = settings->AmountDifferenceToTime.Evaluate(100000.0f);
    EXPECT_LT(flight + count, 3.0f);
}

TEST_F(InterfaceAssets, TheBankHoldsEverySoundTheInterfacePlays) {
    AudioSystem& audio = AudioSystem::Install(world, assets, AudioSystem::Output::Silent);
    // Goes through the interface's own list of names, so a sound added there is checked without
    // touching this test.
    for (std::string_view name : ui::sounds::Names)
        EXPECT_TRUE(audio.HasGroup(name)) << name;
}

} // namespace
