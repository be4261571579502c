/*
 * Renders one pair of duel entries and moves the shown entries towards the server's newest ones
 * step by step. Assign draws the current values first, then compares each entry with its NewData()
 * and starts whatever differs: a car change, a plate binding or a result trigger. CarChanged and
 * ResultChanged copy their part into the shown entry and notify the profile's views, so the next
 * Assign draws the copied values and finds fewer differences. BindPlayer runs over several frames
 * and shares namePlates and bindingPlayer with the other methods, one element per side, 0 for left
 * and 1 for right.
 */
#include "social/ChallengeDuelItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/ChallengeConfig.h"
#include "profile/GamePlayer.h"
#include "social/ChallengePageUI.h"
#include "ui/LHelp.h"
#include "ui/ViewRefs.h"
#include "ui/plates/NamePlate.h"

#include <boost/describe/enum_to_string.hpp>

#include <cmath>

COMPONENT(ChallengeDuelItem, BASE(ui::MPBehaviour<>),
          FIELDS(Player1NamePlate, Player2NamePlate, CarIcon, CarFrame, OPTIONAL(CarDecoration), Player1Time,
                 Player2Time, OPTIONAL(Player1Icon), OPTIONAL(Player2Icon), Player1Status, Player2Status, NormalColor,
                 MVPColor, Player1Indicator, Player2Indicator, CarSlot, Player1Slot, Player2Slot, MVPIcon1, MVPIcon2,
                 OPTIONAL(RightBGElements), OPTIONAL(RightElements), OPTIONAL(PlateLoadingObject), OPTIONAL(animator)),
          HANDLERS(CarChanged, ResultLeftChanged, ResultRightChanged, PlateLeftChanged, PlateRightChanged));

namespace {

// Both trigger tables are indexed by side, and their strings have to match the animator's trigger
// names.
constexpr const char* PlateTriggers[2] = {"PlateLeftChange", "PlateRightChange"};
constexpr const char* ResultTriggers[2] = {"ResultLeftChange", "ResultRightChange"};

// Refreshes the views bound to the player's profile after an entry has been changed in place.
void NotifyProfile() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

// The view index is kept apart from the challenge list, so it can be negative or past the end once
// records are removed; both cases give null.
std::shared_ptr<ChallengeData> InFocus() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const int32_t index = ChallengePageUI::CurrentViewID;
    if (!player || index < 0 || size_t(index) >= player->CurrentChallenge.size()) return nullptr;
    return player->CurrentChallenge[size_t(index)];
}

// A result of 0 means that nothing was raced yet and gives a placeholder. Style points are stored
// negated, so -1500 is turned back into 1500 and rounded before it is formatted.
std::string TimeText(const ChallengeDuelData& entry, bool style) {
    if (entry.Result == 0) return style ? "-" : "--:--,--";
    return style ? LHelp::FormatCurrency(int64_t(std::llround(-entry.Result))) : LHelp::FormatRaceTime(entry.Result);
}

// A slot is decided once both sides have data and a result other than 0; until then TextsOf leaves
// winner at -1 and both statuses at "-".
bool HasBoth(const ChallengeDuelData& left, const ChallengeDuelData& right) {
    return left.HasData && right.HasData && left.Result != 0 && right.Result != 0;
}

} // namespace

ChallengeDuelItem::SlotTexts ChallengeDuelItem::TextsOf(const ChallengeDuelData& left, const ChallengeDuelData& right,
                                                        bool style, bool mvpPair) {
    SlotTexts texts;
    texts.time[0] = TimeText(left, style);
    texts.time[1] = TimeText(right, style);
    if (!HasBoth(left, right)) return texts;
    // Lower is better for every kind (style points are stored negated); a tie goes to the right.
    texts.winner = left.Result < right.Result ? 0 : 1;
    // Sides are 0 and 1, so 1 - winner is the other one.
    const int loser = 1 - texts.winner;
    const ChallengeDuelData& won = texts.winner == 0 ? left : right;
    const ChallengeDuelData& lost = texts.winner == 0 ? right : left;
    texts.mvp = mvpPair;
    texts.status[texts.winner] = mvpPair ? "MVP" : ui::Localized("CHALLENGEPLAYERWIN");
    // With times of 61.20 and 61.50 the left side wins and the right one shows "+" and 0.30 as a
    // race time; with points stored as -1500 and -1200 the right one shows "-" and 300. The floor
    // of 0.01 keeps a tie between times from showing a gap of zero.
    const float margin = std::max(0.01f, lost.Result - won.Result);
    texts.status[loser] = style ? "-" + LHelp::FormatCurrency(int64_t(std::llround(std::fabs(margin))))
                                : "+" + LHelp::FormatRaceTime(margin);
    // Two times that read the same would contradict the shown winner, so the loser's is formatted
    // 0.01 higher. On an exact tie at 61.20 the right side wins and the left time is formatted
    // from 61.21.
    if (!style && texts.time[0] == texts.time[1]) texts.time[loser] = LHelp::FormatRaceTime(lost.Result + 0.01f);
    return texts;
}

// Compares the pairs of a whole challenge by the absolute gap between their results; Assign then
// checks whether the winning index is its own pair.
int ChallengeDuelItem::MVPIndex(const std::vector<std::shared_ptr<DuelPair>>& pairs) {
    int best = -1;
    // Starting below zero lets a pair with a gap of exactly 0 still be chosen when no other pair
    // is complete.
    float widest = -1;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::shared_ptr<ChallengeDuelData> left = pairs[i] ? pairs[i]->Assignment1() : nullptr;
        const std::shared_ptr<ChallengeDuelData> right = pairs[i] ? pairs[i]->Assignment2() : nullptr;
        // A missing entry or a result of 0 leaves the pair out; otherwise an unraced side would
        // count as a huge gap.
        if (!left || !right || left->Result == 0 || right->Result == 0) continue;
        const float margin = std::fabs(left->Result - right->Result);
        // The strict comparison keeps the earlier pair on equal gaps: 0.4, 1.2, 1.2 gives index 1.
        if (margin > widest) {
            widest = margin;
            best = int(i);
        }
    }
    return best;
}

// Draws the pair from its shown entries, not from the new data, and afterwards starts the changes
// that lead to the new data. A null pair or a pair with a missing entry leaves the display as it
// was.
void ChallengeDuelItem::Assign(Data conf) {
    ui::MPBehaviour<DuelPair>::Assign(conf);
    if (!conf) return;
    const std::shared_ptr<ChallengeDuelData> left = conf->Assignment1();
    const std::shared_ptr<ChallengeDuelData> right = conf->Assignment2();
    if (!left || !right) return;
    const std::shared_ptr<ChallengeData> record = InFocus();
    // The kind can be null, for no focused record or a name without a config; results are then
    // formatted as times.
    const std::shared_ptr<ChallengeConfig> kind = record ? ChallengeConfig::Get(record->Name) : nullptr;
    const bool style = kind && kind->StyleScore;

    const engine::Ref<ChallengePageUI> page = ui::Singleton<ChallengePageUI>::Instance();
    // While the page shows its line about waiting for opponents, the right half of the slot stays
    // hidden.
    const bool waiting = page && page->WaitingForOpponents && page->WaitingForOpponents->GetObject().ActiveSelf();
    ui::Show(RightBGElements, !waiting);
    ui::Show(RightElements, !waiting);
    // Loading marks start hidden on each refresh; BindPlayer turns one on again if its plate is
    // still being made.
    for (const engine::Ref<engine::Object>& mark : PlateLoadingObject)
        ui::Show(mark, false);

    int mvpIndex = -1, ownIndex = -1;
    if (record) {
        const std::vector<std::shared_ptr<DuelPair>>& pairs = record->PairedDuels();
        mvpIndex = MVPIndex(pairs);
        // The pair is found by pointer, so conf has to be the same object that PairedDuels()
        // returns; otherwise ownIndex stays -1 and the slot is not marked as MVP.
        for (size_t i = 0; i < pairs.size(); ++i)
            if (pairs[i] == conf) ownIndex = int(i);
    }
    // The test for mvpIndex >= 0 matters because both indices are -1 when no pair is complete and
    // conf was not found, and they would then count as equal.
    const SlotTexts texts = TextsOf(*left, *right, style, mvpIndex >= 0 && mvpIndex == ownIndex);
    ui::SetText(Player1Time, texts.time[0]);
    ui::SetText(Player2Time, texts.time[1]);
    ui::SetText(Player1Status, texts.status[0]);
    ui::SetText(Player2Status, texts.status[1]);
    ui::Show(MVPIcon1, texts.mvp && texts.winner == 0);
    ui::Show(MVPIcon2, texts.mvp && texts.winner == 1);
    if (Player1Status) Player1Status->SetColor(texts.mvp && texts.winner == 0 ? MVPColor : NormalColor);
    if (Player2Status) Player2Status->SetColor(texts.mvp && texts.winner == 1 ? MVPColor : NormalColor);
    const std::string own = record ? record->OwnRecordId : std::string();
    // An entry nobody has taken has an empty ID, so an empty own id must not be compared, or such
    // entries would be marked as the player's.
    ui::Show(Player1Indicator, !own.empty() && left->ID == own);
    ui::Show(Player2Indicator, !own.empty() && right->ID == own);
    // The empty slot is visible as long as no active plate covers it; a plate hidden for its
    // change animation counts as absent.
    ui::Show(Player1Slot, !(namePlates[0] && namePlates[0]->GetObject().ActiveSelf()));
    ui::Show(Player2Slot, !(namePlates[1] && namePlates[1]->GetObject().ActiveSelf()));

    // The slot's car: the left entry's once it has data, else the right one's.
    if (CarIcon) CarIcon->Sprite = {};
    // The car starts out as an empty slot and is filled in below only when an entry has data and a
    // car and the card table is loaded.
    ui::Show(CarIcon, false);
    ui::Show(CarFrame, false);
    ui::Show(CarDecoration, false);
    ui::Show(CarSlot, true);
    const ChallengeDuelData* carEntry = left->HasData ? left.get() : right->HasData ? right.get() : nullptr;
    if (carEntry && carEntry->HasCar && Game::metaGame && Game::metaGame->_Cards) {
        const std::string car = boost::describe::enum_to_string(carEntry->Car, "");
        // Frame and decoration follow the card's rarity, and the sprites are looked up by the
        // enum's name, so the names in the sprite sets have to match the enums.
        const auto rarity = Game::metaGame->_Cards->GetCardSafe(carEntry->Car).Rarity;
        const std::string rarityName = boost::describe::enum_to_string(rarity, "");
        ui::SetSpriteFrom(CarIcon, Game::cardArt, car);
        ui::SetSpriteFrom(CarFrame, Game::rarityBGs, rarityName);
        ui::SetSpriteFrom(CarDecoration, Game::rarityDecorations, rarityName);
        ui::Show(CarIcon, true);
        ui::Show(CarFrame, true);
        ui::Show(CarDecoration, true);
        ui::Show(CarSlot, false);
    }

    // Differences with the newest server state play in one by one.
    if ((left->HasNewCar() && !right->HasCar) || (right->HasNewCar() && !left->HasCar)) {
        // A car that arrives while the other side has none is animated, and CarChanged copies it;
        // without an animator it is copied at once. Plates and results are still handled below.
        if (animator)
            animator->SetTrigger("CarChange");
        else
            CarChanged();
    } else if (left->HasNewCar() || right->HasNewCar()) {
        // Otherwise the car is replaced without animation. CarChanged alters the entries and
        // notifies, so the work ends here and plates and results are left to a later Assign.
        CarChanged();
        return;
    }
    const std::array<std::shared_ptr<ChallengeDuelData>, 2> sides{left, right};
    const std::array<engine::Ref<engine::RectTransform>, 2> parents{Player1NamePlate, Player2NamePlate};
    // Sides with neither a new plate nor data are skipped, so no plate is spawned for an empty
    // entry.
    for (int side = 0; side < 2; ++side)
        if (sides[side]->HasNewPlate() || sides[side]->HasData)
            StartRoutine(BindPlayer(parents[side], sides[side], side));
    for (int side = 0; side < 2; ++side) {
        const std::shared_ptr<ChallengeDuelData> fresh = sides[side]->NewData();
        // An entry without an ID has no shown result to change from, so it gets no result trigger.
        const bool changed = !sides[side]->ID.empty() && fresh && fresh->Result != sides[side]->Result;
        if (!animator) {
            if (changed) ResultChanged(side);
            continue;
        }
        // Resetting the trigger when nothing differs drops one that was set earlier and not yet
        // consumed.
        if (changed)
            animator->SetTrigger(ResultTriggers[side]);
        else
            animator->ResetTrigger(ResultTriggers[side]);
    }
}

void ChallengeDuelItem::OnDeactivate() {
    // Clearing the flags cancels running bindings: the spawn's cancel check and the test after
    // each awaited frame both read them. A flag left true would also make the next BindPlayer wait
    // for a predecessor.
    bindingPlayer = {false, false};
    ui::MPBehaviour<DuelPair>::OnDeactivate();
}

// Copies the car on both sides, since one call serves whichever side changed. Entries whose car
// already matches are left alone, so a repeated call does nothing.
void ChallengeDuelItem::CarChanged() {
    const std::shared_ptr<DuelPair> pair = AssignedTo();
    if (!pair) return;
    bool changed = false;
    for (const std::shared_ptr<ChallengeDuelData>& entry : {pair->Assignment1(), pair->Assignment2()}) {
        if (!entry) continue;
        const std::shared_ptr<ChallengeDuelData> fresh = entry->NewData();
        if (!fresh || (fresh->Car == entry->Car && fresh->HasCar == entry->HasCar)) continue;
        entry->TransferOtherNew();
        entry->Car = fresh->Car;
        entry->HasCar = fresh->HasCar;
        changed = true;
    }
    // Notifying only after a copy keeps a call that found nothing new from causing another
    // refresh.
    if (changed) NotifyProfile();
}

// Copies one side's new result into the shown entry and refreshes; it does nothing once the pair
// or its new data is gone, which can happen between the trigger and its event.
void ChallengeDuelItem::ResultChanged(int side) {
    const std::shared_ptr<DuelPair> pair = AssignedTo();
    if (!pair) return;
    const std::shared_ptr<ChallengeDuelData> entry = side == 0 ? pair->Assignment1() : pair->Assignment2();
    const std::shared_ptr<ChallengeDuelData> fresh = entry ? entry->NewData() : nullptr;
    if (!fresh) return;
    entry->TransferOtherNew();
    entry->Result = fresh->Result;
    NotifyProfile();
}

void ChallengeDuelItem::ResultLeftChanged() {
    ResultChanged(0);
}

void ChallengeDuelItem::ResultRightChanged() {
    ResultChanged(1);
}

// Reveals the plate that BindPlayer prepared and hid. The plate may have been destroyed since the
// trigger was set, hence the check.
void ChallengeDuelItem::PlateChanged(int side) {
    if (side < 0 || side > 1 || !namePlates[side]) return;
    if (size_t(side) < PlateLoadingObject.size()) ui::Show(PlateLoadingObject[size_t(side)], false);
    namePlates[side]->GetObject().SetActive(true);
    ui::Show(side == 0 ? Player1Slot : Player2Slot, false);
}

// Gives one side a plate with the right design and name, waiting over frames while the plate is
// spawned. bindingPlayer[side] is both the busy mark and the cancel signal: a newer call clears it
// to stop the older one.
engine::Routine ChallengeDuelItem::BindPlayer(engine::Ref<engine::RectTransform> parent,
                                              std::shared_ptr<ChallengeDuelData> entry, int side) {
    engine::Ref<ChallengeDuelItem> self(this);
    // An older binding is still running. Two frames give it time to wake up, see the cleared flag
    // and end before this call sets the flag again.
    if (bindingPlayer[side]) {
        bindingPlayer[side] = false;
        co_await engine::NextFrame();
        co_await engine::NextFrame();
        if (!self) co_return;
    }
    // Read after the wait, so that it is the newest data rather than that of the moment the
    // routine was started.
    const std::shared_ptr<ChallengeDuelData> fresh = entry->NewData();
    const bool renewed = fresh && (fresh->Name != entry->Name || fresh->Plate != entry->Plate);
    bindingPlayer[side] = true;
    const engine::Ref<engine::Object> loading =
        size_t(side) < PlateLoadingObject.size() ? PlateLoadingObject[size_t(side)] : engine::Ref<engine::Object>();
    const engine::Ref<engine::Object> slot = side == 0 ? Player1Slot : Player2Slot;

    // The design is judged by the shown entry, so a design copied over at the end of one run is
    // spawned by the next run.
    if (NamePlate* plate = namePlates[side].Get();
        plate && !ui::MPBehaviour<>::IsSameOrFallback<NamePlate>(entry->Plate, plate->Variant.InstanceName)) {
        if (!renewed) {
            ui::Show(loading, true);
            ui::Show(slot, false);
        }
        engine::World::Current().Destroy(plate->GetObject());
        namePlates[side] = {};
    }
    // A name that no longer belongs to the shown entry is blanked while the plate stays in use.
    if (NamePlate* plate = namePlates[side].Get(); plate && plate->ShownName() != entry->Name) plate->Assign("");

    if (!namePlates[side]) {
        if (!fresh) {
            bindingPlayer[side] = false;
            co_return;
        }
        // An entry without a plate of its own shows the first default design.
        std::string design = fresh->Plate;
        if (design.empty() && !Game::settings().DefaultPlates.empty()) design = Game::settings().DefaultPlates.front();
        // The spawn gives up once the item is gone or its flag was cleared.
        engine::Routine spawn = ui::MPBehaviour<>::SpawnResource<NamePlate>(
            design, [self, side] { return !self || !self->bindingPlayer[side]; });
        // Stepped by hand instead of awaited, so that the loading mark can appear and cancelling
        // is noticed between steps.
        while (spawn.Step()) {
            const std::optional<engine::Ref<NamePlate>> made = spawn.Value<engine::Ref<NamePlate>>();
            if (made && made->Get()) {
                // The plate may be finished after the item or its parent was destroyed; nothing
                // would hold it then, so it is destroyed here.
                if (!self || !parent) {
                    engine::World::Current().Destroy((*made)->GetObject());
                    co_return;
                }
                namePlates[side] = *made;
                (*made)->GetObject().SetParent(&parent->GetObject(), false);
                break;
            }
            if (!renewed) {
                ui::Show(loading, true);
                ui::Show(slot, false);
            }
            co_await engine::NextFrame();
            // The flag is not touched on this way out, because a newer call may be about to use
            // it.
            if (!self || !bindingPlayer[side]) co_return;
        }
    }
    if (!self) co_return;
    if (bindingPlayer[side] && namePlates[side] && fresh) {
        namePlates[side]->Assign(fresh->Name);
        if (renewed) {
            // The renewed plate stays hidden until PlateChanged shows it, from the animation or
            // directly when there is no animator.
            namePlates[side]->GetObject().SetActive(false);
            if (animator) {
                animator->SetTrigger(PlateTriggers[side]);
                if (fresh->Result != entry->Result) animator->SetTrigger(ResultTriggers[side]);
            } else {
                PlateChanged(side);
            }
        } else {
            ui::Show(loading, false);
            ui::Show(slot, false);
        }
        // Copied last, because the result comparison above still needs the shown entry's old
        // state.
        if (renewed) {
            entry->TransferOtherNew();
            entry->Name = fresh->Name;
            entry->Plate = fresh->Plate;
        }
    }
    bindingPlayer[side] = false;
}
