/*
 * Builds the garage page from the player's profile and fills its tiles. DeckUI::Assign turns the
 * profile's cards and the locked table rows into three ordered lists and hands each to
 * AssignSubArray; the Assign of the tile class then turns one record into sprites, texts and
 * visibility. The helpers read the shared Game::metaGame without checking it, so Assign has to
 * test the tables before it calls them. AssignWhenReady waits for the game and the profile before
 * it binds the page. Taps lead on to the details popup, the shop or a toast.
 */
#include "garage/DeckUI.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/CardLooks.h"
#include "garage/PopupCardDetails.h"
#include "garage/PopupFuse.h"
#include "model/MetaGame.h"
#include "shop/ShopUI.h"
#include "support/PopupSettings.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/effects/MaskedColorEffect.h"
#include "ui/effects/UIHighlightable.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

COMPONENT(CardTileItem, BASE(ui::MPBehaviour<>),
          FIELDS(Icon, OPTIONAL(Frame), OPTIONAL(CarTypeIcon), OPTIONAL(Decoration), NameText, CountText,
                 OPTIONAL(UpgradeText), OPTIONAL(LevelText), Count, OPTIONAL(CountFillImage), NormalCountColor,
                 UpgradeReadyColor, OPTIONAL(SliderFillHighlight), OPTIONAL(UpgradeIcon), OPTIONAL(New),
                 OPTIONAL(InRepair), OPTIONAL(Glow)),
          HANDLERS(OnSelect));
// Both kinds of card tile use the fields and the tap handler of CardTileItem and differ in Assign
// and in their bobbing curve.
COMPONENT(OwnedCardItem, BASE(CardTileItem));
COMPONENT(CollectingCardItem, BASE(CardTileItem));
COMPONENT(NonOwnedCardItem, BASE(ui::MPBehaviour<>),
          FIELDS(Icon, CarTypeIcon, Frame, Decoration, CarType, NameGroup, UnlocksAt, CommingSoon, Name),
          HANDLERS(OnSelect));
COMPONENT(DeckUI, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(scroll), OPTIONAL(OwnedCardsAnchor), OPTIONAL(CollectingGroup), OPTIONAL(NonOwnedGroup),
                 OPTIONAL(FuseSection)),
          HANDLERS(ScrollChanged, OnFuse, OnAccount));
RECORD(CardUIBinding, FIELDS(CarFrame, CarIcon, OPTIONAL(CarDecoration), CarCount));

std::vector<std::shared_ptr<schema::MetaGame::Cards::Card>> DeckUI::CommingSoonCards;

namespace {

/// Past the last league: a car of the lucky wheel.
constexpr int LastLeague = 18;

// The enumerator's own name serves as sprite key and, behind "Car_", as text key, so renaming an
// enumerator also changes which picture and text are looked up.
template <class Enum>
std::string NameOf(Enum value) {
    return boost::describe::enum_to_string(value, "");
}

// Dereferences the meta game and its card table unchecked: callers must have tested both.
const schema::MetaGame::Cards::Card& Row(schema::MetaGame::ECard car) {
    return Game::metaGame->_Cards->GetCardSafe(car);
}

std::string LeagueName(int league) {
    // Leagues count from 0 in the data and from 1 on screen: league 4 is shown as number 5.
    return fmt::format(fmt::runtime(ui::Localized("LEAGUENUMBER_0NUMBER")), league + 1);
}

// Takes the list by value, so the profile's own order stays as it is. Null entries go first,
// because the comparison dereferences both cards.
std::vector<std::shared_ptr<Card>> Sorted(std::vector<std::shared_ptr<Card>> cards) {
    std::erase(cards, nullptr);
    std::stable_sort(cards.begin(), cards.end(), [](const std::shared_ptr<Card>& a, const std::shared_ptr<Card>& b) {
        return DeckUI::SortHandler(*a, *b) < 0;
    });
    return cards;
}

} // namespace

void CardTileItem::OnCreate() {
    MPBehaviour::OnCreate();
    // Notes the arrow's resting place before any bobbing moves it; UpgradeIconAnim adds its offset
    // to this position each frame.
    if (UpgradeIcon)
        if (auto* rect = UpgradeIcon->GetComponent<engine::RectTransform>())
            origUpgradeIconPos = rect->AnchoredPosition;
}

void CardTileItem::ShowCommon(const Card& card) {
    const schema::MetaGame::Cards::Card& row = Row(card.type);
    ui::SetSpriteFrom(CarTypeIcon, Game::cardTypeArt, NameOf(row.Type));
    ui::SetSpriteFrom(Icon, Game::cardArt, cardlooks::ResourceName(card));
    ui::SetSpriteFrom(Frame, Game::rarityBGs, NameOf(row.Rarity));
    ui::SetSpriteFrom(Decoration, Game::rarityDecorations, NameOf(row.Rarity));
    ui::SetText(NameText, ui::Localized("Car_" + NameOf(card.type)));
}

// Shows progress towards the next step. At the top level the bar is full and a text replaces the
// numbers; otherwise the bar stops at its end while the text keeps the true count.
void CardTileItem::ShowCount(int64_t count, int64_t needed, bool ready, bool atTop) {
    if (engine::Slider* bar = Count.Get()) {
        bar->SetMinValue(0);
        // The range is at least 1, so a step that needs nothing still leaves the bar a valid
        // width. With count 7 and needed 5 the bar stands at 5 of 5 and the text reads "7/5".
        bar->SetMaxValue(atTop ? 1.0f : float(std::max<int64_t>(1, needed)));
        bar->SetValue(atTop ? 1.0f : float(std::min(count, std::max<int64_t>(1, needed))), false);
    }
    ui::SetText(CountText, atTop ? ui::Localized("MAXLEVEL") : fmt::format("{}/{}", count, needed));
    if (engine::Image* fill = CountFillImage.Get()) {
        fill->SetColor(ready ? UpgradeReadyColor : NormalCountColor);
        if (auto* shine = fill->GetComponent<UIHighlightable>()) shine->SetEnabled(ready);
    }
    // The count's colour splits where the fill ends, which the value just moved.
    if (engine::Text* text = CountText.Get())
        if (auto* split = text->GetComponent<MaskedColorEffect>()) split->Ping();
    ui::Show(SliderFillHighlight, ready);
    if (ready) StartBobbing();
}

std::optional<engine::Curve> OwnedCardItem::curve;
float OwnedCardItem::curveTime = 0;
std::optional<engine::Curve> CollectingCardItem::curve;
float CollectingCardItem::curveTime = 0;

// Fills the given pair on the first call only. Later calls return the address of that same stored
// curve, so a running UpgradeIconAnim can go on using its pointer.
CardTileItem::Bobbing CardTileItem::ReadOnce(std::optional<engine::Curve>& curve, float& curveTime) {
    // A copy: a resume after a long pause replaces the settings, and the curve with them.
    if (!curve) {
        curve = Game::settings().UpgradeIconJumping;
        curveTime = curve->Length();
    }
    return {&*curve, curveTime};
}

void CardTileItem::StartBobbing() {
    // Tiles are reassigned often, so a routine that is still active is left to run; one that has
    // ended is replaced below.
    if (UpgradeIconAnimating && UpgradeIconAnimating->IsActive()) return;
    const Bobbing bobbing = ClassBobbing();
    if (!bobbing.curve) return;
    UpgradeIconAnimating.emplace(UpgradeIconAnim(engine::Ref<CardTileItem>(this), bobbing), *this);
}

engine::Routine CardTileItem::UpgradeIconAnim(engine::Ref<CardTileItem> tile, Bobbing bobbing) {
    const engine::Curve& curve = *bobbing.curve;
    // Keeps the divisor of fmod above zero, since a curve of length 0 would make the phase NaN.
    const float length = std::max(bobbing.curveTime, 1e-3f);
    // Runs until the tile is gone or its arrow is hidden, so hiding the arrow is enough to end the
    // bobbing. The reference is tested again after each wait, because the tile can be destroyed
    // between frames.
    while (tile) {
        engine::Object* icon = tile->UpgradeIcon.Get();
        if (!icon || !icon->ActiveInHierarchy()) co_return;
        // Every tile bobs in step: the phase is the scene's clock.
        const float phase = std::fmod(engine::Time::TimeSinceSceneLoad(), length);
        // The offset is added to the resting position, not to the current one, so the arrow can't
        // drift. With a curve of 0.8 s, a clock of 2.0 s gives phase 0.4.
        if (auto* rect = icon->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(tile->origUpgradeIconPos + glm::vec2(0.0f, curve.Evaluate(phase)));
        co_await engine::NextFrame{};
    }
}

void CardTileItem::OnSelect() {
    const std::shared_ptr<Card> card = AssignedTo();
    if (!card) return;
    ui::Singleton<PopupCardDetails>::DoIfNotNull([&](PopupCardDetails& details) {
        // Other popups are hidden before this one is bound and shown; the opposite order would
        // hide it again.
        PopupSystem::HideAllPopupsEverywhere();
        details.Assign(card);
        details.popup.Show();
    });
}

// The base call stores the record first, so AssignedTo is right even when the checks below return
// early.
void OwnedCardItem::Assign(Data conf) {
    ui::MPBehaviour<Card>::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Cards) return;
    Card& card = *conf;
    const schema::MetaGame::Cards::Card& row = Row(card.type);
    const bool atTop = card.level >= row.Levels;
    // At the top level there is no next step, so the upgrade table isn't asked for one. Below it,
    // the current level picks the count: with 20 cards needed, 25 held make the tile upgradable.
    const int64_t needed = atTop ? 0 : Game::metaGame->GetUpgrading(row.Rarity).GetCount(card.level);
    IsUpgradable = !atTop && card.count >= needed;
    ShowCommon(card);
    ui::Show(UpgradeText, false);
    ui::Show(CountText, true);
    ShowCount(card.count, needed, IsUpgradable, atTop);
    ui::Show(UpgradeIcon, IsUpgradable);
    ui::SetText(LevelText, fmt::format(fmt::runtime(ui::Localized("OWNERCARDLEVEL")), card.level));
    ui::Show(New, !card.seen);
    // The repair mark shows when the durability check at the present time fails.
    ui::Show(InRepair, !card.CheckDurability(*Game::metaGame, GamePlayer::Now(false)));
}

void CollectingCardItem::Assign(Data conf) {
    ui::MPBehaviour<Card>::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Cards) return;
    const Card& card = *conf;
    const int64_t needed = Row(card.type).UnlockCount;
    IsUpgradable = card.count >= needed;
    ShowCommon(card);
    ShowCount(card.count, needed, IsUpgradable, false);
    // Unlike on an owned tile, the count gives way to the upgrade text once enough cards are
    // there.
    ui::Show(CountText, !IsUpgradable);
    ui::Show(UpgradeText, IsUpgradable);
    ui::Show(UpgradeIcon, IsUpgradable);
    // The glow follows the card's own test with the meta game, not the count compared above.
    ui::Show(Glow, card.IsPreparable(*Game::metaGame));
}

// A row doesn't hold its car, so the car is found as the row's index in the table. Rows are
// matched by pointer: a copy with equal values gives none, as does a row with negative Levels.
std::optional<schema::MetaGame::ECard> NonOwnedCardItem::CarOfRow() const {
    const std::shared_ptr<schema::MetaGame::Cards::Card> row = AssignedTo();
    if (!row || row->Levels < 0 || !Game::metaGame) return std::nullopt;
    const auto& rows = Game::metaGame->_Cards->_Card;
    for (size_t index = 0; index < rows.size(); ++index)
        if (rows[index] == row) return schema::MetaGame::ECard(index);
    return std::nullopt;
}

void NonOwnedCardItem::Assign(Data conf) {
    ui::MPBehaviour<schema::MetaGame::Cards::Card>::Assign(conf);
    if (!conf) return;
    const std::optional<schema::MetaGame::ECard> car = CarOfRow();
    ui::SetSpriteFrom(Frame, Game::rarityBGs, NameOf(conf->Rarity));
    // Without a car there is no name, class or league to show. This branch and the code after it
    // set the same five visibilities, so a tile that changes from one kind to the other keeps
    // nothing stale.
    if (!car) {
        ui::Show(UnlocksAt, false);
        ui::Show(CommingSoon, true);
        ui::SetSpriteFrom(Icon, Game::cardArt, "COMINGSOON");
        ui::Show(CarType, false);
        ui::Show(Decoration, false);
        ui::Show(NameGroup, false);
        return;
    }
    ui::Show(NameGroup, true);
    ui::SetText(Name, ui::Localized("Car_" + NameOf(*car)));
    ui::Show(CarType, true);
    ui::SetSpriteFrom(Icon, Game::cardArt, NameOf(*car));
    ui::SetSpriteFrom(CarTypeIcon, Game::cardTypeArt, NameOf(conf->Type));
    // Without a profile the player counts as being in league 0.
    const int league = Game::gamePlayer ? int(Game::gamePlayer->League()) : 0;
    // Tested before the league comparison, because a value above 18 is no league a player could
    // reach. Otherwise, a player in league 2 sees the league text for a car with UnlocksAt 5,
    // named as number 6.
    if (int(conf->UnlocksAt) > LastLeague) {
        ui::Show(UnlocksAt, true);
        ui::SetText(UnlocksAt, ui::Localized("LUCKYSPIN"));
    } else if (league < int(conf->UnlocksAt)) {
        ui::Show(UnlocksAt, true);
        ui::SetText(UnlocksAt, fmt::format(fmt::runtime(ui::Localized("CARDUNLOCKSAT_0LEAGUE")),
                                           LeagueName(int(conf->UnlocksAt))));
    } else {
        ui::Show(UnlocksAt, false);
    }
    ui::Show(CommingSoon, false);
    ui::Show(Decoration, true);
    ui::SetSpriteFrom(Decoration, Game::rarityDecorations, NameOf(conf->Rarity));
}

void NonOwnedCardItem::OnSelect() {
    const std::shared_ptr<schema::MetaGame::Cards::Card> row = AssignedTo();
    if (!row) return;
    // Asked before UnlocksAt is read, since a placeholder row has only its Levels set.
    if (!CarOfRow()) {
        ToastSystem::Show(ui::Localized("COMMINGSOON"));
        return;
    }
    if (int(row->UnlocksAt) > LastLeague) {
        // Its cards come only from the lucky wheel, whose banner leads the shop.
        ui::Singleton<ShopUI>::DoIfNotNull([](ShopUI& shop) { shop.OnLuckyWheel(); });
        return;
    }
    ToastSystem::Show(
        fmt::format(fmt::runtime(ui::Localized("YOUDIDNTFINDTHISCARDYET")), LeagueName(int(row->UnlocksAt))));
}

void CardUIBinding::Bind(schema::MetaGame::ECard car, int count) {
    if (!Game::metaGame || !Game::metaGame->_Cards) return;
    const auto& rows = Game::metaGame->_Cards->_Card;
    // A car outside the table or with an empty row leaves the pictures and the count as they were.
    if (size_t(car) >= rows.size() || !rows[size_t(car)]) return;
    const schema::MetaGame::Cards::Card& row = *rows[size_t(car)];
    for (const engine::Ref<engine::Image>& frame : CarFrame)
        ui::SetSpriteFrom(frame, Game::rarityBGs, NameOf(row.Rarity));
    for (const engine::Ref<engine::Image>& decoration : CarDecoration)
        ui::SetSpriteFrom(decoration, Game::rarityDecorations, NameOf(row.Rarity));
    ui::SetSpriteFrom(CarIcon, Game::cardArt, NameOf(car));
    // Only a positive count gets a plus sign: 5 gives "+5", 0 gives "0".
    ui::SetText(CarCount, count > 0 ? "+" + std::to_string(count) : std::to_string(count));
}

int DeckUI::SortHandler(const Card& a, const Card& b) {
    if (!Game::metaGame) return int(a.type) - int(b.type);
    const schema::MetaGame::Cards::Card& rowA = Row(a.type);
    const schema::MetaGame::Cards::Card& rowB = Row(b.type);
    // A negative result puts a first. The weights rank the keys: one step of rarity (1000000)
    // outweighs up to nine steps of class (100000 each), and one step of class outweighs up to 99
    // leagues (1000 each). The car's number decides last and must differ by less than 1000 to stay
    // below a league.
    return (int(rowB.UnlocksAt) - int(rowA.UnlocksAt)) * 1000 + (int(rowA.Type) - int(rowB.Type)) * 100000 +
           (int(rowB.Rarity) - int(rowA.Rarity)) * 1000000 + (int(a.type) - int(b.type));
}

// Needs a loaded, non-empty table, because the index below is limited to size minus one. Assign
// checks this before it calls.
std::vector<std::shared_ptr<schema::MetaGame::Cards::Card>> DeckUI::LockedRows(GamePlayer& player) {
    std::vector<std::shared_ptr<schema::MetaGame::Cards::Card>> locked;
    const auto& rows = Game::metaGame->_Cards->_Card;
    const int league = int(player.League());
    for (int car = 0; car < schema::MetaGame::CarCount; ++car) {
        if (GamePlayer::HasCard(schema::MetaGame::ECard(car))) continue;
        const size_t index = std::min(size_t(car), rows.size() - 1);
        const std::shared_ptr<schema::MetaGame::Cards::Card>& row = rows[index];
        if (row && league < int(row->UnlocksAt)) locked.push_back(row);
    }
    std::stable_sort(locked.begin(), locked.end(), [](const auto& x, const auto& y) {
        // Earlier leagues come first, and within a league the row with more levels. With equal
        // leagues, Levels 10 against -1 gives -11, so a row marked -1 goes behind the real cars of
        // its league.
        return (int(x->UnlocksAt) - int(y->UnlocksAt)) * 100 + int(y->Levels - x->Levels) < 0;
    });
    return locked;
}

std::vector<std::shared_ptr<Card>> DeckUI::CollectingList(GamePlayer& player) {
    std::vector<std::shared_ptr<Card>> collecting = player.InCollectionCards;
    const auto& rows = Game::metaGame->_Cards->_Card;
    const int league = int(player.League());
    for (int car = 0; car < schema::MetaGame::CarCount && size_t(car) < rows.size(); ++car) {
        const auto type = schema::MetaGame::ECard(car);
        // Together with LockedRows this splits the cars without a card by league: in league 4, a
        // car with UnlocksAt 4 is listed here and one with 5 is locked.
        if (GamePlayer::HasCard(type) || !rows[size_t(car)] || league < int(rows[size_t(car)]->UnlocksAt)) continue;
        std::shared_ptr<Card>& fallback = weakCollectingFallbacks[type];
        if (!fallback) {
            fallback = std::make_shared<Card>(type, *Game::metaGame);
            fallback->count = 0;
            fallback->level = 1;
        }
        collecting.push_back(fallback);
    }
    return Sorted(collecting);
}

void DeckUI::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf || !Game::metaGame || !Game::metaGame->_Cards || Game::metaGame->_Cards->_Card.empty()) return;
    const GameSettings& settings = Game::settings();
    AssignSubArray<Card, OwnedCardItem>(Sorted(conf->OwnedCards), ownedCards, 1);

    std::vector<std::shared_ptr<schema::MetaGame::Cards::Card>> locked = LockedRows(*conf);
    if (settings.CNVersion && settings.CNVersionReview) {
        // In this mode no placeholders are added, and a last row marked with Levels -1 is dropped
        // too.
        if (!locked.empty() && locked.back()->Levels == -1) locked.pop_back();
    } else {
        // The shared list only grows, and each rebuild takes its first CommingCarsCount entries.
        // Levels -1 is the mark by which CarOfRow tells a placeholder from a car.
        while (int(CommingSoonCards.size()) < settings.CommingCarsCount) {
            auto placeholder = std::make_shared<schema::MetaGame::Cards::Card>();
            placeholder->Levels = -1;
            CommingSoonCards.push_back(placeholder);
        }
        for (int index = 0; index < settings.CommingCarsCount; ++index)
            locked.push_back(CommingSoonCards[size_t(index)]);
    }
    std::vector<ui::Bound<schema::MetaGame::Cards::Card>> lockedValues(locked.begin(), locked.end());
    AssignSubArray<schema::MetaGame::Cards::Card, NonOwnedCardItem>(lockedValues, nonOwnedCards, 1);
    ui::Show(NonOwnedGroup, !locked.empty());

    const std::vector<std::shared_ptr<Card>> collecting = CollectingList(*conf);
    AssignSubArray<Card, CollectingCardItem>(collecting, collectingCardItems, 1);
    ui::Show(CollectingGroup, !collecting.empty());
    ui::Show(FuseSection, !conf->Parts.empty());
}

// Each scroll movement asks for the frame rate boost again; the position itself isn't used.
void DeckUI::ScrollChanged(float) {
    DynamicTargetFPS::SetFPSBoost();
}

void DeckUI::OnFuse() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player) return;
    ui::Singleton<PopupFuse>::DoIfNotNull([&](PopupFuse& fuse) {
        PopupSystem::HideAllPopupsEverywhere();
        fuse.Assign(player);
        fuse.popup.Show();
    });
}

void DeckUI::OnAccount() {
    ui::Singleton<PopupSettings>::DoIfNotNull([](PopupSettings& settings) { settings.OnAccount(); });
}

engine::Object* DeckUI::TileOf(const Card& card) const {
    // Compares addresses, not car types, so the caller must pass the very record a tile was given;
    // an equal copy finds nothing.
    for (const engine::Ref<OwnedCardItem>& tile : ownedCards)
        if (tile && tile->AssignedTo().get() == &card) return &tile->GetObject();
    for (const engine::Ref<CollectingCardItem>& tile : collectingCardItems)
        if (tile && tile->AssignedTo().get() == &card) return &tile->GetObject();
    return nullptr;
}

void DeckUI::OnFirstFrame() {
    StartRoutine(AssignWhenReady(engine::Ref<DeckUI>(this)));
}

engine::Routine DeckUI::AssignWhenReady(engine::Ref<DeckUI> page) {
    // Checks once a frame. The loop also ends when the page is destroyed, so the page is tested
    // again before it is used.
    while (page && !(Game::Ready && Game::gamePlayer))
        co_await engine::NextFrame{};
    if (page && !page->AssignedTo()) page->Assign(Game::gamePlayer);
}
