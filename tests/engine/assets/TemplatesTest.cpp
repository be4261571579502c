/*
 * Builds objects from template files and inline YAML and checks what arrives in their components:
 * merged fields, references, handlers, assets and layers. Small test components record what was
 * set and when, and a test asset class stands in for real resources. The fixture lays the test
 * assets over the game's and puts the assets and a render world into the world before a template
 * is built. Failed builds are checked by the text of their error, mostly with file and line.
 */
#include "support/ExpectedErrors.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Scenes.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UiSystem.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/input/Input.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TestLabel : public Component {
public:
    std::string Key;
    glm::vec4 Colour{1.0f};
};
COMPONENT(TestLabel, FIELDS(Key, Colour));

// Has a field of each kind the templates must fill: a required and an optional reference, a number
// and an event. It also keeps what it saw at creation and how often its handler ran.
class TestPopup : public Component {
public:
    Ref<Object> Title;
    Ref<TestLabel> Price;
    float Size = 0;
    Event OnDone;
    int Bought = 0;
    std::string TitleSeenAtCreation;

    // Reads the label through the reference, so the right key is seen only if both the reference
    // and the other object's field were set before this call.
    void OnCreate() override { TitleSeenAtCreation = Title ? Title->GetComponent<TestLabel>()->Key : "unset"; }
    void OnBuy() { ++Bought; }
};
// Title is not marked optional, so a build that leaves it unset fails. OnBuy can be named in data
// because it is listed as a handler.
COMPONENT(TestPopup, FIELDS(Title, OPTIONAL(Price), Size, OnDone), HANDLERS(OnBuy));

/// A stand-in asset class: the text of a file under clips/.
struct TestClip {
    std::string Text;
};

class TestPlayer : public Component {
public:
    Asset<TestClip> Clip;
};
COMPONENT(TestPlayer, FIELDS(Clip));

class TemplatesTest : public testing::Test {
protected:
    void SetUp() override {
        // Returning null means the asset does not exist; the build turns that into a "no asset"
        // error at the line that named it.
        Assets::RegisterLoader<TestClip>([](Assets& assets, std::string_view name) -> std::shared_ptr<TestClip> {
            if (!assets.Exists(name, ".txt")) return nullptr;
            return std::make_shared<TestClip>(TestClip{assets.ReadText(name, ".txt")});
        });
        // The assets are a member of the fixture, so the shared pointer gets a deleter that does
        // nothing; the world must not free them.
        world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
        // Materials of the game's 3D templates (cars, props) are made on the graphics.
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    }

    World world;
    // The game's assets with the test assets laid over them, as the journeys see them.
    Assets assets{{SKARVOLE_SOURCE_ASSETS, SKARVOLE_TEST_ASSETS}};
    Templates templates{world, assets};

    // Returns the message of the failed build. If the build succeeds the result is "no error",
    // which contains none of the expected texts, so the caller's check fails.
    std::string BuildError(std::string_view yaml) {
        try {
            templates.Build(Yaml::Parse(yaml, "inline.yaml"), nullptr);
        } catch (const DataError& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(TemplatesTest, ExtendedTemplateMergesParamsThemeReferencesAndHandlersBeforeCreation) {
    // Confirm gets its title, price and handler partly from the template it extends; the checks
    // below look at the merged result.
    Object* popup = templates.Spawn("test/Confirm");
    auto* component = popup->GetComponent<TestPopup>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(popup->Name, "Confirm");
    EXPECT_EQ(popup->Layer, 5);
    EXPECT_EQ(component->TitleSeenAtCreation, "POPUP_OK") << "fields and references are set before OnCreate";
    ASSERT_TRUE(component->Price);
    EXPECT_EQ(component->Price->Key, "BUY");
    EXPECT_FLOAT_EQ(component->Price->Colour.r, 1.0f);
    // Colour channels are stored from 0 to 1, so a byte of 184 becomes about 0.722.
    EXPECT_NEAR(component->Price->Colour.g, 184.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(popup->Find("Title")->GetComponent<TestLabel>()->Colour.b, 212.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(component->Size, 56.0f);
    // Invoking the event must reach OnBuy on the same component, which counts one purchase.
    component->OnDone.Invoke();
    EXPECT_EQ(component->Bought, 1);

    // The base's children keep their places; new ones stand where the extending template lists them.
    std::vector<std::string> order;
    for (Object* child : popup->Children())
        order.push_back(child->Name);
    EXPECT_EQ(order, (std::vector<std::string>{"Title", "Backdrop", "Buy", "Footer"}));
}

TEST_F(TemplatesTest, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* yaml;
        const char* expected;
    };
    // Lines are counted from 1 within each text: NoSuchThing stands on the third line, so the
    // error says "inline.yaml:3". Two of the cases check the message alone, without its line.
    const Case cases[] = {
        {"name: A\ncomponents:\n  NoSuchThing: {}\n", "inline.yaml:3: no component class \"NoSuchThing\""},
        {"components:\n  TestLabel:\n    Kee: X\n", "inline.yaml:3: TestLabel has no field \"Kee\""},
        {"components:\n  TestLabel: { Colour: \"@Nope\" }\n", "inline.yaml:2: no \"Nope\" in theme.yaml"},
        {"nmae: A\n", "inline.yaml:1: unknown key \"nmae\""},
        {"components:\n  TestPopup: { Size: 3 }\n", "required reference Title is not set"},
        {"children:\n  - { use: test/Label, txt: A }\n", "inline.yaml:2: \"txt\" is neither an object key nor a param"},
        {"components:\n  TestPopup: { Title: $Missing }\n", "inline.yaml:2: no object at \"Missing\""},
        {"components:\n  TestPopup: { Title: $., OnDone: TestPopup.OnSell }\n", "TestPopup has no handler \"OnSell\""},
    };
    for (const Case& c : cases) {
        std::string error = BuildError(c.yaml);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.yaml << "\n gave: " << error;
    }
    // A whole frame runs first, so objects that are removed only during a frame are gone before
    // the roots are counted.
    world.Frame(0.016f);
    EXPECT_TRUE(world.ActiveScene().Roots().empty()) << "a failed build leaves nothing behind";
}

TEST_F(TemplatesTest, AssetFieldsLoadByNameAndClonesShareThem) {
    Object* player =
        templates.Build(Yaml::Parse("components: { TestPlayer: { Clip: clips/beep } }", "p.yaml"), nullptr);
    const Asset<TestClip>& clip = player->GetComponent<TestPlayer>()->Clip;
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Text, "beep\n");
    Object* copy = world.Clone(*player);
    // Comparing the raw pointers shows that the clone holds the same asset, not a second one with
    // equal text.
    EXPECT_EQ(copy->GetComponent<TestPlayer>()->Clip.Get(), clip.Get());
    EXPECT_NE(
        BuildError("components:\n  TestPlayer: { Clip: clips/none }\n").find("inline.yaml:2: no asset \"clips/none\""),
        std::string::npos);
}

TEST_F(TemplatesTest, ReferencesStartAtTheirOwnTemplateAndEveryParamIsApplied) {
    // sample/Popup uses widgets/ScrollList, whose "$Content" means its own child, not one of the popup's.
    Object* popup = templates.Spawn("sample/Popup");
    Object* list = popup->Find("List");
    ASSERT_NE(list, nullptr);
    // The list and the popup could each have a child of that name; comparing addresses proves the
    // list's own was bound.
    EXPECT_EQ(&list->GetComponent<ScrollArea>()->Content->GetObject(), list->Find("Content"));
    // sample/Row takes two params; both reach their fields.
    Object* row = list->Find("Content/Row2");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Find("Label")->GetComponent<Text>()->Content, "سباق الليل في الميناء");
    EXPECT_NEAR(row->Find("Badge")->GetComponent<Image>()->Color.r, 1.0f, 1e-6f) << "badge: @Coral";
}

TEST_F(TemplatesTest, ANewSceneLetsGoOfTheTemplatesTheLastOneWasBuiltFrom) {
    Scenes& scenes = world.Set(std::make_shared<Scenes>(world, assets, templates));
    scenes.Load("Sample");
    // Without this check the zero expected after the next load would prove nothing, as no template
    // might have been resolved at all.
    ASSERT_GT(templates.ResolvedCount(), 0u) << "the sample scene's popup is built from templates";
    scenes.Load("SunnyBoxes");
    EXPECT_EQ(templates.ResolvedCount(), 0u) << "a scene built from no template holds none of the last one's";
    // Merged again from its files, the template builds as it did.
    Object* popup = templates.Spawn("sample/Popup");
    EXPECT_EQ(popup->Find("Title")->GetComponent<Text>()->Content, "NIGHT GARAGE");
    EXPECT_GT(templates.ResolvedCount(), 1u) << "the popup and the panel it extends";
}

TEST_F(TemplatesTest, EveryTestTemplateLoads) {
    // CheckAll gives its findings as strings; comparing with an empty list makes a failure print
    // them.
    EXPECT_EQ(templates.CheckAll(), std::vector<std::string>());
}

} // namespace

namespace {

TEST_F(TemplatesTest, AChildOfARootCanvasKeepsTheAnchoredPositionItsDataGives) {
    // The screen size is set before the canvas is built, because the first frame places the root
    // canvas by it.
    Input::Of(world).SetScreen({750.0f, 1334.0f});
    UiSystem::Of(world);
    // The root canvas has no rectangle in data: it gets one at its first placement, after its children were made.
    Object* screen = templates.Build(Yaml::Parse(R"(
components: { Canvas: {} }
children:
  - name: Race
    components:
      RectTransform: { AnchorMin: [0.5, 0], AnchorMax: [0.5, 0], SizeDelta: [400, 128], AnchoredPosition: [0, 300] }
)",
                                                 "inline.yaml"),
                                     nullptr);
    // This frame gives the root canvas its rectangle. The child must not be shifted to make up for
    // the parent's change of size.
    world.Frame(1.0f / 60.0f);
    auto* race = screen->Find("Race")->GetComponent<RectTransform>();
    EXPECT_EQ(race->AnchoredPosition, glm::vec2(0.0f, 300.0f));
    // Both anchors lie at height 0, so the anchored 300 is the distance from that edge and the
    // centre ends up at 300.
    EXPECT_NEAR(race->ScreenRect().Center().y, 300.0f, 0.5f);
}

} // namespace

TEST_F(TemplatesTest, ALayerIsReadByNumberOrByNameAndAQuotedNumberIsAName) {
    struct Case {
        const char* yaml;
        int layer;
    };
    // A plain number is taken as the layer itself, while a name is looked up: Ground is layer 16.
    for (const Case& c : {Case{"layer: 7", 7}, Case{"layer: Ground", 16}}) {
        Object* object = templates.Build(Yaml::Parse(c.yaml, "inline.yaml"), nullptr);
        EXPECT_EQ(object->Layer, c.layer) << c.yaml;
    }
    EXPECT_NE(BuildError("layer: Nowhere\n").find("no layer \"Nowhere\""), std::string::npos);
    // Quotes make the 12 a string, so it is looked up as a name and not found, though the bare
    // number would have been accepted as a number.
    EXPECT_NE(BuildError("layer: \"12\"\n").find("no layer \"12\""), std::string::npos);
}
