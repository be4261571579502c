/*
 * Checks small interface widgets one at a time: rows that hold their place among siblings,
 * switches that act on creation, a vertical layout that leaves the x axis alone, and string lists
 * in JSON. The widget tests build a few objects under the fixture's root and, where a widget works
 * per frame, step once before reading the result. The JSON test needs no world.
 */
#include "engine/canvas/UiFixture.h"

#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/Mask.h"
#include "engine/reflect/Records.h"
#include "ui/SmallWidgets.h"
#include "ui/StringLists.h"

using namespace engine;
using testsupport::UiFixture;

namespace {

class SmallWidgets : public UiFixture {
protected:
    // Children are listed in sibling order, so comparing the list checks the order as well as the
    // names.
    std::vector<std::string> ChildNames(const Object& parent) const {
        std::vector<std::string> names;
        for (const Object* child : parent.Children())
            names.push_back(child->Name);
        return names;
    }
};

TEST_F(SmallWidgets, ASiblingPositionReturnsToItsPlaceTheFrameAfterTheListChanges) {
    Object* list = world.CreateObject("List", root);
    world.CreateObject("A", list);
    auto* footer = world.CreateObject("Footer", list)->AddComponent<ui::SiblingPosition>();
    footer->AlwaysLast = true;
    auto* header = world.CreateObject("Header", list)->AddComponent<ui::SiblingPosition>();
    header->AlwaysFirst = true;
    auto* second = world.CreateObject("Second", list)->AddComponent<ui::SiblingPosition>();
    second->Position = 1;
    // The children were made in the order A, Footer, Header, Second. One frame moves Header to the
    // front, Second to index 1 and Footer to the end, which leaves A between them.
    Step();
    EXPECT_EQ(ChildNames(*list), (std::vector<std::string>{"Header", "Second", "A", "Footer"}));

    world.CreateObject("B", list);
    // The order is now C, Header, Second, A, Footer, B. The widgets correct it in the next frame,
    // not at the change, and the plain rows C, A and B keep their order among themselves.
    world.CreateObject("C", list)->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(*list).back(), "B") << "the new row is last until the next frame";
    Step();
    EXPECT_EQ(ChildNames(*list), (std::vector<std::string>{"Header", "Second", "C", "A", "B", "Footer"}));
}

TEST_F(SmallWidgets, CreationSwitchesOnTheListedObjectsAndTheRectangleMask) {
    Object* hidden = world.CreateObject("Hidden", root);
    hidden->SetActive(false);
    Object* holder = world.CreateObject("Holder", root);
    // The holder is switched off before the widgets are added, which puts their creation off until
    // SetActive(true) below. On an active object they would act at once, and there would be no
    // earlier state to check.
    holder->SetActive(false);
    holder->AddComponent<ui::EnableOnCreate>()->ToEnable = {Ref<Object>(hidden)};
    auto* mask = holder->AddComponent<RectMask>();
    mask->SetEnabled(false);
    holder->AddComponent<ui::EnableRectMask>();
    EXPECT_FALSE(hidden->ActiveSelf());
    holder->SetActive(true);
    EXPECT_TRUE(hidden->ActiveSelf());
    EXPECT_TRUE(mask->Enabled());
}

TEST_F(SmallWidgets, AnOnlyVerticalLayoutStacksRowsAndLeavesTheirWidthsAndColumns) {
    auto* column = Box("Column", root, {0, 0}, {300, 200});
    auto* layout = column->GetObject().AddComponent<ui::OnlyVerticalLayout>();
    // Control and expansion of the width are switched on deliberately: an ordinary vertical layout
    // would then resize the rows, while this one must leave their widths at 120 and 80 and their
    // left edges at 40 and 10.
    layout->ControlChildWidth = layout->ControlChildHeight = true;
    layout->ExpandChildWidth = true;
    layout->ExpandChildHeight = false;
    RectTransform* first = Box("First", &column->GetObject(), {40, 0}, {120, 50});
    RectTransform* second = Box("Second", &column->GetObject(), {10, 0}, {80, 50});
    for (RectTransform* row : {first, second})
        row->GetObject().AddComponent<LayoutElement>()->PreferredHeight = 50;
    Step();
    EXPECT_EQ(first->Size(), glm::vec2(120, 50)) << "the width is the row's own";
    EXPECT_EQ(second->Size(), glm::vec2(80, 50));
    EXPECT_FLOAT_EQ(first->ScreenRect().X, 40);
    EXPECT_FLOAT_EQ(second->ScreenRect().X, 10);
    // Y counts from the bottom. In a column 200 high the first row of 50 starts at 150 and the
    // second at 100, with no gap between them.
    EXPECT_FLOAT_EQ(first->ScreenRect().Y, 150) << "stacked from the top";
    EXPECT_FLOAT_EQ(second->ScreenRect().Y, 100);
}

TEST(StringLists, ListsOfTextsReadAndWriteTheirJsonForm) {
    const auto texts = FromJson<ui::StringList>(R"({"list":["Zone1","Zone3"]})");
    EXPECT_EQ(texts.list, (std::vector<std::string>{"Zone1", "Zone3"}));
    EXPECT_EQ(ToJson(texts), R"({"list":["Zone1","Zone3"]})");

    // The second entry has no number. It reads as 0 and is written out with "num":0, so the text
    // does not come back exactly as it was read.
    const auto counted = FromJson<ui::StringIntList>(R"({"list":[{"str":"EUR","num":3},{"str":"USD"}]})");
    ASSERT_EQ(counted.list.size(), 2u);
    EXPECT_EQ(counted.list[0].str, "EUR");
    EXPECT_EQ(counted.list[0].num, 3);
    EXPECT_EQ(counted.list[1].num, 0) << "a missing number keeps its default";
    EXPECT_EQ(ToJson(counted), R"({"list":[{"str":"EUR","num":3},{"str":"USD","num":0}]})");

    // The text form of a pair is its first string; the second one does not appear in it.
    EXPECT_EQ((ui::StringPair{"League", "7"}).ToString(), "League");
}

} // namespace
