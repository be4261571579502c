// The plate picker: the order of the designs, the badges of newly won ones, the lines between groups, and the
// player's own choice.
#include "../core/HubWorld.h"

#include "core/Game.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "profile/GamePlayer.h"
#include "shop/PopupPlateSelection.h"
#include "ui/EmojiedText.h"
#include "ui/Localization.h"
#include "ui/ViewRefs.h"
#include "ui/plates/NamePlate.h"

#include <gtest/gtest.h>

namespace {

using testsupport::HubWorld;

// An order is the group's index times 10000 plus the place within the group, counted from 1:
// "40_SNOWFALL" is fifth in the third group, so 20005. An unknown design gets 40000, past the last
// group.
TEST(PlateOrder, GroupsComeInTheirOrderAndADesignInNoGroupLast) {
    struct Case {
        const char* plate;
        float order;
    };
    const Case cases[] = {
        {"00_Default", 1},   {"74_Community", 17},  {"10_AtlanticRoad", 10001}, {"40_SNOWFALL", 20005},
        {"90_Rival", 20047}, {"17_League1", 30001}, {"59_League19", 30019},     {"99_Unknown", 40000},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PopupPlateSelection::GetPlateOrder(test.plate), test.order) << test.plate;
    // The total over the groups has to be raised here whenever a design is added to
    // plateSortingOrder.
    size_t designs = 0;
    for (const auto& group : PopupPlateSelection::plateSortingOrder)
        designs += group.size();
    EXPECT_EQ(designs, 91u) << "every design in exactly one group";
}

// Spawns the plate popup alone under a popup root, without the meta scene. Tests fill the player's
// plate lists, call Assign, and run some frames before they read the items.
class PlatePicker : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
    PopupPlateSelection* picker = nullptr;

    void SetUp() override {
        // The popup is spawned only after the player is in place, and the singleton is looked up
        // after two frames. A failed assertion here keeps the test body from running with a null
        // picker.
        game.SpawnHub();
        Game::gamePlayer = player;
        engine::Object* root = game.Templates.Spawn("popups/Root");
        game.Templates.Spawn("popups/PlateSelection", root);
        game.Frames(2);
        picker = ui::Singleton<PopupPlateSelection>::Instance().Get();
        ASSERT_TRUE(picker);
    }

    /// The plates shown, in sibling order, with a "|" for each shown line.
    std::vector<std::string> Shown() {
        // Plates and lines are siblings under one parent, so a child without a PlateSelectionItem
        // is taken for a line. Inactive children are skipped, and an active item with no plate
        // reads "?", which makes a leftover item visible in a comparison.
        std::vector<std::string> shown;
        for (engine::Object* child : picker->ChoicesParent->Children()) {
            if (!child->ActiveSelf()) continue;
            if (auto* item = child->GetComponent<PlateSelectionItem>())
                shown.push_back(item->AssignedTo().value_or("?"));
            else
                shown.push_back("|");
        }
        return shown;
    }
    bool Badged(const std::string& plate) {
        // A plate that no item shows also reads as not badged.
        for (const engine::Ref<PlateSelectionItem>& item : picker->items)
            if (item && item->AssignedTo() == plate) return item->NewBadge->ActiveSelf();
        return false;
    }
};

TEST_F(PlatePicker, QueuedPlatesAreUnlockedBadgedAndListedInTheirGroupsBehindTheirLines) {
    player->UnlockedPlates = {"00_Default", "02_Welcome"};
    // Queued in the reverse of their display order, so the list is seen to follow the groups and
    // not the queue. Both plates are absent from UnlockedPlates, so showing them proves that
    // Assign also unlocked them.
    player->ToUnlockPlates = {"17_League1", "12_Beach"};
    picker->Assign(player);
    game.Frames(3);

    EXPECT_TRUE(player->ToUnlockPlates.empty());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"00_Default", "02_Welcome", "|", "12_Beach", "|", "17_League1"}))
        << "no line for the third group while the player owns none of it";
    EXPECT_TRUE(Badged("17_League1"));
    EXPECT_TRUE(Badged("12_Beach"));
    EXPECT_FALSE(Badged("00_Default"));
}

TEST_F(PlatePicker, ChoosingAnotherDesignAsksForANewUploadAndTheSameOneDoesNot) {
    player->UnlockedPlates = {"00_Default", "05_Ocean"};
    player->Plate = "00_Default";
    // The plate is queued although it is already unlocked, which gives it the badge that choosing
    // it has to remove.
    player->ToUnlockPlates = {"05_Ocean"};
    picker->Assign(player);
    game.Frames(10);
    PlateSelectionItem* ocean = nullptr;
    PlateSelectionItem* standard = nullptr;
    for (const engine::Ref<PlateSelectionItem>& item : picker->items) {
        if (item->AssignedTo() == "05_Ocean") ocean = item.Get();
        if (item->AssignedTo() == "00_Default") standard = item.Get();
    }
    ASSERT_TRUE(ocean && standard);

    // True stands for data that needs no new upload. Choosing the plate in use must leave it
    // alone, while a change of plate must clear it, so the order of the two taps matters: after
    // the second one the flag is already false.
    player->HasUpdatedOwnData = true;
    picker->OnSelect(*standard);
    EXPECT_TRUE(player->HasUpdatedOwnData) << "the plate in use again";
    picker->OnSelect(*ocean);
    EXPECT_EQ(player->Plate, "05_Ocean");
    EXPECT_FALSE(player->HasUpdatedOwnData);
    EXPECT_FALSE(Badged("05_Ocean")) << "a chosen design loses its badge";
}

TEST_F(PlatePicker, TheFrameEndsUnderAShortListAndStopsAtItsMadeHeightForALongOne) {
    std::vector<std::string> every;
    for (const auto& group : PopupPlateSelection::plateSortingOrder)
        for (const auto& [plate, order] : group)
            every.push_back(plate);
    // Both rectangles are measured anew at each call, since the second Assign changes the layout.
    const auto listRect = [this] { return picker->ChoicesParent->GetComponent<engine::RectTransform>()->ScreenRect(); };
    const auto viewRect = [this] {
        return picker->ChoicesParent->Parent()->GetComponent<engine::RectTransform>()->ScreenRect();
    };

    // The long list comes first on the same popup, so its height can serve as the measure for the
    // short one, and the frame has to shrink again after having been at full size.
    player->UnlockedPlates = every;
    picker->Assign(player);
    game.Frames(3);
    const float full = picker->Frame->Size().y;
    EXPECT_GT(listRect().Height, viewRect().Height) << "a long list scrolls inside the frame as made";

    player->UnlockedPlates = {"00_Default", "02_Welcome", "03_DefaultBlack"};
    picker->Assign(player);
    game.Frames(3);
    // Y is the lower edge of a rectangle. The list must therefore end at or above the frame's
    // lower edge, but by less than a tenth of the frame's height.
    const engine::Rect frame = picker->Frame->ScreenRect();
    const engine::Rect list = listRect();
    EXPECT_LT(picker->Frame->Size().y, full);
    EXPECT_GE(list.Y, frame.Y) << "the last design inside the frame";
    EXPECT_LT(list.Y - frame.Y, frame.Height * 0.1f) << "no empty band under the last design";
    EXPECT_NEAR(list.Height, viewRect().Height, 1.0f) << "the list fills its view";
}

TEST_F(PlatePicker, ADesignsTitleFollowsALanguageChosenWhileThePickerWasClosed) {
    player->UnlockedPlates = {"02_Welcome"};
    // Reads the text that is really on the plate and returns "?" when no item has one, so a
    // missing title cannot pass for a translated one.
    const auto title = [this]() -> std::string {
        for (const engine::Ref<PlateSelectionItem>& item : picker->items) {
            const auto* plate = item ? item->GetObject().GetComponentInChildren<NamePlate>() : nullptr;
            if (plate && plate->Text && plate->Text->fallback) return plate->Text->fallback->Content;
        }
        return "?";
    };
    picker->Assign(player);
    game.Frames(10);
    ASSERT_EQ(title(), ui::Localized("PLATE_02_Welcome"));
    const std::string english = title();

    // The language changes while the popup is inactive, so only the reopening and the new Assign
    // can bring the title up to date.
    picker->GetObject().SetActive(false);
    player->Language = schema::Localization::German;
    Game::RefreshLanguage();
    picker->GetObject().SetActive(true);
    picker->Assign(player);
    game.Frames(10);
    // Comparing with the localized text alone would also pass if the language had not changed at
    // all, hence the check against the English title first.
    EXPECT_NE(title(), english);
    EXPECT_EQ(title(), ui::Localized("PLATE_02_Welcome"));
}

} // namespace
