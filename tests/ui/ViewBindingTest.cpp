/*
 * Checks how views are found and refreshed through the data they show. Assigning files a view
 * under its data, and a notice assigns that data again to the views filed under it, so the test
 * views record or count their `Assign` calls. Class objects are keyed by identity; numbers,
 * enumerations and texts are keyed by value and type. The registry is reached through static
 * calls, apart from the World in which the views live, which is why destroyed views have tests of
 * their own.
 */
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"

#include <gtest/gtest.h>

using namespace engine;
using ui::Bindable;
using ui::MPBehaviour;
using ui::MultiAssignment;

namespace {

struct BoundCard {
    std::string Car;
};
// Converts to the base class, so one object can be bound to views of either class.
struct BoundSkinCard : BoundCard {};
struct BoundProfile {
    int64_t Coins = 0;
};
struct BoundPage {
    std::string Name;
};
enum class BoundLeague { Bronze, Silver };

/// Remembers every card it was given, and can run something from inside its Assign.
class CardRowView : public MPBehaviour<BoundCard> {
public:
    std::vector<std::shared_ptr<BoundCard>> Shown;
    std::function<void()> DuringAssign;

    void Assign(std::shared_ptr<BoundCard> card) override {
        // The base call comes first, so the view is already filed under the card when the hook
        // below runs and perhaps sends a notice of its own.
        MPBehaviour::Assign(card);
        Shown.push_back(card);
        // The hook is taken out of the member before it is called, so it runs once. A notice sent
        // from inside it assigns to this same view again; with the hook still in place, that call
        // would start it anew without end.
        if (auto once = std::exchange(DuringAssign, nullptr)) once();
    }
};
COMPONENT(CardRowView, BASE(MPBehaviour<>));

/// Bound to a derived card class: notices typed for the base class do not reach it.
class SkinRowView : public MPBehaviour<BoundSkinCard> {
public:
    int Assigned = 0;
    void Assign(std::shared_ptr<BoundSkinCard> card) override {
        MPBehaviour::Assign(card);
        ++Assigned;
    }
};
COMPONENT(SkinRowView, BASE(MPBehaviour<>));

template <class T>
class CountingView : public MPBehaviour<T> {
public:
    int Assigned = 0;
    // `Data` is the value itself for texts, numbers and enumerations, and a shared pointer for
    // classes, so one template serves both kinds of key.
    void Assign(typename MPBehaviour<T>::Data value) override {
        MPBehaviour<T>::Assign(value);
        ++Assigned;
    }
};
class TextView : public CountingView<std::string> {};
COMPONENT(TextView, BASE(MPBehaviour<>));
class IntView : public CountingView<int> {};
COMPONENT(IntView, BASE(MPBehaviour<>));
class LongView : public CountingView<int64_t> {};
COMPONENT(LongView, BASE(MPBehaviour<>));
class LeagueView : public CountingView<BoundLeague> {};
COMPONENT(LeagueView, BASE(MPBehaviour<>));
class FloatView : public CountingView<float> {};
COMPONENT(FloatView, BASE(MPBehaviour<>));
class ProfileView : public CountingView<BoundProfile> {};
COMPONENT(ProfileView, BASE(MPBehaviour<>));

/// A bottom bar button: shows a page and the player's profile.
using PageAndProfile = MultiAssignment<BoundPage, BoundProfile>;
class BottomBarButtonView : public MPBehaviour<PageAndProfile> {
public:
    std::vector<std::shared_ptr<BoundProfile>> ProfilesShown;
    void Assign(std::shared_ptr<PageAndProfile> both) override {
        MPBehaviour::Assign(both);
        // Recorded at every assignment, so a test can see which profile the pair held at that
        // moment, even if the pair is changed later.
        ProfilesShown.push_back(both->Assignment2());
    }
};
COMPONENT(BottomBarButtonView, BASE(MPBehaviour<>));

/// A duel row: two players' cards of one class.
using TwoCards = MultiAssignment<BoundCard, BoundCard>;
class DuelRowView : public CountingView<TwoCards> {};
COMPONENT(DuelRowView, BASE(MPBehaviour<>));

using NameAndCount = MultiAssignment<std::string, int>;
class PartSummaryView : public CountingView<NameAndCount> {};
COMPONENT(PartSummaryView, BASE(MPBehaviour<>));

/// Skips the base removal hook, as the race car does: it stays filed after destruction.
class ForgetfulView : public CountingView<BoundCard> {
public:
    void OnRemoved() override {}
};
COMPONENT(ForgetfulView, BASE(MPBehaviour<>));

class ViewBinding : public testing::Test {
protected:
    World world;

    template <class V>
    V* Make(const std::string& name) {
        // Every view gets an object of its own, so destroying that object takes away exactly one
        // view.
        return world.CreateObject(name)->AddComponent<V>();
    }
    static std::shared_ptr<BoundCard> Card(const std::string& car) {
        // Every call makes a new object, so two cards with the same name are still two different
        // keys.
        return std::make_shared<BoundCard>(BoundCard{car});
    }
    template <class... Views>
    static std::vector<Ref<MPBehaviour<>>> Refs(Views*... views) {
        // The order of the arguments matters: the result is compared with the registry's list
        // element by element.
        return {Ref<MPBehaviour<>>(views)...};
    }
};

TEST_F(ViewBinding, NoticeReachesTheViewsOfTheChangedCardOnly) {
    auto first = Card("Vela");
    auto second = Card("Vela");
    auto* row = Make<CardRowView>("Row");
    auto* badge = Make<CardRowView>("Badge");
    row->Assign(first);
    row->Assign(second);
    badge->Assign(second);

    // The row moved on to the second card, so its count stays at the two assignments made above.
    MPBehaviour<>::NotifyChange(first);
    EXPECT_EQ(row->Shown.size(), 2u) << "a card the row no longer shows, equal in content or not, is not its business";

    MPBehaviour<BoundCard>::NotifyChange(second);
    EXPECT_EQ(row->Shown, (std::vector{first, second, second}));
    EXPECT_EQ(badge->Shown, (std::vector{second, second}));
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(second), Refs(row, badge)) << "each re-filed once, in notice order";
}

TEST_F(ViewBinding, NoticeGoesOnlyThroughTheViewsOwnDataClass) {
    auto skin = std::make_shared<BoundSkinCard>();
    auto* row = Make<CardRowView>("Row");
    auto* skinRow = Make<SkinRowView>("SkinRow");
    row->Assign(skin);
    skinRow->Assign(skin);
    ASSERT_EQ(MPBehaviour<>::ViewsBoundTo(skin).size(), 2u) << "one object, one key, whatever the pointer's class";

    MPBehaviour<>::NotifyChange(skin);
    EXPECT_EQ(skinRow->Assigned, 2);
    EXPECT_EQ(row->Shown.size(), 1u);
    // The same object under its base type. The conversion alone turns the notice round: now the
    // row is assigned again, from 1 to 2, and the skin row stays at 2.
    MPBehaviour<>::NotifyChange(std::shared_ptr<BoundCard>(skin));
    EXPECT_EQ(skinRow->Assigned, 2);
    EXPECT_EQ(row->Shown.size(), 2u);
}

TEST_F(ViewBinding, NumbersEnumerationsAndTextsAreKeyedByValueAndType) {
    auto* text = Make<TextView>("Text");
    auto* otherText = Make<TextView>("OtherText");
    auto* number = Make<IntView>("Int");
    auto* longNumber = Make<LongView>("Long");
    auto* league = Make<LeagueView>("League");
    auto* zero = Make<FloatView>("Zero");
    text->Assign(std::string("GOLD"));
    // Put together at run time, so the two texts are equal in content but are separate strings.
    otherText->Assign(std::string("GO") + "LD");
    number->Assign(3);
    // The argument is converted to the view's own type, so this is filed as a 64-bit 3, apart from
    // the plain 3 above.
    longNumber->Assign(3);
    league->Assign(BoundLeague::Silver);
    // Negative zero equals zero but differs from it in its bits. The case with 0.0f below expects
    // both to be one key, while the double 0.0 finds nothing.
    zero->Assign(-0.0f);

    struct Case {
        Bindable Key;
        std::vector<Ref<MPBehaviour<>>> Expected;
    };
    const Case cases[] = {
        {"GOLD", Refs(text, otherText)},
        {"gold", {}},
        {3, Refs(number)},
        {int64_t(3), Refs(longNumber)},
        {BoundLeague::Silver, Refs(league)},
        {1, {}}, // Silver's number, but not a league.
        {0.0f, Refs(zero)},
        {0.0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(c.Key), c.Expected) << "case " << (&c - cases);

    MPBehaviour<>::NotifyChange("GOLD");
    // The literal is an int, so the int view goes from 1 to 2 and the 64-bit view stays at 1.
    MPBehaviour<>::NotifyChange(3);
    EXPECT_EQ(text->Assigned, 2);
    EXPECT_EQ(otherText->Assigned, 2);
    EXPECT_EQ(number->Assigned, 2);
    EXPECT_EQ(longNumber->Assigned, 1);
}

TEST_F(ViewBinding, ReassigningTheSameCardKeepsTheViewOnceAtTheEnd) {
    auto card = Card("Vela");
    auto* first = Make<CardRowView>("First");
    auto* second = Make<CardRowView>("Second");
    first->Assign(card);
    second->Assign(card);
    // Assigning again takes the view out of its place and files it at the end, so the order turns
    // from first, second to second, first.
    first->Assign(card);
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(card), Refs(second, first));
    // A null assignment still reaches `Assign` and is recorded, but it takes the view out of the
    // card's list and files it nowhere.
    first->Assign(nullptr);
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(card), Refs(second));
    first->ReAssign();
    EXPECT_EQ(first->Shown, (std::vector<std::shared_ptr<BoundCard>>{card, card, nullptr}))
        << "nothing to repeat after a null assignment";
}

TEST_F(ViewBinding, CleanedViewMissesNoticesUntilReAssignedButAMultipleAssignmentStaysFiled) {
    auto card = Card("Vela");
    auto* row = Make<CardRowView>("Row");
    row->Assign(card);
    row->CleanAssignment();
    MPBehaviour<>::NotifyChange(card);
    EXPECT_EQ(row->Shown.size(), 1u);
    EXPECT_EQ(row->AssignedTo(), card) << "the assignment is kept";
    row->ReAssign();
    MPBehaviour<>::NotifyChange(card);
    // One assignment, one `ReAssign` and the notice after it make three. The notice sent while the
    // view was cleaned added nothing.
    EXPECT_EQ(row->Shown.size(), 3u);

    auto* summary = Make<PartSummaryView>("Summary");
    summary->Assign(std::make_shared<NameAndCount>("Turbo", 2));
    summary->CleanAssignment();
    // Sent for the count alone, one of the pair's two items. It still reaches the cleaned view and
    // raises its count from 1 to 2.
    MPBehaviour<>::NotifyChange(2);
    EXPECT_EQ(summary->Assigned, 2);
}

TEST_F(ViewBinding, NoticeSurvivesViewsBeingAddedAndDestroyedDuringIt) {
    auto card = Card("Vela");
    auto* first = Make<CardRowView>("First");
    auto* doomed = Make<CardRowView>("Doomed");
    auto* leaving = Make<CardRowView>("Leaving");
    for (CardRowView* view : {first, doomed, leaving})
        view->Assign(card);
    CardRowView* added = nullptr;
    // Set only after the three assignments, because the hook fires at the next `Assign`. That is
    // First's turn in the outer notice, while Doomed and Leaving are still to come in the same
    // pass.
    first->DuringAssign = [&] {
        // Doomed is gone at once, in the middle of the pass that was about to reach it, whereas
        // Leaving stays alive until the frame ends. The pass has to cope with both.
        world.DestroyImmediate(doomed->GetObject());
        world.Destroy(leaving->GetObject());
        added = Make<CardRowView>("Added");
        added->Assign(card);
        // A further notice from inside the pass: it runs its own pass over the entry as it stands now.
        MPBehaviour<>::NotifyChange(card);
    };

    MPBehaviour<>::NotifyChange(card);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(first->Shown.size(), 3u) << "its own assignment, the outer notice, the inner one";
    EXPECT_EQ(leaving->Shown.size(), 3u) << "destruction waits for the frame's end: both passes still reach it";
    EXPECT_EQ(added->Shown.size(), 2u) << "its own assignment and the inner notice; the outer pass began without it";

    // The end of the frame carries out the destruction of Leaving. The next notice then takes
    // First from 3 to 4 and Added from 2 to 3.
    world.Frame(0.016f);
    MPBehaviour<>::NotifyChange(card);
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(card), Refs(first, added));
    EXPECT_EQ(first->Shown.size(), 4u);
    EXPECT_EQ(added->Shown.size(), 3u);
}

TEST_F(ViewBinding, DestroyedViewsLeaveTheRegistryAndNoticesPassOverThoseThatStay) {
    auto card = Card("Vela");
    auto* row = Make<CardRowView>("Row");
    auto* forgetful = Make<ForgetfulView>("Forgetful");
    auto* survivor = Make<CardRowView>("Survivor");
    row->Assign(card);
    forgetful->Assign(card);
    survivor->Assign(card);
    world.Destroy(row->GetObject());
    world.Destroy(forgetful->GetObject());
    world.Frame(0.016f);

    // Row left the registry through its removal hook, but Forgetful skips that hook and is still
    // filed here. The notice has to pass over it and go on to Survivor, which goes from 1 to 2.
    MPBehaviour<>::NotifyChange(card);
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(card), Refs(survivor));
    EXPECT_EQ(survivor->Shown.size(), 2u);
}

TEST_F(ViewBinding, ReplacedProfileTakesOverItsViewsAtTheNextNotice) {
    auto page = std::make_shared<BoundPage>(BoundPage{"Shop"});
    auto oldProfile = std::make_shared<BoundProfile>();
    auto newProfile = std::make_shared<BoundProfile>(BoundProfile{500});
    auto* button = Make<BottomBarButtonView>("ShopButton");
    auto* coins = Make<ProfileView>("Coins");
    button->Assign(std::make_shared<PageAndProfile>(page, oldProfile));
    coins->Assign(oldProfile);

    // The new profile has no views of its own yet, so it joins the entry of the old one. Nothing
    // is assigned at this point.
    MPBehaviour<>::ReplaceAssignment(oldProfile, newProfile);
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(newProfile), Refs(button, coins)) << "one entry shared by both profiles";
    EXPECT_EQ(coins->AssignedTo(), oldProfile) << "the views change only at the notice";

    MPBehaviour<>::NotifyChange(newProfile);
    EXPECT_EQ(button->AssignedTo()->Assignment2(), newProfile);
    // Only the item that was replaced changes inside the pair. The page stays the same object, and
    // the button stays filed under it once.
    EXPECT_EQ(button->AssignedTo()->Assignment1(), page);
    EXPECT_EQ(button->ProfilesShown.back(), newProfile);
    EXPECT_EQ(coins->AssignedTo(), newProfile);
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(newProfile), Refs(button, coins)) << "each once, in the same order";
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(oldProfile), Refs(button, coins)) << "the old key shares the entry";
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(page), Refs(button));
}

TEST_F(ViewBinding, ReplacementWithViewsOfItsOwnGainsTheOldOnes) {
    auto oldProfile = std::make_shared<BoundProfile>();
    auto newProfile = std::make_shared<BoundProfile>();
    auto* stale = Make<ProfileView>("Stale");
    auto* fresh = Make<ProfileView>("Fresh");
    stale->Assign(oldProfile);
    fresh->Assign(newProfile);
    // Here the new profile already has an entry, so the old profile's views move over to it and
    // the old key ends up empty, unlike in the test above, where both keys share one entry.
    MPBehaviour<>::ReplaceAssignment(oldProfile, newProfile);
    MPBehaviour<>::NotifyChange(newProfile);
    EXPECT_EQ(stale->AssignedTo(), newProfile);
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(newProfile).size(), 2u);
    EXPECT_TRUE(MPBehaviour<>::ViewsBoundTo(oldProfile).empty());
}

TEST_F(ViewBinding, MultipleAssignmentIsFiledUnderEachNonNullItem) {
    auto* turbo = Make<PartSummaryView>("Turbo");
    auto* tyres = Make<PartSummaryView>("Tyres");
    turbo->Assign(std::make_shared<NameAndCount>("Turbo", 2));
    tyres->Assign(std::make_shared<NameAndCount>("Tyres", 2));
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo("Turbo"), Refs(turbo));
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(2), Refs(turbo, tyres));

    auto filledLater = std::make_shared<TwoCards>();
    auto card = Card("Vela");
    // Only the second item is filled. The empty first one must be left out when the view is filed,
    // so the pair is found through its card alone.
    filledLater->SetAssignment2(card);
    auto* duel = Make<DuelRowView>("Duel");
    duel->Assign(filledLater);
    EXPECT_EQ(filledLater->Assignment1(), nullptr);
    EXPECT_EQ(MPBehaviour<>::ViewsBoundTo(card), Refs(duel));

    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_TRUE((MultiAssignment<int, bool>(5, true).Assignment2()));
}

TEST_F(ViewBinding, NoticeForOneOfTwoCardsOfAClassLeavesTheOtherItemAlone) {
    auto mine = Card("Vela");
    auto theirs = Card("Orca");
    auto* duel = Make<DuelRowView>("Duel");
    auto pair = std::make_shared<TwoCards>(mine, theirs);
    duel->Assign(pair);

    // Both items have the same class, so the notice must find its item by identity. Going by class
    // could put this card in the first place as well and lose the other one.
    MPBehaviour<>::NotifyChange(theirs);
    EXPECT_EQ(duel->Assigned, 2);
    EXPECT_EQ(pair->Assignment1(), mine);
    EXPECT_EQ(pair->Assignment2(), theirs);
}

} // namespace
