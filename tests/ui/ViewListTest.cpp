/*
 * Checks how a view turns a list of data objects into rows, and how resources are spawned by class
 * and variant name. DeckView hands its card list to AssignSubArray, which updates Rows, and the
 * tests compare the rows, their order and their identity before and after a second Assign.
 * CardRowItem can run a callback in the middle of its own Assign, so that one list update can
 * begin inside another. The spawn tests drive a Routine by hand with Step and look at the roots of
 * the active scene. The fixture shares one world between the template builder, the asset store and
 * the objects under test.
 */
#include "support/ExpectedErrors.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "ui/MPBehaviour.h"

#include <gtest/gtest.h>

using namespace engine;
using ui::MPBehaviour;

namespace {

struct ListCard {
    std::string Car;
};
struct ListDeck {
    std::vector<std::shared_ptr<ListCard>> Cards;
};

class CardRowItem : public MPBehaviour<ListCard> {
public:
    // Runs once, at the end of the next Assign, when the row already holds its new card.
    std::function<void()> DuringAssign;
    void Assign(std::shared_ptr<ListCard> card) override {
        MPBehaviour::Assign(card);
        // The member is emptied before the call. A callback that leads back to Assign on this same
        // row would otherwise start itself again without end.
        if (auto once = std::exchange(DuringAssign, nullptr)) once();
    }
};
COMPONENT(CardRowItem, BASE(MPBehaviour<>));

/// A deck page: one row per card, behind the page's fixed header children.
class DeckView : public MPBehaviour<ListDeck> {
public:
    std::vector<Ref<CardRowItem>> Rows;
    // Child index at which the first row is placed. With the three header children of DeckYaml, 3
    // puts the rows right behind them.
    int SiblingOffset = 0;
    void Assign(std::shared_ptr<ListDeck> deck) override {
        MPBehaviour::Assign(deck);
        AssignSubArray<ListCard, CardRowItem>(deck->Cards, Rows, SiblingOffset);
    }
};
COMPONENT(DeckView, BASE(MPBehaviour<>), FIELDS(SiblingOffset));

// RowTemplate carries the CardRowItem marked as Template that the list needs to make rows of that
// type. It has no card, so Shown leaves it out.
constexpr const char* DeckYaml = R"(
name: Deck
components:
  DeckView: {}
children:
  - { name: Title }
  - { name: Filter }
  - { name: Sort }
  - name: RowTemplate
    components:
      CardRowItem: { Template: true }
)";

class ResourcePlate : public Component {
public:
    // Not among the reflected FIELDS, unlike Label: the text comes from the resource's data, while
    // this one is compared with the name of the variant that was spawned.
    ui::MappedResource Variant;
    std::string Label;
};
COMPONENT(ResourcePlate, FIELDS(Label));

class ResourceCar : public Component {
public:
    std::string Paint;
};
COMPONENT(ResourceCar, FIELDS(Paint));

class ViewLists : public testing::Test {
protected:
    void SetUp() override {
        // The fixture owns both objects as plain members, so the shared pointers given to the
        // world get a deleter that does nothing. A default deleter would free memory that was
        // never allocated with new.
        world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
        world.Set(std::shared_ptr<Templates>(&templates, [](Templates*) {}));
    }

    World world;
    Assets assets{{SKARVOLE_TEST_ASSETS}};
    // Built from world and assets, so it has to be declared after both.
    Templates templates{world, assets};
    // One card per letter for the whole test. Two decks that both contain A hold the same pointer,
    // which lets a row be recognised as belonging to the same card across assignments.
    std::map<std::string, std::shared_ptr<ListCard>> cards;

    // The offset is set before the view is returned because DeckView::Assign reads it on each
    // pass, the first one included.
    DeckView* MakeDeck(int siblingOffset) {
        Object* deck = templates.Build(Yaml::Parse(DeckYaml, "deck.yaml"), nullptr);
        auto* view = deck->GetComponent<DeckView>();
        view->SiblingOffset = siblingOffset;
        return view;
    }
    std::shared_ptr<ListDeck> Deck(const std::string& letters) {
        auto deck = std::make_shared<ListDeck>();
        for (char letter : letters) {
            // A reference into the map: filling it on first use also stores the card for later
            // decks. "AA" therefore yields the same pointer twice, not two cards with equal text.
            std::shared_ptr<ListCard>& card = cards[std::string(1, letter)];
            if (!card) card = std::make_shared<ListCard>(ListCard{std::string(1, letter)});
            deck->Cards.push_back(card);
        }
        return deck;
    }
    /// The cars of the rows on screen, in sibling order.
    static std::string Shown(const DeckView& deck) {
        // Walks the object's children rather than Rows, so it checks what the hierarchy really
        // contains and in which order. Inactive rows and rows without a card add nothing.
        std::string shown;
        for (Object* child : deck.GetObject().Children())
            if (auto* row = child->GetComponent<CardRowItem>(); row && child->ActiveSelf() && row->AssignedTo())
                shown += row->AssignedTo()->Car;
        return shown;
    }
    // Keyed by letter, so a deck with repeated letters would keep only the last of their rows; the
    // caller uses distinct letters. Each live row must have a card, as it is dereferenced
    // unchecked.
    static std::map<std::string, CardRowItem*> ViewsByCar(const DeckView& deck) {
        std::map<std::string, CardRowItem*> views;
        for (const Ref<CardRowItem>& row : deck.Rows)
            if (row) views[row->AssignedTo()->Car] = row.Get();
        return views;
    }
};

TEST_F(ViewLists, ReconciliationKeepsReusesSpawnsAndDestroysRows) {
    // Rows made and removed by the second Assign alone. For B to D both are 0, because the single
    // row is neither new nor gone, only given another card.
    struct Case {
        const char* before;
        const char* after;
        int siblingOffset;
        int spawned;
        int destroyed;
    };
    const Case cases[] = {
        {"CA", "ABC", 0, 1, 0}, // A and C keep their rows and move; B gets a new one.
        {"ABC", "A", 0, 0, 2},  //
        {"B", "D", 0, 0, 0},    // B's row is reused for D.
        {"AB", "", 0, 0, 2},    //
        {"A", "WAX", 0, 2, 0},  // Kept rows are placed before new ones exist: all are placed again.
        {"CA", "ABC", 3, 1, 0}, // Behind the three header children.
        {"CA", "ABC", -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after << " offset " << c.siblingOffset);
        DeckView* deck = MakeDeck(c.siblingOffset);
        deck->Assign(Deck(c.before));
        std::map<std::string, CardRowItem*> before = ViewsByCar(*deck);
        // A copy, since the second Assign rewrites Rows. These references remain to tell which of
        // the old rows have been destroyed.
        std::vector<Ref<CardRowItem>> rowsBefore = deck->Rows;

        deck->Assign(Deck(c.after));
        world.Frame(0.016f);

        std::map<std::string, CardRowItem*> after = ViewsByCar(*deck);
        EXPECT_EQ(deck->Rows.size(), std::string(c.after).size());
        for (const auto& [car, view] : after)
            if (before.count(car)) EXPECT_EQ(view, before[car]) << car << " keeps its row";
        // A row is new if it was not among the old ones. From CA to ABC the rows of C and A are
        // found in rowsBefore and that of B is not, which gives 1.
        int spawned = 0;
        for (const Ref<CardRowItem>& row : deck->Rows)
            spawned += std::find(rowsBefore.begin(), rowsBefore.end(), row) == rowsBefore.end();
        int destroyed = int(std::count_if(rowsBefore.begin(), rowsBefore.end(),
                                          [](const Ref<CardRowItem>& row) { return row.IsDestroyed(); }));
        EXPECT_EQ(spawned, c.spawned);
        EXPECT_EQ(destroyed, c.destroyed);
        // With a negative offset the order on screen is left unchecked; the counts and the kept
        // rows still have to match.
        if (c.siblingOffset >= 0) EXPECT_EQ(Shown(*deck), c.after);
        if (c.siblingOffset == 3)
            for (size_t index = 0; index < std::string(c.after).size(); ++index)
                EXPECT_EQ(after[std::string(1, c.after[index])]->GetObject().SiblingIndex(), 3 + int(index));
        // Each case builds its own deck in the same world, so the old one is removed before the
        // next.
        world.Destroy(deck->GetObject());
        world.Frame(0.016f);
    }
}

// The decks repeat one pointer, so a row cannot be found by its card alone: each occurrence needs
// its own row, and going from two to three adds one.
TEST_F(ViewLists, EqualCardsEachGetARow) {
    DeckView* deck = MakeDeck(0);
    deck->Assign(Deck("AA"));
    deck->Assign(Deck("AAA"));
    EXPECT_EQ(Shown(*deck), "AAA");
    EXPECT_EQ(deck->Rows.size(), 3u);
}

TEST_F(ViewLists, ReconciliationStartedFromInsideARowsAssignWins) {
    DeckView* deck = MakeDeck(0);
    // The deck object is kept and its Cards replaced in place, because NotifyChange is given the
    // very object the view was assigned.
    std::shared_ptr<ListDeck> cardsOwned = Deck("A");
    deck->Assign(cardsOwned);
    // While the row of A renders, the deck changes again and says so.
    deck->Rows[0]->DuringAssign = [&] {
        // Runs while the pass for ABC is handing A to its row. The inner pass for ACD must have
        // the last word, so the outer one may not go on to place B and C afterwards.
        cardsOwned->Cards = Deck("ACD")->Cards;
        MPBehaviour<>::NotifyChange(cardsOwned);
    };
    cardsOwned->Cards = Deck("ABC")->Cards;
    MPBehaviour<>::NotifyChange(cardsOwned);
    world.Frame(0.016f);

    EXPECT_EQ(Shown(*deck), "ACD");
    ASSERT_EQ(deck->Rows.size(), 3u);
    // Unlike Shown, this counts active rows with or without a card, so an empty row left behind
    // would also raise it above 3.
    int liveRows = 0;
    for (Object* child : deck->GetObject().Children())
        liveRows += child->GetComponent<CardRowItem>() && child->ActiveSelf();
    EXPECT_EQ(liveRows, 3) << "no row left over from the superseded pass";
}

TEST_F(ViewLists, AListWithoutItsTemplateShowsNothingAndSaysWhich) {
    // An object without children, hence without a row template to copy.
    Object* bare = world.CreateObject("Bare");
    auto* deck = bare->AddComponent<DeckView>();
    testsupport::ExpectedErrors errors;
    deck->Assign(Deck("AB"));
    EXPECT_TRUE(deck->Rows.empty());
    EXPECT_TRUE(errors.Contains("Template CardRowItem not found."));
}

TEST_F(ViewLists, ResourcesSpawnByClassAndVariantWithTheFirstVariantAsFallback) {
    struct Case {
        // A factory rather than a Routine, so each spawn begins inside the loop, after the error
        // collector exists and the roots have been counted.
        std::function<Routine()> spawn;
        const char* spawned; // The spawned object's own text; empty when nothing is spawned.
        const char* variant; // The variant a plate records.
        const char* error;   // Empty when none is expected.
    };
    // Plates fall back to Gold with an error when the variant is unknown or absent. Cars have no
    // such fallback: the same requests spawn nothing and report the resource as not found.
    const Case cases[] = {
        {[] { return MPBehaviour<>::SpawnResource<ResourcePlate>("Silver"); }, "silver plate", "Silver", ""},
        {[] { return MPBehaviour<>::SpawnResource<ResourcePlate>("Platinum"); }, "gold plate", "Gold",
         "Gold used instead of nonexistent."},
        {[] { return MPBehaviour<>::SpawnResource<ResourcePlate>(std::nullopt); }, "gold plate", "Gold",
         "Gold used instead"},
        {[] { return MPBehaviour<>::SpawnResource<ResourceCar>("Red"); }, "red", "", ""},
        {[] { return MPBehaviour<>::SpawnResource<ResourceCar>("Blue"); }, "", "",
         "Cannot find resource \"ResourceCar/Blue\""},
        {[] { return MPBehaviour<>::SpawnResource<ResourceCar>("../test/Confirm"); }, "", "", "Cannot find resource"},
        {[] { return MPBehaviour<>::SpawnResource<ResourceCar>(std::nullopt); }, "", "",
         "Cannot find resource \"ResourceCar\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawned);
        testsupport::ExpectedErrors errors;
        const size_t rootsBefore = world.ActiveScene().Roots().size();
        Routine spawning = c.spawn();
        // Step returns true while work remains. Even a request that will fail must take a second
        // step, so callers can rely on the result never arriving at once.
        ASSERT_TRUE(spawning.Step()) << "never done within the asking step";
        EXPECT_EQ(world.ActiveScene().Roots().size(), rootsBefore);
        while (spawning.Step()) {
        }
        std::string text;
        // The result is asked for under both types. A failed spawn yields neither, text stays
        // empty, and the root count below must then be unchanged.
        if (auto plate = spawning.Value<Ref<ResourcePlate>>()) {
            text = (*plate)->Label;
            EXPECT_EQ((*plate)->Variant.InstanceName, c.variant);
        }
        if (auto car = spawning.Value<Ref<ResourceCar>>()) text = (*car)->Paint;
        EXPECT_EQ(text, c.spawned);
        EXPECT_EQ(world.ActiveScene().Roots().size(), rootsBefore + (text.empty() ? 0 : 1));
        if (*c.error) EXPECT_TRUE(errors.Contains(c.error)) << "expected " << c.error;
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        if (!*c.error) EXPECT_TRUE(errors.Messages().empty()) << errors.Messages().front();
    }
}

TEST_F(ViewLists, CancelledSpawnCreatesNothing) {
    bool cancelled = false;
    // The predicate captures the flag by reference, so setting it after the first step is seen by
    // the steps that follow.
    Routine spawning = MPBehaviour<>::SpawnResource<ResourceCar>("Red", [&] { return cancelled; });
    spawning.Step();
    cancelled = true;
    while (spawning.Step()) {
    }
    EXPECT_FALSE(spawning.Value<Ref<ResourceCar>>());
    EXPECT_TRUE(world.ActiveScene().Roots().empty());
}

// An unlisted name is resolved to Gold before the comparison: Platinum matches Gold but not
// Silver. Silver is listed, so it matches only itself.
TEST_F(ViewLists, AnUnlistedPlateNameStandsForTheFirstListedPlate) {
    struct Case {
        const char* expected;
        const char* current;
        bool same;
    };
    const Case cases[] = {
        {"Silver", "Silver", true},    {"Silver", "Gold", false}, {"Platinum", "Gold", true},
        {"Platinum", "Silver", false}, {"", "Gold", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPBehaviour<>::IsSameOrFallback<ResourcePlate>(c.expected, c.current), c.same)
            << c.expected << " / " << c.current;
}

} // namespace
