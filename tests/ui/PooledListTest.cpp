#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "ui/MPBehaviour.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;
using ui::MPBehaviour;
using ui::MPPoolPlaceholder;

namespace {

// An empty view bound to an int: Assign gives it the value, and the tests read it back through
// AssignedTo.
class MilestoneStepItem : public MPBehaviour<int> {};
COMPONENT(MilestoneStepItem, BASE(MPBehaviour<>));

/// The column of league milestone steps: far more steps than fit on screen.
class MilestoneColumn : public MPBehaviour<> {
public:
    Ref<MPPoolPlaceholder> PlaceTemplate;
    Ref<Object> Holder;
    // Filled by AssignSubPool and kept from one Show to the next, which is how views and places
    // get reused. Neither list is among the fields that the YAML sets.
    std::vector<Ref<MilestoneStepItem>> Pool;
    std::vector<Ref<MPPoolPlaceholder>> Places;

    // Gives the column `count` consecutive values: Show(30, 100) lists 100 to 129.
    void Show(int count, int firstValue) {
        std::vector<int> steps;
        for (int step = 0; step < count; ++step)
            steps.push_back(firstValue + step);
        AssignSubPool<int, MilestoneStepItem>(
            steps, Pool, Places, *PlaceTemplate, *Holder, [](MilestoneStepItem& item, int step) { item.Assign(step); },
            PoolSize, 0);
    }
    static constexpr int PoolSize = 14;
};
COMPONENT(MilestoneColumn, BASE(MPBehaviour<>), FIELDS(PlaceTemplate, Holder));

// $Place and $Holder refer to the children of those names and fill the column's two fields. No
// field names the step: it is marked by its Template flag alone.
constexpr const char* ColumnYaml = R"(
name: Column
components:
  MilestoneColumn: { PlaceTemplate: $Place, Holder: $Holder }
children:
  - { name: Step, components: { MilestoneStepItem: { Template: true } } }
  - { name: Place, components: { MPPoolPlaceholder: {} } }
  - { name: Holder }
)";

/// Stands in for the canvas: the places listed are on screen.
class ScrolledWindow : public ui::PlaceholderVisibility {
public:
    // The pointers serve as identities: they are compared and not dereferenced.
    std::set<const Object*> OnScreen;
    bool IsOnScreen(const Object& placeholder) const override { return OnScreen.count(&placeholder) > 0; }
};

class PooledList : public testing::Test {
protected:
    void SetUp() override {
        // The assets are a member of the fixture, so the world gets a shared pointer whose deleter
        // does nothing; an ordinary one would delete the member.
        world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
        world.Set<ui::PlaceholderVisibility>(window);
        column = templates.Build(Yaml::Parse(ColumnYaml, "column.yaml"), nullptr)->GetComponent<MilestoneColumn>();
    }
    // Replaces the visible set with the places from `first` to `last`, both included, and stops at
    // the end of the list if `last` lies beyond it.
    void ShowPlaces(size_t first, size_t last) {
        window->OnScreen.clear();
        for (size_t index = first; index <= last && index < column->Places.size(); ++index)
            window->OnScreen.insert(&column->Places[index]->GetObject());
    }
    /// Indexes of the places that show a view, and the value each view shows.
    std::map<size_t, int> Showing() const {
        // Places without a view are left out, so comparing the whole map also checks that no
        // further place shows anything.
        std::map<size_t, int> showing;
        for (size_t index = 0; index < column->Places.size(); ++index)
            if (const auto& view = column->Places[index]->Applied())
                showing[index] = *view.As<MilestoneStepItem>()->AssignedTo();
        return showing;
    }
    static std::map<size_t, int> Identity(size_t first, size_t last, int firstValue = 0) {
        std::map<size_t, int> expected;
        for (size_t index = first; index <= last; ++index)
            expected[index] = firstValue + int(index);
        return expected;
    }

    World world;
    Assets assets{{SKARVOLE_TEST_ASSETS}};
    // Built from references to the world and the assets, so it has to be declared after both.
    Templates templates{world, assets};
    std::shared_ptr<ScrolledWindow> window = std::make_shared<ScrolledWindow>();
    MilestoneColumn* column = nullptr;
};

TEST_F(PooledList, FortyStepsShareFourteenViewsAsTheyScroll) {
    column->Show(40, 0);
    ASSERT_EQ(column->Places.size(), 40u);
    ASSERT_EQ(column->Pool.size(), 14u);
    // Twenty places are visible for fourteen views: 0 to 13 get one and 14 to 19 go without.
    ShowPlaces(0, 19);
    world.Frame(0.016f);
    EXPECT_EQ(Showing(), Identity(0, 13)) << "six places on screen wait for a free view";

    // Places 0 to 9 leave and free ten views, 10 to 13 keep theirs, and the ten go to places 14 to
    // 23. Places 24 to 29 wait.
    ShowPlaces(10, 29);
    world.Frame(0.016f);
    EXPECT_EQ(Showing(), Identity(10, 23)) << "the places that left gave their views to the next ones";

    // Places 10 to 23 would now stand for 110 to 123, yet their views still show 10 to 23: a new
    // list does not rebind a view that is already placed.
    column->Show(30, 100);
    world.Frame(0.016f);
    EXPECT_EQ(column->Places.size(), 30u);
    EXPECT_EQ(Showing(), Identity(10, 23))
        << "a place keeps its view and the value it was given until it gives it back";
}

TEST_F(PooledList, ARemovedPlaceGivesItsViewBackToThePool) {
    column->Show(20, 0);
    ShowPlaces(0, 19);
    world.Frame(0.016f);
    // Places 5 to 19 go away, and with them nine of the places that held a view, 5 to 13. Their
    // views must outlive them.
    column->Show(5, 0);
    world.Frame(0.016f);
    int pooled = 0;
    int shown = 0;
    for (const Ref<MilestoneStepItem>& view : column->Pool) {
        // An empty reference would count as a lost view. One that was given back is still in the
        // pool but inactive, which is why the two sums differ.
        pooled += bool(view);
        shown += view && view->GetObject().ActiveSelf();
    }
    EXPECT_EQ(pooled, 14);
    EXPECT_EQ(shown, 5);
}

} // namespace
