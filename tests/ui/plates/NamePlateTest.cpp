/*
 * Spawns name plates into a test screen and follows them from request to display, report and
 * animation. SpawnInto starts work that can run over the next frames and ends by handing the plate
 * to the holder through SetPlate, so the tests step the world between asking and looking. Text
 * lookup, name filter, dialog and profile are replaceable global hooks, which the tests set to
 * record calls or give fixed answers.
 */
#include "support/ExpectedErrors.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "profile/GamePlayer.h"
#include "ui/EmojiedText.h"
#include "ui/WidgetLinks.h"
#include "ui/plates/NamePlate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

using namespace engine;

namespace {

/// A screen that shows plates at several places and counts what it is told.
class PlateRowView : public ui::MPBehaviour<>, public IPlateHolder {
public:
    // Keeps the latest plate for each place and logs every call in order; a null plate is logged
    // as an empty name, so clearing would show up too.
    void SetPlate(NamePlate* plate, Object& target) override {
        plates[Ref<Object>(&target)] = Ref<NamePlate>(plate);
        ++told;
        designsTold.push_back(plate ? plate->Variant.InstanceName : "");
    }
    NamePlate* GetPlate(Object& target) override {
        auto found = plates.find(Ref<Object>(&target));
        return found == plates.end() ? nullptr : found->second.Get();
    }
    std::map<Ref<Object>, Ref<NamePlate>> plates;
    int told = 0;
    std::vector<std::string> designsTold;
};
COMPONENT(PlateRowView, BASE(ui::MPBehaviour<>));

class NamePlates : public testing::Test {
protected:
    void SetUp() override {
        // The deleters do nothing because the fixture owns both objects as members; a normal
        // shared_ptr would try to delete them.
        world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
        world.Set(std::shared_ptr<Templates>(&templates, [](Templates*) {}));
        screen = world.CreateObject("Screen")->AddComponent<PlateRowView>();
        place = world.CreateObject("Place", &screen->GetObject());
        Step();
        // The key comes back in angle brackets, so a test sees which text was asked for without
        // any language data. IDENTICALPLAYERNAME alone gets a real word, for the test of a player
        // with that very name.
        ui::widgetlinks::Localized = [](std::string_view key) {
            if (key == "IDENTICALPLAYERNAME") return std::string("Player");
            return "<" + std::string(key) + ">";
        };
        ui::widgetlinks::FilterName = [this](const std::string& name) {
            return hidden.contains(name) ? std::string("***") : name;
        };
    }
    // Profile hooks may refer to a test's local variables; clearing them here works even when an
    // ASSERT leaves the test early.
    void TearDown() override { ui::widgetlinks::Profile = {}; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Frame(1.0f / 60.0f);
    }
    // The controller is the component whose lifetime the placing depends on; by default the screen
    // plays that part as well as the holder's.
    void SpawnAt(Object& target, const std::string& design, const std::string& name, Component* controller = nullptr) {
        NamePlate::SpawnInto(*screen, controller ? *controller : *screen, target, design, name, false);
    }
    NamePlate* Shown() { return screen->GetPlate(*place); }
    static std::string TextOf(const NamePlate& plate) { return plate.Text->fallback->Content; }

    // Order matters: members are built from the top, and templates takes world and assets in its
    // constructor.
    World world;
    // The test designs laid over the game's, whose black plate stands in for banned ones.
    Assets assets{{SKARVOLE_SOURCE_ASSETS, SKARVOLE_TEST_ASSETS}};
    Templates templates{world, assets};
    PlateRowView* screen = nullptr;
    Object* place = nullptr;
    std::set<std::string> hidden;
};

TEST_F(NamePlates, TwoCallsForOnePlaceInOneFrameRunInTurnAndTheSecondDesignReplacesTheFirst) {
    SpawnAt(*place, "Classic", "Mika");
    // Asked before any frame has run, so the first placing is still under way; the second has to
    // wait its turn, as the blocked place shows.
    SpawnAt(*place, "Neon", "Mika");
    EXPECT_TRUE(NamePlate::IsBindingBlocked(place));
    Step(6);
    EXPECT_EQ(screen->designsTold, (std::vector<std::string>{"Classic", "Neon"}));
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->GetObject().Parent(), place);
    EXPECT_EQ(place->ChildCount(), 1) << "the first design's plate is gone";
    EXPECT_FALSE(NamePlate::IsBindingBlocked(place));
}

TEST_F(NamePlates, TheSameDesignIsKeptWithItsNewNameAtOnceAndTheHolderIsToldAFrameLater) {
    SpawnAt(*place, "Neon", "Mika");
    Step(4);
    NamePlate* plate = Shown();
    ASSERT_TRUE(plate);
    const int told = screen->told;

    SpawnAt(*place, "Neon", "Kenji");
    EXPECT_EQ(TextOf(*plate), "Kenji") << "no spawn: the text is set in the asking frame";
    EXPECT_EQ(screen->told, told);
    Step();
    EXPECT_EQ(screen->told, told + 1);
    EXPECT_EQ(Shown(), plate);

    // Collects errors from here on, since the unknown design is meant to report one. Frames are
    // needed again because this time a new plate is made.
    testsupport::ExpectedErrors errors;
    SpawnAt(*place, "NoSuchDesign", "Ren");
    Step(4);
    EXPECT_TRUE(errors.Contains("Classic used instead of nonexistent"));
    EXPECT_EQ(Shown()->Variant.InstanceName, "Classic") << "an unknown design falls back to the first listed";
}

TEST_F(NamePlates, ThePlaceIsFreedAndTheHolderKeepsWhatWasMadeHoweverThePlacingEnds) {
    struct Case {
        int framesBeforeTheEnd;
        bool destroyController;
        bool plateMade;
    };
    // In the asking frame the plate is still loading; a frame later it exists and the holder has not yet been told.
    // A destroyed controller lasts until the end of its frame, so its routine makes the plate meanwhile.
    const Case cases[] = {{0, false, false}, {1, false, true}, {0, true, true}, {1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesBeforeTheEnd << (c.destroyController ? " destroyed" : " off"));
        Object* target = world.CreateObject("Target", &screen->GetObject());
        // A controller of its own, so that ending it leaves the screen, which is the holder, at
        // work.
        auto* controller = world.CreateObject("Controller")->AddComponent<PlateRowView>();
        Step();
        SpawnAt(*target, "Classic", "Mika", controller);
        Step(c.framesBeforeTheEnd);
        if (c.destroyController)
            world.Destroy(controller->GetObject());
        else
            controller->GetObject().SetActive(false);
        Step();
        EXPECT_FALSE(NamePlate::IsBindingBlocked(target));
        EXPECT_EQ(screen->GetPlate(*target) != nullptr, c.plateMade);

        SpawnAt(*target, "Neon", "Kenji");
        Step(4);
        ASSERT_TRUE(screen->GetPlate(*target)) << "a later placing is not held up";
        EXPECT_EQ(screen->GetPlate(*target)->Variant.InstanceName, "Neon");
    }
}

TEST_F(NamePlates, ANameIsShownThroughTheFilterAndAnEmptyOneShowsTheDesignTitleForGood) {
    SpawnAt(*place, "Neon", "");
    Step(4);
    NamePlate* plate = Shown();
    ASSERT_TRUE(plate);
    // With no player name the plate shows its design's title, looked up under PLATE_ and the
    // design name, and there is nobody to report.
    EXPECT_EQ(TextOf(*plate), "<PLATE_Neon>");
    EXPECT_FALSE(plate->Reportable);

    hidden.insert("Rude");
    // Player is put on the filter's list on purpose: it equals the localized IDENTICALPLAYERNAME
    // and must be shown unfiltered, while Rude turns into ***.
    hidden.insert("Player");
    const std::pair<const char*, const char*> shown[] = {{"Mika", "Mika"}, {"Rude", "***"}, {"Player", "Player"}};
    for (const auto& [name, expected] : shown) {
        plate->Assign(name);
        EXPECT_EQ(TextOf(*plate), expected) << name;
    }
    EXPECT_FALSE(plate->Reportable) << "once a title, never reportable again";
}

TEST_F(NamePlates, AReportIsConfirmedFirstAndHidesTheNameWithOneLineToSupport) {
    std::vector<std::string> hiddenNames;
    std::vector<std::string> lines;
    std::vector<ui::widgetlinks::DialogRequest> asked;
    bool confirm = false;
    ui::widgetlinks::Profile.Exists = [] { return true; };
    ui::widgetlinks::Profile.Name = [] { return std::string("Me"); };
    ui::widgetlinks::Profile.CloudId = [] { return std::string("A1"); };
    ui::widgetlinks::Profile.HideName = [&](const std::string& name) { hiddenNames.push_back(name); };
    ui::widgetlinks::ReportToSupport = [&](const std::string& line) { lines.push_back(line); };
    // Answers within the call with whatever `confirm` holds at that moment, so one hook serves
    // first for the cancel and then for the consent.
    ui::widgetlinks::SystemDialog = [&](const ui::widgetlinks::DialogRequest& request, auto answer) {
        asked.push_back(request);
        answer(confirm);
    };
    SpawnAt(*place, "Classic", "Me");
    Step(4);
    NamePlate* plate = Shown();
    ASSERT_TRUE(plate);

    plate->OnReport();
    EXPECT_TRUE(asked.empty()) << "nobody reports their own name";

    plate->Assign("Rude Name");
    plate->OnReport();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Title, "<REPORTNAME>");
    EXPECT_EQ(asked[0].Confirm, "<REPORTNAMEACTION>");
    EXPECT_EQ(asked[0].Cancel, "<POPUP_CANCEL>");
    EXPECT_TRUE(hiddenNames.empty() && lines.empty()) << "cancelled";

    confirm = true;
    plate->OnReport();
    EXPECT_EQ(hiddenNames, std::vector<std::string>{"Rude Name"});
    EXPECT_EQ(lines, std::vector<std::string>{"Bad name report: Rude Name Reporter:A1"});
    ui::widgetlinks::SystemDialog = nullptr;
    ui::widgetlinks::ReportToSupport = nullptr;
}

TEST_F(NamePlates, WithTheLiveProfileAReportedNameShowsMaskedOnEveryPlateAssignedAfterwards) {
    // With the hook gone the fixture's filter plays no part, and the mask has to come from
    // HiddenNames of the player set below.
    ui::widgetlinks::FilterName = nullptr;
    ui::widgetlinks::ReportToSupport = [](const std::string&) {};
    ui::widgetlinks::SystemDialog = [](const ui::widgetlinks::DialogRequest&, auto answer) { answer(true); };
    Game::gamePlayer = std::make_shared<GamePlayer>();
    Game::gamePlayer->Name = "Me";
    SpawnAt(*place, "Classic", "Rude");
    Object* other = world.CreateObject("Other", &screen->GetObject());
    SpawnAt(*other, "Neon", "Rude");
    Step(4);
    ASSERT_TRUE(Shown() && screen->GetPlate(*other));
    Shown()->OnReport();
    EXPECT_EQ(Game::gamePlayer->HiddenNames, std::vector<std::string>{"Rude"});
    Shown()->OnReport();
    EXPECT_EQ(Game::gamePlayer->HiddenNames.size(), 1u) << "once";
    // Assigned anew because the mask is applied when a name is set.
    screen->GetPlate(*other)->Assign("Rude");
    EXPECT_EQ(TextOf(*screen->GetPlate(*other)), "***");
    Game::gamePlayer.reset();
    ui::widgetlinks::SystemDialog = nullptr;
    ui::widgetlinks::ReportToSupport = nullptr;
}

TEST_F(NamePlates, TheReviewBuildShowsTheBlackPlateForABannedDesign) {
    auto settings = std::make_shared<GameSettings>();
    settings->CNVersion = true;
    settings->CNVersionReview = true;
    Game::SetSettings(settings);
    // exchange installs the test's ban and hands back the shipped one, which is global and has to
    // be restored at the end. The settings and the ban must both stand before SpawnAt picks the
    // design.
    const auto shippedList =
        std::exchange(ui::widgetlinks::IsBannedPlate, [](const std::string& plate) { return plate == "Neon"; });
    SpawnAt(*place, "Neon", "Mika");
    Step(4);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->Variant.InstanceName, "03_DefaultBlack");
    ui::widgetlinks::IsBannedPlate = shippedList;
    Game::ResetSettings();
}

TEST_F(NamePlates, AnimatedPartsFollowTheLoopingCurveAndTheEyeStaysInItsSocket) {
    SpawnAt(*place, "Neon", "Mika");
    Step(4);
    NamePlate* plate = Shown();
    ASSERT_TRUE(plate);
    float lowest = 1;
    float highest = 0;
    // Five seconds, so the two-second curve runs two and a half times and its wrap is covered.
    for (int frame = 0; frame < 300; ++frame) {
        Step();
        // The curve runs 0.25 -> 0.75 -> 0.25 over two seconds, again and again.
        const float phase = std::fmod(Time::GameTime(), 2.0f);
        // Phase 0.5 gives 0.25 + 0.25 = 0.5 on the way up, 1.5 gives 0.75 - 0.25 = 0.5 on the way
        // down. The slope is 0.5 a second, so the tolerance of 0.08 allows a lag of 0.16 seconds,
        // nearly ten frames.
        const float expected = phase < 1 ? 0.25f + 0.5f * phase : 0.75f - 0.5f * (phase - 1);
        const float alpha = plate->AlphaAnim->Color.a;
        EXPECT_NEAR(alpha, expected, 0.08f);
        // Compared with the alpha just read, not with the estimate: scale and alpha must come from
        // the same curve value.
        EXPECT_FLOAT_EQ(plate->Scalings[0]->GetObject().LocalScale().x, alpha);
        const float pivot = plate->Eye->Pivot.x;
        lowest = std::min(lowest, pivot);
        highest = std::max(highest, pivot);
        ASSERT_GE(pivot, 0.0f);
        ASSERT_LE(pivot, 1.0f);
    }
    EXPECT_GT(highest - lowest, 0.05f) << "the eye looked about";
}

TEST_F(NamePlates, TheJsonFormHoldsNameThenPlateWithoutBlanks) {
    const NamePlateSerialization record("Mika \"M\"", "Neon");
    // The exact text is fixed, with Name first and the quotes inside it escaped; reading it back
    // must undo the escaping.
    EXPECT_EQ(record.ToSerialized(), R"({"Name":"Mika \"M\"","Plate":"Neon"})");
    const NamePlateSerialization back = NamePlateSerialization::FromSerialized(record.ToSerialized());
    EXPECT_EQ(back.Name, record.Name);
    EXPECT_EQ(back.Plate, record.Plate);
    // A record without a Plate reads as an empty design instead of failing.
    EXPECT_EQ(NamePlateSerialization::FromSerialized(R"({"Name":"Ren"})").Plate, "");
}

} // namespace
