/*
 * Lets the player choose a name plate design and edit their name. Assign first moves newly won
 * designs into the owned ones, then LayOut sorts them into groups, fills one item per design and
 * puts lines between the groups. A tap on an item reaches OnSelect, which stores the design in the
 * player and sends a change notice that brings the picker back through Assign. While the picker is
 * open it holds the main screen's own plate object, borrowed on showing and handed back on hiding.
 */
#include "shop/PopupPlateSelection.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "meta/MainUI.h"
#include "net/CloudKit.h"
#include "social/PopupFriendList.h"
#include "social/PopupLeaderboard.h"
#include "ui/ButtonEffect.h"
#include "ui/LayoutComponents.h"
#include "ui/Localization.h"
#include "ui/ViewRefs.h"

#include <algorithm>

COMPONENT(PlateSelectionItem, BASE(ui::MPBehaviour<>),
          FIELDS(Glow, LoadingObject, NewBadge, OPTIONAL(Effect), OPTIONAL(PlateParent)), HANDLERS(OnClick));
COMPONENT(PopupPlateSelection, BASE(ui::MPBehaviour<>),
          FIELDS(popup, CurrentPlateParent, ChoicesParent, ChoiceTempate, EnterNameButton, ChangeNameButton, Line,
                 OPTIONAL(Frame)),
          HANDLERS(EditName));

namespace {

// Numbers the designs from 1 in the order they are listed, so {"a", "b"} gives a = 1 and b = 2.
// Moving an entry in a list therefore moves it in the picker.
std::map<std::string, float> Group(std::initializer_list<const char*> plates) {
    std::map<std::string, float> orders;
    float order = 1;
    for (const char* plate : plates)
        orders[plate] = order++;
    return orders;
}

/// A positive dialog answer is its confirming button.
constexpr int Confirmed = 1;

} // namespace

// The designs' file names are what saves hold, so "40_SNOWFALL" and "41_XMAS" keep their capitals here.
const std::vector<std::map<std::string, float>> PopupPlateSelection::plateSortingOrder = {
    Group({"00_Default", "01_Developer", "02_Welcome", "03_DefaultBlack", "04_Taxi", "05_Ocean", "06_Sky", "07_Orange",
           "08_Disco", "09_Racer", "13_Streamer", "14_Arcade", "15_TestDriveZh", "16_TestDrive", "35_Creative",
           "49_Clips", "74_Community"}),
    Group({"10_AtlanticRoad", "11_RockyMountains", "12_Beach", "32_NewHK", "33_Oasis", "34_RiverPeak", "47_Hairpin",
           "89_Factory"}),
    Group({"36_Halloween1", "37_Halloween2", "38_Muscle",     "39_Street",     "40_SNOWFALL",    "41_XMAS",
           "42_Offroad",    "43_Super",      "44_Blessings",  "45_Auspicious", "46_GoodFortune", "48_Valentines",
           "50_TimeWarp",   "51_Knight",     "52_Sponsor",    "53_Hopper",     "54_Venom",       "55_Dejavu",
           "60_Kingdom",    "61_Lucky",      "62_Stitches",   "63_SawYou",     "64_Bison",       "65_Fury",
           "66_Gift",       "67_North",      "68_Horizon",    "69_Nightown",   "70_CrimeScene",  "71_Police",
           "72_Spring",     "73_Festival",   "75_Motorsport", "76_GrandTour",  "77_Voltage",     "78_Cyber",
           "79_Dash",       "80_Oxygen",     "81_Patrol",     "82_Donut",      "83_Trick",       "84_Treat",
           "85_Caffeine",   "86_Aurora",     "87_Bodykit",    "88_Extreme",    "90_Rival"}),
    Group({"17_League1", "18_League2", "19_League3", "20_League4", "21_League5", "22_League6", "23_League7",
           "24_League8", "25_League9", "26_League10", "27_League11", "28_League12", "29_League13", "30_League14",
           "31_League15", "56_League16", "57_League17", "58_League18", "59_League19"}),
};

// ---- An item ----

void PlateSelectionItem::Assign(std::string plateName) {
    ui::MPBehaviour<std::string>::Assign(plateName);
    NamePlate* shown = plate.Get();
    // An item that already shows this design keeps its plate, which spares a new spawn at each
    // change notice.
    if (shown && shown->Variant.InstanceName == plateName) {
        // The kept plate was switched off with the picker, so a language change since its last showing missed it.
        shown->ReAssign();
        return;
    }
    // The loading object stays visible until SetPlate hides it.
    ui::Show(LoadingObject, true);
    PopupPlateSelection* picker = ui::Singleton<PopupPlateSelection>::Instance().Get();
    engine::Object& place = PlateParent ? *PlateParent : GetObject();
    NamePlate::SpawnInto(*this, picker ? static_cast<engine::Component&>(*picker) : *this, place, plateName, "", false);
    // A reused item may still be lit for its former design. LayOut sets the real selection once
    // all items are assigned.
    SetSelected(false);
}

// Remembers the wish even when there is no plate to light yet. Glow and effect come on only with a
// plate present, and SetPlate applies the remembered wish again when one arrives.
void PlateSelectionItem::SetSelected(bool selected) {
    shouldBeSelected = selected;
    const bool shown = selected && plate;
    if (Glow) Glow->GetObject().SetActive(shown);
    if (Effect) Effect->SetSelection(shown);
}

void PlateSelectionItem::OnClick() {
    if (clicked) clicked(*this);
}

void PlateSelectionItem::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
    // A design in the picker shows its title, not a player's name: there is nothing to report.
    if (shown) shown->Reportable = false;
    ui::Show(LoadingObject, false);
    // The selection may have been set while the plate was still loading, so it is replayed now
    // that there is something to light.
    SetSelected(shouldBeSelected);
}

NamePlate* PlateSelectionItem::GetPlate(engine::Object&) {
    return plate.Get();
}

// ---- The picker ----

float PopupPlateSelection::GetPlateOrder(const std::string& plate) {
    // The order is the group's index times GroupSpan plus the place within the group: "12_Beach",
    // third in the second group, gets GroupSpan + 3. GroupSpan must be at least the size of the
    // largest group, or neighbouring groups would mix. A design in no group gets the number of
    // groups times GroupSpan and so sorts last.
    float order = 0;
    for (const std::map<std::string, float>& group : plateSortingOrder) {
        if (const auto found = group.find(plate); found != group.end()) return order + found->second;
        order += GroupSpan;
    }
    return order;
}

// A design in no group yields the number of groups, one past the last valid index, which LayOut
// takes as a sign to draw no line.
size_t PopupPlateSelection::GroupOf(const std::string& plate) {
    for (size_t group = 0; group < plateSortingOrder.size(); ++group)
        if (plateSortingOrder[group].contains(plate)) return group;
    return plateSortingOrder.size();
}

std::vector<std::string> PopupPlateSelection::SortedPlates(std::vector<std::string> plates) {
    // Designs in no group all share one order; the stable sort leaves them in the sequence in
    // which they were passed in. Debug builds log such ties, which helps to find a design that was
    // not added to plateSortingOrder.
    std::stable_sort(plates.begin(), plates.end(), [](const std::string& a, const std::string& b) {
        const float left = GetPlateOrder(a);
        const float right = GetPlateOrder(b);
        if (left == right && a != b && Game::isDebugBuild())
            engine::Log::Error("plates", "{} and {} have same order.", a, b);
        return left < right;
    });
    return plates;
}

void PopupPlateSelection::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf) return;
    GamePlayer& player = *conf;
    if (!player.ToUnlockPlates.empty()) {
        for (const std::string& won : player.ToUnlockPlates) {
            // A design that is already owned is not added twice, but it still gets its badge.
            if (std::ranges::find(player.UnlockedPlates, won) == player.UnlockedPlates.end())
                player.UnlockedPlates.push_back(won);
            BadgedPlates.push_back(won);
        }
        // The list must be empty before the notice goes out: the assignment that follows would
        // otherwise take this branch again and never get to the layout.
        player.ToUnlockPlates.clear();
        // The notice assigns the picker again, which lays it out.
        ui::MPBehaviour<>::NotifyChange(conf);
        return;
    }
    // The delegates outlive this call, so they hold a reference that can be tested and not a bare
    // this.
    engine::Ref<PopupPlateSelection> self(this);
    popup.ShowDelegate = [self] {
        if (PopupPlateSelection* alive = self.Get()) alive->BorrowOwnPlate();
        Game::TAn(Game::TAN::PpChangeNameShow);
    };
    popup.HideDelegate = [self] {
        // Needs no living picker, so the main screen gets its plate back even if the picker is
        // gone. It comes before the screen is assigned again, so that the plate is already in its
        // place by then.
        ReturnOwnPlate();
        ui::Singleton<MainUI>::DoIfNotNull([](MainUI& screen) { screen.ReAssign(); });
        if (PopupPlateSelection* alive = self.Get()) {
            // Badges last for one showing of the picker; OnSelect removes a single one earlier.
            alive->BadgedPlates.clear();
            alive->CleanAssignment();
        }
        Game::TAn(Game::TAN::PpChangeNameClose);
    };
    const bool defaultName = player.Name == ui::Localized("DEFAULTPLAYERNAME");
    // Exactly one of the two buttons is visible: entering a name while the player still has the
    // localized default, changing it afterwards.
    ui::Show(EnterNameButton, defaultName);
    ui::Show(ChangeNameButton, !defaultName);
    LayOut(player);
    // A new design is made on the main page at the change notice; while open, the picker takes it over again.
    if (IsOpen()) BorrowOwnPlate();
}

void PopupPlateSelection::LayOut(GamePlayer& player) {
    // Four groups need three lines between them. The line from the scene serves as the first and
    // is cloned for the others; later layouts reuse them all.
    const size_t separators = plateSortingOrder.size() - 1;
    if (Lines.empty() && Line) Lines.push_back(Line);
    while (Line && Lines.size() < separators) {
        engine::Object* copy = engine::World::Current().Clone(*Line, Line->Parent());
        // With too few lines the layout still works: the lookup below checks the count and leaves
        // the missing line out.
        if (!copy) break;
        Lines.push_back(engine::Ref<engine::Object>(copy));
    }
    std::vector<std::string> owned;
    // Empty and repeated names are dropped, so each design gets one item.
    for (const std::string& plate : player.UnlockedPlates)
        if (!plate.empty() && std::ranges::find(owned, plate) == owned.end()) owned.push_back(plate);
    const std::vector<std::string> sorted = SortedPlates(owned);
    // Items are rebuilt only when their number changes. With an equal number they are assigned
    // again in place, and those whose design is the same keep their loaded plate.
    if (items.size() != sorted.size()) {
        for (const engine::Ref<PlateSelectionItem>& item : items)
            if (PlateSelectionItem* alive = item.Get()) engine::World::Current().Destroy(alive->GetObject());
        items.clear();
    }
    AssignSubArray<std::string, PlateSelectionItem>(sorted, items, 0);
    for (const engine::Ref<engine::Object>& line : Lines)
        if (line) line->SetActive(false);

    int position = 1;
    size_t lastLinedGroup = 0;
    engine::Ref<PopupPlateSelection> self(this);
    for (const engine::Ref<PlateSelectionItem>& view : items) {
        PlateSelectionItem* item = view.Get();
        if (!item) continue;
        const std::string plate = item->AssignedTo().value_or("");
        const size_t group = GroupOf(plate);
        // Sorting has put the designs of a group side by side, so a change of group marks where a
        // line belongs. The first group gets none, and group k uses line k - 1.
        if (group > 0 && group < plateSortingOrder.size() && group != lastLinedGroup) {
            if (engine::Object* line = Lines.size() >= group ? Lines[group - 1].Get() : nullptr) {
                line->SetSiblingIndex(position++);
                line->SetActive(true);
            }
            lastLinedGroup = group;
        }
        item->clicked = [self](PlateSelectionItem& chosen) {
            if (PopupPlateSelection* alive = self.Get()) alive->OnSelect(chosen);
        };
        item->SetSelected(plate == player.Plate);
        ui::Show(item->NewBadge, std::ranges::find(BadgedPlates, plate) != BadgedPlates.end());
        item->GetObject().SetSiblingIndex(position++);
    }
}

// Fitting again from the frame hook lets the frame follow the list when its content changes height
// after the layout.
void PopupPlateSelection::OnLateFrame() {
    FitFrameToList();
}

void PopupPlateSelection::FitFrameToList() {
    engine::RectTransform* frame = Frame.Get();
    auto* content = ChoicesParent ? ChoicesParent->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Object* list = ChoicesParent ? ChoicesParent->Parent() : nullptr;
    const auto* view = list ? list->GetComponent<engine::RectTransform>() : nullptr;
    if (!frame || !content || !view) return;
    // The height is taken once, before the first fit, and serves as the upper limit from then on.
    // Measuring it again after a fit could take an already reduced height for the limit.
    if (tallestFrame <= 0) tallestFrame = frame->Size().y;
    ui::FitFrameToList(*frame, *view, content->Size().y, tallestFrame);
}

void PopupPlateSelection::OnSelect(PlateSelectionItem& item) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::string plate = item.AssignedTo().value_or("");
    // A design whose plate has not arrived yet cannot be chosen; such a tap only sends the event
    // at the end.
    if (player && item.GetPlate(item.GetObject()) && !plate.empty()) {
        // The main page makes the new design at the notice, and the open picker takes it over.
        if (player->Plate != plate) player->HasUpdatedOwnData = false;
        player->Plate = plate;
        ui::MPBehaviour<>::NotifyChange(player);
        // At most one item may be lit, so all are cleared before the chosen one is set.
        for (const engine::Ref<PlateSelectionItem>& other : items)
            if (PlateSelectionItem* alive = other.Get()) alive->SetSelected(false);
        item.SetSelected(true);
        // The layout run by the notice still found this badge in the list and showed it, so the
        // view is hidden here as well as the entry removed.
        std::erase(BadgedPlates, plate);
        ui::Show(item.NewBadge, false);
    }
    Game::TAn(Game::TAN::PpChangeNameChoose);
}

void PopupPlateSelection::EditName() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    // A name not registered as unique is edited in the plain dialog; a unique one has to go
    // through the leaderboard's registration, which runs on that popup.
    if (!player->IsUniqueName) {
        StartRoutine(ChangeNameCo(engine::Ref<PopupPlateSelection>(this)));
        return;
    }
    ui::Singleton<PopupLeaderboard>::DoIfNotNull(
        [](PopupLeaderboard& board) { board.StartRoutine(PopupLeaderboard::RegisterUniqueName(board.Self(), true)); });
}

engine::Routine PopupPlateSelection::ChangeNameCo(engine::Ref<PopupPlateSelection> self) {
    Game::TAn(Game::TAN::PpChangeNameEdit);
    CloudKit* bridge = CloudKit::Instance().Get();
    std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!bridge || !player) co_return;
    // Shared between this routine and the dialog's input callback. It starts as the current name,
    // so input that is empty after the cut leaves the last usable name in place.
    auto newName = std::make_shared<std::string>(player->Name);
    const std::string placeholder =
        engine::Format(ui::Localized("CHANGENAME_DESC_0MAXLENGTH"), GamePlayer::MaxNameLength);
    engine::Routine dialog = bridge->SystemPopup(
        CloudKit::InformationalAlertStyle, ui::Localized("CHANGENAME_TITLE"), "", ui::Localized("POPUP_SAVE"),
        ui::Localized("POPUP_CANCEL"), "", placeholder, player->Name,
        [newName](const std::string& input, int&) {
            // The limit counts graphemes, not bytes, so an accented letter or an emoji is not cut
            // in half.
            const std::string cut = engine::FirstGraphemes(input, GamePlayer::MaxNameLength);
            if (!cut.empty()) *newName = cut;
        },
        false);
    bool confirmed = false;
    while (dialog.Step()) {
        // The outer optional tells whether the dialog has produced a value, the inner one whether
        // that value holds an answer. Both must be set before the number is read.
        if (const std::optional<std::optional<int>> answer = dialog.Value<std::optional<int>>(); answer && *answer)
            confirmed = **answer >= Confirmed;
        co_await engine::NextFrame{};
    }
    // The last step ends the loop without running its body, so an answer delivered by that step is
    // picked up here.
    if (const std::optional<std::optional<int>> answer = dialog.Value<std::optional<int>>(); answer && *answer)
        confirmed = **answer >= Confirmed;
    // Many frames may have passed while the dialog was open, so the current player is fetched
    // again and the name goes to that one.
    player = Game::gamePlayer;
    if (!confirmed || !player) co_return;
    Game::TAn(Game::TAN::PpChangeNameEditSucc);
    player->Name = Game::ProfanityFilter(*newName);
    player->AddActionCounter(1);
    PopupFriendList::UpdateOwnData();
    ui::MPBehaviour<>::NotifyChange(player);
}

bool PopupPlateSelection::IsOpen() const {
    return popup.canvas && popup.canvas->Enabled();
}

// Moves the one plate object of the main screen into the picker instead of making a second.
// Repeating it is harmless, as Assign does on each notice while the picker is open.
void PopupPlateSelection::BorrowOwnPlate() {
    MainUI* screen = ui::Singleton<MainUI>::Instance().Get();
    NamePlate* plate = screen ? screen->PlayerNamePlate.Get() : nullptr;
    if (!plate || !CurrentPlateParent) return;
    plate->GetObject().SetParent(&CurrentPlateParent->GetObject(), false);
}

void PopupPlateSelection::ReturnOwnPlate() {
    MainUI* screen = ui::Singleton<MainUI>::Instance().Get();
    NamePlate* plate = screen ? screen->PlayerNamePlate.Get() : nullptr;
    // Without a plate or its home on the main screen, nothing is moved. A plate found here implies
    // that the screen exists, so it can be used without a test of its own.
    if (!plate || !screen->PlayerNameParent) return;
    plate->GetObject().SetParent(&screen->PlayerNameParent->GetObject(), false);
}
