/*
 * Draws leaderboard rows for trophies or race times, and the separators between seasons. A row
 * whose score changed is not redrawn at once: Assign starts DelayedChange, which plays the change
 * animation, and ChangeComplete then assigns the row again to draw the new data. The member shown
 * holds the data last accepted for drawing and is what new scores are compared with. Name plates
 * load in a separate routine that may run over several frames, with bindingPlayerPlate letting one
 * binding work at a time.
 */
#include "social/LeaderboardItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/SceneReadyMarker.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/Card.h"
#include "model/SkinData.h"
#include "profile/GamePlayer.h"
#include "ui/EmojiedText.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/plates/NamePlate.h"

#include <boost/describe/enum_to_string.hpp>

#include <charconv>
#include <fmt/format.h>

COMPONENT(LeaderboardItem, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(Trns), IdTextOdd, IdTextEven, IdTextSpecial, IdBGOdd, IdBGEven, IdBGSpecial, PlayerNameParent,
                 CarFrame, CarIcon, TimeText, BG, Frame, OPTIONAL(TrophyBG), OPTIONAL(TrophyBGSpecial), ColorOthers,
                 ColorMe, Top, Inner, EmptyObjects, PlateLoading, PlaterShadow, NormalHeight, SpecialHeight,
                 OPTIONAL(ChangeAnimator)),
          HANDLERS(ChangeComplete));
COMPONENT(LeaderboardSeparator, BASE(ui::MPBehaviour<>), FIELDS(text));

namespace {

glm::vec4 Vec(const engine::Color& colour) {
    return {colour.R, colour.G, colour.B, colour.A};
}

// The score's type tells the two boards apart: float rows hold times and int32_t rows trophies.
// Null means the row is of another kind.
const LeaderboardData<float>* TimeRow(const LeaderboardData<>& row) {
    return dynamic_cast<const LeaderboardData<float>*>(&row);
}

const LeaderboardData<int32_t>* TrophyRow(const LeaderboardData<>& row) {
    return dynamic_cast<const LeaderboardData<int32_t>*>(&row);
}

/// The row's height, for its own rectangle and for the list that lays it out.
void SetHeight(engine::RectTransform* row, float height) {
    if (!row) return;
    row->SetSize(1, height);
    // The list lays rows out by the preferred height, so changing the rectangle alone would leave
    // the spacing of the old size.
    if (auto* element = row->GetObject().GetComponent<engine::LayoutElement>()) element->PreferredHeight = height;
}

void Enable(const engine::Ref<engine::Image>& image, bool enabled) {
    if (image) image->SetEnabled(enabled);
}

} // namespace

// Scores compare only between rows of the same kind; a trophy row followed by a time row counts as
// unchanged and is drawn without the animation.
bool LeaderboardItem::ScoreChanged(const LeaderboardData<>& before, const LeaderboardData<>& after) {
    if (const auto* a = TrophyRow(before))
        if (const auto* b = TrophyRow(after)) return a->score != b->score;
    if (const auto* a = TimeRow(before))
        if (const auto* b = TimeRow(after)) return a->score != b->score;
    return false;
}

void LeaderboardItem::Assign(Data conf) {
    const std::shared_ptr<LeaderboardData<>> before = shown;
    MPBehaviour::Assign(conf);
    if (!conf) {
        // Forgetting the old row means the next one assigned is drawn directly, with no animation
        // from unrelated data.
        shown = nullptr;
        return;
    }
    if (ChangeAnimator) {
        // Data arriving during a pending change is not drawn now. The base class already has it
        // from the call above, and ChangeComplete assigns again once the animation is done.
        if (delaying && delaying->IsActive()) return;
        if (before && ScoreChanged(*before, *conf)) {
            // Stored before it is drawn, so that the assignment after the animation finds equal
            // scores and renders instead of animating the same change again.
            shown = conf;
            delaying.emplace(DelayedChange(engine::Ref<LeaderboardItem>(this)), *this);
            return;
        }
    }
    shown = conf;
    Render(*conf);
}

void LeaderboardItem::Render(const LeaderboardData<>& row) {
    const int32_t rank = Rank(row);
    // The number of Top colours decides how many ranks are special: three colours highlight ranks
    // 1 to 3, and rank 4 gets the plain even background.
    const int32_t highlighted = int32_t(Top.Colors.size());
    const bool special = rank >= 1 && rank <= highlighted;
    if (!special) {
        ui::Show(IdBGSpecial, false);
        ui::Show(IdBGOdd, rank % 2 != 0);
        ui::Show(IdBGEven, rank % 2 == 0);
        // Both texts are filled because just the one matching the rank's parity is visible.
        ui::SetText(IdTextOdd, std::to_string(rank));
        ui::SetText(IdTextEven, std::to_string(rank));
        if (BG) BG->SetColor(row.isMe ? ColorMe : ColorOthers);
        SetHeight(Trns.Get(), NormalHeight);
        ui::Show(Frame, false);
        Enable(TrophyBG, true);
    } else {
        ui::SetText(IdTextSpecial, std::to_string(rank));
        ui::Show(IdBGSpecial, true);
        ui::Show(IdBGOdd, false);
        ui::Show(IdBGEven, false);
        // Inner may be shorter than Top, hence its own check; the Top index below is already
        // covered by the test for special.
        if (BG && size_t(rank - 1) < Inner.Colors.size()) BG->SetColor(Vec(Inner.Colors[size_t(rank - 1)]));
        SetHeight(Trns.Get(), SpecialHeight);
        ui::Show(Frame, true);
        const glm::vec4 top = Vec(Top.Colors[size_t(rank - 1)]);
        if (Frame) Frame->SetColor(top);
        if (IdBGSpecial) IdBGSpecial->SetColor(top);
        Enable(TrophyBG, false);
    }
    ui::Show(TrophyBGSpecial, special);
    for (const engine::Ref<engine::Object>& object : EmptyObjects)
        ui::Show(object, !row.isEmpty);
    if (row.isEmpty) return;

    ui::Show(CarFrame, row.hasCar);
    std::string plate = row.plate;
    // The player's own row takes the plate from the local profile, so a newly chosen plate shows
    // even if the board's data still has the old one.
    if (row.isMe && Game::gamePlayer) plate = Game::gamePlayer->Plate;
    StartRoutine(BindPlayerPlate(engine::Ref<LeaderboardItem>(this), plate, row.name));
    std::vector<std::string> skins;
    for (const auto& skin : Game::settings().Skins())
        if (skin) skins.push_back(skin->SkinName);
    ui::SetSpriteFrom(CarIcon, Game::cardArt, Card::GetResourceName(row.car, row.uad ? row.uad->skin : "", skins));
    if (Game::metaGame && Game::metaGame->_Cards)
        ui::SetSpriteFrom(
            CarFrame, Game::rarityBGs,
            boost::describe::enum_to_string(Game::metaGame->_Cards->GetCardSafe(row.car).Rarity, "Tier1"));

    if (const auto* trophies = TrophyRow(row)) {
        ui::SetText(TimeText, std::to_string(trophies->score));
    } else if (const auto* time = TimeRow(row)) {
        ui::SetText(TimeText, LHelp::FormatRaceTime(time->score));
        if (time->score <= 0) {
            // A time of zero or less ranks nowhere, so a dash replaces the number written above.
            // All three texts are set, since this step does not track which is visible.
            ui::SetText(IdTextOdd, "-");
            ui::SetText(IdTextEven, "-");
            ui::SetText(IdTextSpecial, "-");
        }
    }
}

engine::Routine LeaderboardItem::DelayedChange(engine::Ref<LeaderboardItem> row) {
    while (true) {
        // Looked up again each frame, because the marker may not exist yet while the scene is
        // loading.
        const engine::Ref<SceneReadyMarker> marker = ui::Singleton<SceneReadyMarker>::Instance();
        if (marker && marker->Ready) break;
        co_await engine::NextFrame();
    }
    if (!row || !row->ChangeAnimator) co_return;
    row->ChangeAnimator->SetTrigger("Change");
    // The trigger takes effect on a later animator update; without this frame the state test below
    // could fail at once and end the routine early.
    co_await engine::NextFrame();
    while (row && row->ChangeAnimator && row->ChangeAnimator->IsInState("Change"))
        co_await engine::NextFrame();
}

void LeaderboardItem::ChangeComplete() {
    // Must come before ReAssign: with the routine still counted as active, Assign would return
    // without drawing.
    delaying.reset();
    ReAssign();
}

void LeaderboardItem::OnDeactivate() {
    // A binding cut off midway would leave this set, and later ones would wait on it without end.
    bindingPlayerPlate = false;
    delaying.reset();
}

engine::Routine LeaderboardItem::BindPlayerPlate(engine::Ref<LeaderboardItem> row, std::string plate,
                                                 std::string name) {
    // Each render starts a binding, so a later one waits here for its turn; otherwise two could
    // spawn a plate for the same row.
    while (row && row->bindingPlayerPlate)
        co_await engine::NextFrame();
    if (!row) co_return;
    row->bindingPlayerPlate = true;
    // A plate that already fits the requested one, or is its fallback, is kept and just gets the
    // new name.
    if (NamePlate* kept = row->PlayerNamePlate.Get();
        kept && !IsSameOrFallback<NamePlate>(plate, kept->Variant.InstanceName)) {
        ui::Show(row->PlateLoading, true);
        ui::Show(row->PlaterShadow, false);
        engine::World::Current().Destroy(kept->GetObject());
        // Emptied at once so that the test below sees no plate and spawns the new one.
        row->PlayerNamePlate = {};
    }
    if (!row->PlayerNamePlate) {
        engine::Routine spawn = SpawnResource<NamePlate>(plate);
        // Stepped by hand so the plate can be taken in the very frame it is ready; the loading
        // mark appears only if a frame has to be waited for.
        while (spawn.Step()) {
            if (std::optional<engine::Ref<NamePlate>> made = spawn.Value<engine::Ref<NamePlate>>(); made && *made) {
                NamePlate* madePlate = made->Get();
                // The row can vanish while its plate loads. The plate has no owner yet at this
                // point, so it is destroyed here or it would stay in the world.
                if (!row || !row->PlayerNameParent) {
                    engine::World::Current().Destroy(madePlate->GetObject());
                    co_return;
                }
                row->PlayerNamePlate = *made;
                // Drawn at once: a plate scaled down inside a scrolled list is not found visible by the text's own
                // test, and would stay blank.
                if (EmojiedText* field = madePlate->Text.Get()) field->OnlyWhenVisible = false;
                madePlate->GetObject().SetParent(row->PlayerNameParent.Get(), false);
                break;
            }
            if (row) {
                ui::Show(row->PlateLoading, true);
                ui::Show(row->PlaterShadow, false);
            }
            co_await engine::NextFrame();
        }
    }
    if (!row) co_return;
    if (NamePlate* bound = row->PlayerNamePlate.Get()) bound->Assign(name);
    co_await engine::NextFrame();
    if (!row) co_return;
    ui::Show(row->PlateLoading, false);
    ui::Show(row->PlaterShadow, true);
    // Released last, after the plate is named and visible, so a waiting binding starts from a
    // finished state.
    row->bindingPlayerPlate = false;
}

// The number is split by its last two digits: "season_2315" becomes 2315, giving week 15 and year
// 23. Text that is not wholly a number, or does not fit, gives 0 and 0.
std::pair<int32_t, int32_t> LeaderboardSeparator::WeekAndYear(const std::string& key) {
    std::string rest = key;
    if (const size_t at = rest.find("season_"); at != std::string::npos) rest.erase(at, 7);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error != std::errc() || end != rest.data() + rest.size()) number = 0;
    return {number % 100, number / 100};
}

void LeaderboardSeparator::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    if (!conf) return;
    const auto [week, year] = WeekAndYear(conf->data);
    // The pattern is a translated text known only at run time, hence fmt::runtime. The year is
    // passed already padded, so 5 appears as 05.
    ui::SetText(text, fmt::format(fmt::runtime(ui::widgetlinks::LocalizedText("SEASONSEPARATOR")), week,
                                  fmt::format("{:02}", year)));
}

void LeaderboardSeparator::SiblingPosition(int index, int siblingOffset) {
    // The separator places itself by its own id, counted from one, and ignores the list's index:
    // id 1 goes to sibling 0. Without data the base class's order applies.
    if (const std::shared_ptr<LeaderboardSeparatorData> data = AssignedTo())
        GetObject().SetSiblingIndex(data->id - 1);
    else
        MPBehaviour::SiblingPosition(index, siblingOffset);
}
