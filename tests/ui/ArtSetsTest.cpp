/*
 * Checks how sprites and colours are looked up by name and what is shown when a name or a shared
 * colour is missing. The answer for a missing colour depends on the platform's debug flag, which
 * is global, so the tests switch it themselves and the fixture resets it afterwards.
 */
#include "ui/PopupFixture.h"

#include "engine/canvas/Text.h"
#include "host/Platform.h"
#include "ui/ColorSet.h"
#include "ui/SpriteSet.h"

using namespace engine;
using testsupport::PopupFixture;

namespace {

class ArtSets : public PopupFixture {
protected:
    void TearDown() override { host::Platform::Reset(); }
    // Pairs the loaded sprite with the name it was loaded under, as a set's lookup goes by name.
    Asset<Sprite> Picture(const std::string& name) {
        return Asset<Sprite>(name, world.Get<Assets>()->Load<Sprite>(name));
    }
};

TEST_F(ArtSets, ASpriteIsFoundIgnoringCaseAndAMissingOneIsTheFallbackOrNone) {
    SpriteSet currencies;
    currencies.Set = {Picture("ui/coin"), Picture("ui/gem")};
    EXPECT_EQ(currencies.Get("GEM"), currencies.Set[1].Shared());
    EXPECT_EQ(currencies.Get("Trophy"), nullptr);
    currencies.Fallback = Picture("ui/badge");
    EXPECT_EQ(currencies.Get("Trophy"), currencies.Fallback.Shared());
}

TEST_F(ArtSets, AColourNameDiffersByCaseIsMissingMagentaInADebugBuildAndClearInARelease) {
    ColorSet rarities;
    rarities.Colors = {{"Epic", Color(0.64f, 0.42f, 1.0f)}};
    EXPECT_EQ(rarities.Get("Epic"), Color(0.64f, 0.42f, 1.0f));
    host::Platform::SetDebugBuild(true);
    EXPECT_EQ(rarities.Get("epic"), Color(1, 0, 1, 1));
    host::Platform::SetDebugBuild(false);
    EXPECT_EQ(rarities.Get("epic"), Color::Clear());
}

TEST_F(ArtSets, AnImageWithoutItsSharedColourShowsMagentaOnlyInADebugBuild) {
    for (bool debug : {true, false}) {
        host::Platform::SetDebugBuild(debug);
        Object* object = Panel("Icon", screen);
        // The object stays inactive until both components are on it, so the colouring one first
        // wakes with the image present and no shared colour assigned.
        object->SetActive(false);
        auto* image = object->AddComponent<Image>();
        image->Color = {0.2f, 0.3f, 0.4f, 1.0f};
        object->AddComponent<SimpleColoredImage>();
        object->SetActive(true);
        EXPECT_EQ(image->Color, debug ? glm::vec4(1, 0, 1, 1) : glm::vec4(0.2f, 0.3f, 0.4f, 1.0f)) << debug;
    }
    auto shared = std::make_shared<SimpleColor>();
    shared->color = Color(0.1f, 0.9f, 0.5f);
    Object* object = Panel("Label", screen);
    auto* text = object->AddComponent<Text>();
    // The colour is expected on the text straight away, with no frame in between; its alpha of 1
    // comes from the three-value Color.
    object->AddComponent<SimpleColoredFont>()->SetColor(Asset<SimpleColor>("colors/Accent", shared));
    EXPECT_EQ(text->Color, glm::vec4(0.1f, 0.9f, 0.5f, 1.0f));
}

} // namespace
