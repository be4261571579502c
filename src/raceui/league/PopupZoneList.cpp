/*
 * Builds the popup that lists the leagues and brings the player's own league into view. Assigning
 * the popup creates a row per league and hooks the show event; each show then starts a coroutine
 * that lays the rows out, measures them and scrolls. A row derives its contents (track, cars,
 * season band, milestones, separators) from the balance tables and settings by league alone. When
 * AnimFromPrev is set, the same coroutine plays the promotion, binding the player's row first as
 * locked and then as unlocked. Finishing that animation, or closing the list during it, records
 * the league as seen in the profile.
 */
#include "raceui/league/PopupZoneList.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/LayoutPass.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/DeckUI.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupChestDetail.h"
#include "meta/MainUI.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "model/MilestoneConfig.h"
#include "model/SeasonData.h"
#include "model/SeasonLeagueConfig.h"
#include "profile/GamePlayer.h"
#include "raceui/league/LeagueWidgetUI.h"
#include "shop/MilestoneItem.h"
#include "shop/PopupSpecialDeal.h"
#include "ui/ColorSet.h"
#include "ui/FlickerEffect.h"
#include "ui/LHelp.h"
#include "ui/MPPoolPlaceholder.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"

#include <algorithm>
#include <boost/describe/enum_to_string.hpp>
#include <cmath>
#include <fmt/format.h>
#include <numbers>

COMPONENT(ZoneCardItem, BASE(ui::MPBehaviour<>), FIELDS(Icon, Frame, Decoration), HANDLERS(OnSelect));
// BannerGlow may be absent, so each use tests it first. The texts, BG and PoolingPlaceholder are
// dereferenced directly and must be set on the row.
COMPONENT(ZoneItem, BASE(ui::MPBehaviour<>),
          FIELDS(NameText, NumberText, OPTIONAL(Banner), OPTIONAL(BannerGlow), LeagueIcon, UnlockedCarsGroup,
                 UnlockedTrackGroup, SeasonGroup, SeparatorBasic, SeparatorSafe, SeparatorNoUnlocks, SeparatorSeason,
                 SeperatorSeasonText, LockedObjects, TrackIcon, TrophyText, SeasonIcon, SeasonGlow, SeasonDesc, BG,
                 SpecialSpacer, NormalBottomOffset, SeparatorBottomOffset, PoolingPlaceholder),
          HANDLERS(OnSeasonInfo));
COMPONENT(PopupZoneList, BASE(ui::MPBehaviour<>),
          FIELDS(popup, scroll, GlowAnimTime, ScrollAnimTime, CarAnimTime, OPTIONAL(ScrollOffset)), HANDLERS(OnClose));

namespace {

using schema::MetaGame;

/// Rows are listed behind the list's one leading child, cars behind their group's title, milestone places behind
/// the row's six fixed children (glow, background, banner, track, season chest and spacer).
constexpr int RowSiblingOffset = 1;
constexpr int CarSiblingOffset = 1;
constexpr int MilestoneSiblingOffset = 6;
/// The banner glow is the league's colour halfway to white.
constexpr float GlowWhiteness = 0.5f;

using CarOfRow = ui::MultiAssignment<MetaGame::Cards::Card, ZoneItem>;

// The name doubles as the key for translations, art sets and colours, so renaming an enumerator
// also changes those lookups. A value without a described name falls back to "League1".
std::string LeagueName(MetaGame::League league) {
    return boost::describe::enum_to_string(league, "League1");
}

// Without a profile the player counts as being in the first league, so only the first row is bound
// as unlocked.
MetaGame::League CurrentLeague() {
    return Game::gamePlayer ? Game::gamePlayer->League() : MetaGame::League1;
}

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetAlpha(engine::Image& image, float alpha) {
    glm::vec4 colour = image.Color;
    colour.a = alpha;
    image.SetColor(colour);
}

// Slow at both ends: t = 0.25 gives about 0.15, 0.5 gives 0.5 and 1 gives 1.
float EaseInOutSine(float t) {
    return 0.5f * (1.0f - std::cos(std::numbers::pi_v<float> * t));
}
// Stays dark for long and rises late: t = 0.5 gives about 0.03 and t = 1 gives 1. The formula
// alone would give about 0.001 at t = 0, hence the separate case.
float EaseInExpo(float t) {
    return t <= 0 ? 0 : std::pow(2.0f, 10.0f * (t - 1.0f));
}

/// The trophies at which a season band below the next league resets the ladder, or -1.
int64_t SeasonReset(const MetaGame::Progress& progress, MetaGame::League league) {
    // Both bounds are exclusive and the first match in settings order wins. With requirements of
    // 1000 and 1500, a reset to 1200 is returned, while one to exactly 1000 is not.
    const int64_t low = progress.GetTrophyReq(league);
    const int64_t high = progress.GetTrophyReq(MetaGame::League(int(league) + 1));
    for (const auto& season : Game::settings().seasonLeagues)
        if (season && season->ResetTrophiesTo > low && season->ResetTrophiesTo < high) return season->ResetTrophiesTo;
    return -1;
}

/// The cars first found in the league, the rarest first.
std::vector<std::shared_ptr<CarOfRow>> CarsOf(MetaGame::League league, ZoneItem& row) {
    // Each car is paired with a reference to its row. Null table entries are skipped here, which
    // lets the sort below dereference the cars freely.
    std::vector<std::shared_ptr<CarOfRow>> cars;
    if (!Game::metaGame->_Cards) return cars;
    for (const auto& car : Game::metaGame->_Cards->_Card)
        if (car && car->UnlocksAt == league)
            cars.push_back(std::make_shared<CarOfRow>(car, engine::Ref<ZoneItem>(&row)));
    // Relies on rarer tiers having the higher enum value. The stable sort keeps cars of equal
    // rarity in table order.
    std::stable_sort(cars.begin(), cars.end(),
                     [](const auto& a, const auto& b) { return a->Assignment1()->Rarity > b->Assignment1()->Rarity; });
    return cars;
}

// The pointer is borrowed from the main screen, so use it at once and don't store it. It is null
// while there is no main screen or it has no colours.
const ColorSet* LeagueColours() {
    MainUI* main = ui::Singleton<MainUI>::Instance().Get();
    return main && main->LeagueColors ? main->LeagueColors.Get() : nullptr;
}

/// The milestones whose requirement falls inside the league; the last league holds every one above its start.
std::vector<std::shared_ptr<MilestoneStep>> MilestonesOf(const MetaGame::Progress& progress, MetaGame::League league) {
    std::vector<std::shared_ptr<MilestoneStep>> steps;
    const GameSettings& settings = Game::settings();
    if (!settings.Milestones) return steps;
    // The range is half open, so a milestone on a border belongs to the higher league: with
    // leagues starting at 1000 and 1500, a step at 1500 is listed in the second row.
    const int64_t low = progress.GetTrophyReq(league);
    const bool last = league == MetaGame::League19;
    // The 0 for the last league is a filler: the `last` test below short-circuits before it is
    // compared.
    const int64_t high = last ? 0 : progress.GetTrophyReq(MetaGame::League(int(league) + 1));
    for (const auto& step : settings.Milestones->Steps)
        if (step && step->Requirement >= low && (last || step->Requirement < high)) steps.push_back(step);
    return steps;
}

// A car's type is its index in the card table, so the row at index 4 has the type of value 4. The
// search compares addresses: pass the table's own object, as a copy yields COMINGSOON. The caller
// must have checked that the table exists.
MetaGame::ECard TypeOf(const MetaGame::Cards::Card& car) {
    const auto& cars = Game::metaGame->_Cards->_Card;
    const auto found = std::find_if(cars.begin(), cars.end(), [&](const auto& row) { return row.get() == &car; });
    return found == cars.end() ? MetaGame::COMINGSOON : MetaGame::ECard(found - cars.begin());
}

void ShowCard(const std::shared_ptr<Card>& card) {
    PopupCardDetails* popup = ui::Singleton<PopupCardDetails>::Instance().Get();
    if (!popup) return;
    // Hiding comes before showing, or the card popup would be swept away with the others. The
    // popup is looked up earlier still, so that nothing closes when there is none to open.
    PopupSystem::HideAllPopupsEverywhere();
    popup->Assign(card);
    popup->popup.Show();
}

} // namespace

void ZoneCardItem::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    if (!conf || !conf->Assignment1() || !Game::metaGame || !Game::metaGame->_Cards) return;
    const std::shared_ptr<MetaGame::Cards::Card> car = conf->Assignment1();
    const MetaGame::ECard type = TypeOf(*car);
    // Here COMINGSOON means the car was not found in the table; the tile then keeps the pictures
    // it had.
    if (type == MetaGame::COMINGSOON) return;
    const std::string rarity = boost::describe::enum_to_string(car->Rarity, "Tier1");
    LeagueWidgetUI::ShowArt(Icon.Get(), Game::cardArt, boost::describe::enum_to_string(type, "COMINGSOON"));
    LeagueWidgetUI::ShowArt(Decoration.Get(), Game::rarityDecorations, rarity);
    LeagueWidgetUI::ShowArt(Frame.Get(), Game::rarityBGs, rarity);
}

// Tries three answers in order: the player's own card of this type, the deck screen's fallback
// card for it, and last a toast naming the league where the car is found.
void ZoneCardItem::OnSelect() {
    const Data pair = AssignedTo();
    if (!pair || !pair->Assignment1() || !Game::metaGame || !Game::metaGame->_Cards) return;
    const MetaGame::Cards::Card& car = *pair->Assignment1();
    const MetaGame::ECard type = TypeOf(car);
    if (const GamePlayer* player = Game::gamePlayer.get()) {
        // Owned cards are searched before those in the collection, and the first of the type wins.
        for (const auto* cards : {&player->OwnedCards, &player->InCollectionCards})
            for (const std::shared_ptr<Card>& card : *cards)
                if (card && card->type == type) {
                    ShowCard(card);
                    return;
                }
    }
    if (DeckUI* deck = ui::Singleton<DeckUI>::Instance().Get()) {
        const auto fallback = deck->weakCollectingFallbacks.find(type);
        if (fallback != deck->weakCollectingFallbacks.end() && fallback->second) {
            ShowCard(fallback->second);
            return;
        }
    }
    // Enum values are shown one higher, so a stored 4 reads as 5. The pattern is a translation
    // known only at run time, so a malformed placeholder in it throws here instead of failing the
    // build.
    const std::string league =
        fmt::format(fmt::runtime(neighbours::Text("LEAGUENUMBER_0NUMBER")), std::to_string(int(car.UnlocksAt) + 1));
    ToastSystem::Show(fmt::format(fmt::runtime(neighbours::Text("YOUDIDNTFINDTHISCARDYET")), league));
}

// Can run repeatedly on the same row, as the promotion does, so groups are switched off as
// explicitly as they are switched on.
void ZoneItem::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Progress) return;
    const MetaGame::League league = conf->League;
    const MetaGame::Progress& progress = *Game::metaGame->_Progress;

    const ZoneUnlock* unlock = Game::settings().GetUnlockedZone(league);
    for (const auto& group : UnlockedTrackGroup)
        Show(group, unlock != nullptr);
    if (unlock && Game::zoneArt)
        LeagueWidgetUI::ShowArt(TrackIcon.Get(), Game::zoneArt, boost::describe::enum_to_string(unlock->Zone, "Zone1"));

    NameText->SetText(neighbours::Text("League_" + LeagueName(league)));
    NumberText->SetText(std::to_string(int(league) + 1));
    if (Game::leagueArt)
        for (const auto& icon : LeagueIcon)
            LeagueWidgetUI::ShowArt(icon.Get(), Game::leagueArt, LeagueName(league));

    // Marks the border where losses begin to cost trophies: a loss value of 0 here and -5 in the
    // next league shows the separator, while 0 and 0, or -5 and -5, do not.
    const bool safe =
        progress.GetTrophyLoss(league) >= 0 && progress.GetTrophyLoss(MetaGame::League(int(league) + 1)) < 0;
    Show(SeparatorSafe, safe);
    const int64_t reset = SeasonReset(progress, league);
    Show(SeparatorSeason, reset > 0);
    SeperatorSeasonText->SetText(
        fmt::format(fmt::runtime(neighbours::Text("SEASONLEAGUELIMITER")), LHelp::FormatCurrency(reset)));
    // The safe and season separators can appear together; the basic one appears when neither does.
    Show(SeparatorBasic, reset <= 0 && !safe);

    SetLocked(!conf->ShownAsUnlocked);
    // A row bound as locked loses its glow here even if it is the player's league. The promotion
    // depends on switching it on again after its locked binding.
    if (BannerGlow) BannerGlow->GetObject().SetActive(conf->ShownAsUnlocked && league == CurrentLeague());
    if (ui::Singleton<MainUI>::Instance()) {
        if (Game::leagueGradients)
            for (const auto& banner : Banner)
                LeagueWidgetUI::ShowArt(banner.Get(), Game::leagueGradients, LeagueName(league));
        if (BannerGlow && LeagueColours()) {
            // Halfway to white turns a channel of 0.2 into 0.6.
            const engine::Color glow =
                engine::Lerp(LeagueColours()->Get(LeagueName(league)), engine::Color::White(), GlowWhiteness);
            // The glow phases of a promotion own the alpha.
            BannerGlow->SetColor({glow.R, glow.G, glow.B, BannerGlow->Color.a});
        }
    }

    TrophyText->SetText(LHelp::FormatCurrency(progress.GetTrophyReq(league)) + "+");

    const std::vector<std::shared_ptr<CarOfRow>> cars = CarsOf(league, *this);
    for (const auto& group : UnlockedCarsGroup)
        Show(group, !cars.empty());
    // The promotion later hides these card views and reveals them one at a time.
    AssignSubArray<CarOfRow, ZoneCardItem>(cars, cardItems, CarSiblingOffset);

    const bool hasSeason = BindSeason(league);
    // Milestones do not count as unlocks here: a row with milestones but no track, season or cars
    // still shows this separator.
    Show(SeparatorNoUnlocks, !unlock && !hasSeason && cars.empty());
    // The vector packs two vertical values: x is the background's y position and y its height
    // delta.
    const glm::vec2 offset = safe || reset > 0 ? SeparatorBottomOffset : NormalBottomOffset;
    BG->AnchoredPosition.y = offset.x;
    BG->SizeDelta.y = offset.y;
    BindMilestones(league, unlock != nullptr, !cars.empty());
}

// Returns whether the league has a season, which the caller needs for the "no unlocks" separator.
// Unlike the banner glow, the description takes the league colour's own alpha too.
bool ZoneItem::BindSeason(MetaGame::League league) {
    const SeasonLeagueConfig* season = SeasonData::GetLeagueConfig(league);
    Show(SeasonGroup, season != nullptr);
    if (!season) return false;
    const std::string name = LeagueName(league);
    LeagueWidgetUI::ShowArt(SeasonIcon.Get(), Game::seasonArt, name);
    LeagueWidgetUI::ShowArt(SeasonGlow.Get(), Game::seasonGlow, name);
    if (const ColorSet* colours = LeagueColours()) {
        const engine::Color tint = colours->Get(name);
        SeasonDesc->SetColor({tint.R, tint.G, tint.B, tint.A});
    }
    return true;
}

void ZoneItem::BindMilestones(MetaGame::League league, bool hasTrack, bool hasCars) {
    // Rows inside one list share its pool of milestone views. The pointer is kept after the first
    // lookup; a row that gets none from a list makes its own.
    if (!milestoneItems)
        if (PopupZoneList* list = GetObject().GetComponentInParent<PopupZoneList>())
            milestoneItems = list->milestoneItems;
    if (!milestoneItems) milestoneItems = std::make_shared<MilestonePool>();
    const std::vector<std::shared_ptr<MilestoneStep>> steps = MilestonesOf(*Game::metaGame->_Progress, league);
    const bool spaced = !steps.empty() && !hasTrack && !hasCars;
    Show(SpecialSpacer, spaced);
    // This writes to the step object held by the settings, not to a copy, so the flag stays set
    // for later bindings. It must precede the assignment below for the view to see it.
    if (spaced) steps.front()->HideLine = true;
    AssignSubPool<MilestoneStep, MilestoneItem>(steps, *milestoneItems, milestonePlaceholders, *PoolingPlaceholder,
                                                BG->GetObject(), &ZoneItem::MilestoneAssignAction, MilestonePoolSize,
                                                MilestoneSiblingOffset);
}

void ZoneItem::MilestoneAssignAction(MilestoneItem& view, std::shared_ptr<MilestoneStep> value) {
    view.Assign(std::move(value));
}

void ZoneItem::OnSeasonInfo() {
    const std::shared_ptr<ZoneWrapperData> row = AssignedTo();
    PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get();
    const SeasonLeagueConfig* season = row ? SeasonData::GetLeagueConfig(row->League) : nullptr;
    if (!popup || !season) return;
    // A temporary chest that exists just to describe the reward; it is never added to the profile.
    // Its type and league come from the tapped row, not from the player's league.
    auto chest = std::make_shared<Chest>();
    chest->owned = false;
    const GamePlayer* player = Game::gamePlayer.get();
    // True when the player has an active season whose time has run out; false without a profile or
    // an active season.
    chest->opened = player && player->ActiveSeason && LHelp::GetTimeLeft(player->ActiveSeason->EndTime) <= 0;
    chest->type = season->Reward;
    chest->league = row->League;
    popup->Assign(chest);
    popup->popup.Show();
}

void ZoneItem::SetLocked(bool locked) {
    for (const auto& object : LockedObjects)
        Show(object, locked);
}

void PopupZoneList::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    // The delegate may outlive this component, so it captures a reference it can test instead of
    // `this`.
    engine::Ref<PopupZoneList> self(this);
    popup.ShowDelegate = [self] {
        if (self) self->OnShow();
    };
    std::vector<std::shared_ptr<ZoneWrapperData>> rows;
    const MetaGame::League current = CurrentLeague();
    // Ascending order matters: the promotion takes the row before the player's as the previous
    // league. A player in the third league gets the first three rows unlocked.
    for (int league = MetaGame::League1; league < MetaGame::LeagueMAX; ++league)
        rows.push_back(std::make_shared<ZoneWrapperData>(MetaGame::League(league), current >= league));
    AssignSubArray<ZoneWrapperData, ZoneItem>(rows, zoneItems, RowSiblingOffset);
}

void PopupZoneList::OnShow() {
    // Covers every way of hiding the popup, including in mid-animation, when the coroutine never
    // reaches its own cleanup. It leaves NeedToSeeLeagueAnimation untouched; OnClose handles that.
    popup.HideDelegate = [self = engine::Ref<PopupZoneList>(this)] {
        if (!self) return;
        self->StopAllRoutines();
        if (self->scroll) self->scroll->SetEnabled(true);
        self->AnimFromPrev = false;
    };
    StartRoutine(ScrollToZone(engine::Ref<PopupZoneList>(this), CurrentLeague()));
}

ZoneItem* PopupZoneList::GetZoneItem(MetaGame::League league) const {
    for (const engine::Ref<ZoneItem>& row : zoneItems)
        if (row && row->AssignedTo() && row->AssignedTo()->League == league) return row.Get();
    return nullptr;
}

// Turns a row's place into a scroll position, 1 being the top. With the row at y = -600, an offset
// of 100 and a parent 2000 high, the result is -500 / 2000 + 1 = 0.75. Without a parent of
// positive height it answers 1, which also avoids dividing by zero.
float PopupZoneList::ScrollPosition(const ZoneItem& row) const {
    const auto* rect = row.GetComponent<engine::RectTransform>();
    const auto* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent || parent->Size().y <= 0) return 1;
    return (rect->AnchoredPosition.y + ScrollOffset) / parent->Size().y + 1;
}

void PopupZoneList::ApplyScroll(float position) {
    // An offset can push the first or last rows outside the range, say to 1.04, which is held at
    // 1.
    if (scroll) scroll->SetVerticalNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
}

// Static and given a reference because the popup or its rows may vanish while it is suspended.
// After each wait, whatever is used next has to be tested again.
engine::Routine PopupZoneList::ScrollToZone(engine::Ref<PopupZoneList> list, MetaGame::League league) {
    DynamicTargetFPS::SetFPSBoost();
    co_await engine::NextFrame{};
    if (!list) co_return;
    list->scroll->GetObject().SetActive(true);
    // Rows assigned in this frame have not been laid out yet, and their places are what the scroll is read from.
    engine::LayoutPass::Run(list->scroll->GetObject());
    ZoneItem* current = list->GetZoneItem(league);
    if (!current) co_return;
    const auto found = std::find(list->zoneItems.begin(), list->zoneItems.end(), engine::Ref<ZoneItem>(current));
    // The first league has no predecessor; using the row itself makes the test below skip the
    // promotion.
    ZoneItem* prev = found == list->zoneItems.begin() ? current : (found - 1)->Get();
    // Both places are measured once, before the promotion rebinds the row, and serve the glide as
    // well as the final scroll.
    const float currentPosition = list->ScrollPosition(*current);
    const float prevPosition = list->ScrollPosition(*prev);
    engine::Ref<ZoneItem> currentRef(current);
    engine::Ref<ZoneItem> prevRef(prev);

    if (list->AnimFromPrev && prev != current) {
        // Keeps the player's dragging from competing with the glide. Every exit must enable it
        // again: the end of the animation, the hide delegate and OnClose each do.
        list->scroll->SetEnabled(false);
        // Shown as locked first, so that the unlock can be seen happening. This also switches the
        // row's glow off, so the loop below must come after it.
        current->Assign(std::make_shared<ZoneWrapperData>(league, false));
        for (const engine::Ref<ZoneItem>& row : {prevRef, currentRef})
            if (row->BannerGlow) row->BannerGlow->GetObject().SetActive(true);
        if (prev->BannerGlow) SetAlpha(*prev->BannerGlow, 1);
        if (current->BannerGlow) SetAlpha(*current->BannerGlow, 0);
        list->ApplyScroll(prevPosition);
        DynamicTargetFPS::SetFPSBoost();
        co_await engine::Seconds(list->GlowAnimTime * 0.5f);
        if (!list || !currentRef || !prevRef) co_return;

        float start = engine::Time::GameTime();
        // One loop drives both the fade and the scroll, so it lasts as long as the longer one.
        // With 0.5 s of glow and 1.2 s of scroll, the glow is gone at 0.5 s while the list moves
        // on until 1.2 s.
        const float glide = std::max(list->GlowAnimTime, list->ScrollAnimTime);
        while (engine::Time::GameTime() - start < glide) {
            const float elapsed = engine::Time::GameTime() - start;
            if (prevRef->BannerGlow) SetAlpha(*prevRef->BannerGlow, std::max(0.0f, 1 - elapsed / list->GlowAnimTime));
            const float t = std::min(1.0f, elapsed / list->ScrollAnimTime);
            list->ApplyScroll(prevPosition + (currentPosition - prevPosition) * EaseInOutSine(t));
            DynamicTargetFPS::SetFPSBoost();
            co_await engine::NextFrame{};
            if (!list || !currentRef || !prevRef) co_return;
        }
        start = engine::Time::GameTime();
        // The last frame of the loop can fall short of the end, so the old glow is put out
        // explicitly.
        if (prevRef->BannerGlow) SetAlpha(*prevRef->BannerGlow, 0);
        while (engine::Time::GameTime() - start < list->GlowAnimTime) {
            if (currentRef->BannerGlow)
                SetAlpha(*currentRef->BannerGlow, EaseInExpo((engine::Time::GameTime() - start) / list->GlowAnimTime));
            DynamicTargetFPS::SetFPSBoost();
            co_await engine::NextFrame{};
            if (!list || !currentRef) co_return;
        }
        if (currentRef->TrackIcon) FlickerEffect::FlickerHierarchy(currentRef->TrackIcon->GetObject());
        // Binds the row as unlocked, keeping the glow's alpha. The card views are collected only
        // afterwards, since this binding may change them.
        currentRef->Assign(std::make_shared<ZoneWrapperData>(league, true));
        // A copy, because the row could be bound again during the waits below and alter its own
        // list in mid-loop.
        const std::vector<engine::Ref<ZoneCardItem>> cars = currentRef->cardItems;
        for (const engine::Ref<ZoneCardItem>& car : cars)
            if (car) car->GetObject().SetActive(false);
        for (const engine::Ref<ZoneCardItem>& car : cars) {
            DynamicTargetFPS::SetFPSBoost();
            co_await engine::Seconds(list->CarAnimTime);
            if (!list || !currentRef) co_return;
            if (!car) continue;
            car->GetObject().SetActive(true);
            car->ReAssign();
            FlickerEffect::FlickerHierarchy(car->GetObject());
        }
        // The fade-in loop stops just short of full brightness; this completes it.
        if (currentRef->BannerGlow) SetAlpha(*currentRef->BannerGlow, 1);
        list->scroll->SetEnabled(true);
        if (Game::gamePlayer) {
            // Written only once the whole animation has played. An interrupted one is recorded by
            // OnClose instead.
            Game::gamePlayer->NeedToSeeLeagueAnimation = CurrentLeague();
            ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
        }
    }
    list->AnimFromPrev = false;
    // Reached with or without a promotion: a plain show jumps straight here, and after a glide it
    // corrects the last frame's shortfall.
    list->ApplyScroll(currentPosition);
    // Drops leftover momentum, which could carry the list away from the position just set.
    list->scroll->StopMovement();
}

void PopupZoneList::OnClose() {
    StopAllRoutines();
    // AnimFromPrev is still set only if the promotion has not finished. This test must come before
    // the flag is cleared below and before the popups are hidden, since the hide delegate clears
    // it too.
    if (AnimFromPrev && Game::gamePlayer && Game::gamePlayer->NeedToSeeLeagueAnimation != CurrentLeague()) {
        // The promotion was cut short: it counts as seen, and a deal is offered once the list has gone.
        PopupSpecialDeal::Show(false);
        Game::gamePlayer->NeedToSeeLeagueAnimation = CurrentLeague();
        ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
    }
    // The coroutine stopped above may have left scrolling disabled.
    if (scroll) scroll->SetEnabled(true);
    AnimFromPrev = false;
    if (PopupSystem* root = popup.popupSystem.Get()) root->HideAllPopups();
}
