/*
 * Shows the contents of an opened chest one item at a time and credits each item to the profile
 * when it is first drawn. Reveal passes shared card and part lists to Assign, which pairs up the
 * cards of a choice chest; BindFirst then draws the front item, cards before parts. OnNext drops
 * the front item and Choice replaces a pair with the picked card, and both draw again until the
 * lists run out and the summary takes over. The shownItem field ties drawing to crediting, so a
 * redraw pays nothing twice. Routines hold back an item's jump until the chest is ready, and
 * WaitingAnim with LastClickTime decides whether a quick tap ends an animation or moves on.
 */
#include "meta/PopupRevealCard.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventTrigger.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "garage/ChestViewItem.h"
#include "garage/PopupRevealSummary.h"
#include "meta/MainUI.h"
#include "model/Chest.h"
#include "model/PartDefinition.h"
#include "model/PartModifier.h"
#include "model/PartsConfig.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"
#include "ui/ColorSet.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/UIAnim.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <limits>

// Fields and handlers are listed by their C++ names, so a member renamed in the class has to be
// renamed here as well.
COMPONENT(PopupRevealCard, BASE(ui::MPBehaviour<>),
          FIELDS(popup, animatorCard, OPTIONAL(CarIcon), OPTIONAL(RarityBG), OPTIONAL(CarTypeIcon), OPTIONAL(Frame),
                 OPTIONAL(CarDecoration), OPTIONAL(CardGlow), OPTIONAL(CoverGlow), OPTIONAL(NameText),
                 OPTIONAL(AmountText), OPTIONAL(RarityText), OPTIONAL(CarTypeText), OPTIONAL(CountText),
                 OPTIONAL(LevelText), OPTIONAL(BGParticles), OPTIONAL(FGParticles), OPTIONAL(Count),
                 OPTIONAL(FillImage), OPTIONAL(PrepareBadge), OPTIONAL(MaxAmountGroup), OPTIONAL(MaxAmountText),
                 OPTIONAL(MaxAmountSCText), animatorCurrency, OPTIONAL(CurrencyIcon), OPTIONAL(CurrencyFrame),
                 OPTIONAL(CurrencyNameText), OPTIONAL(CurrencyAmountText), OPTIONAL(TotalSCGroup),
                 OPTIONAL(TotalHCGroup), OPTIONAL(TotalSCText), OPTIONAL(TotalHCText), animatorChoice,
                 OPTIONAL(ChoiceFrame), OPTIONAL(ChoiceImage), OPTIONAL(CarTypeIcons), OPTIONAL(CarDecorations),
                 OPTIONAL(ChoiceCardGlow), OPTIONAL(ChoiceCoverGlow), OPTIONAL(ChoiceAmount), OPTIONAL(CarNames),
                 OPTIONAL(ChoiceBGParticles), OPTIONAL(ChoiceFGParticles), animatorPart, OPTIONAL(PartDecoration),
                 OPTIONAL(PartMod1), OPTIONAL(PartName), OPTIONAL(PartRariry), OPTIONAL(PartModProp0),
                 OPTIONAL(PartModValue0), OPTIONAL(PartModProp1), OPTIONAL(PartModValue1), OPTIONAL(PartBG),
                 OPTIONAL(PartIcon), OPTIONAL(PartTypeIcon), OPTIONAL(PartModIcon0), OPTIONAL(PartModIcon1),
                 OPTIONAL(RemainingText), OPTIONAL(PageGlow), BGButton, OPTIONAL(LoadingObject), ChestViewTarget,
                 OPTIONAL(SCSprite), OPTIONAL(HCSprite), OPTIONAL(CurrencyBGSC), OPTIONAL(CurrencyBGHC),
                 OPTIONAL(NormalSliderColor), OPTIONAL(UpgradeSliderColor), OPTIONAL(InCollectionSliderColor),
                 OPTIONAL(RarityBGParticles), OPTIONAL(RarityFGParticles), OPTIONAL(GlowSprites)),
          HANDLERS(OnNext, Choice, Vibrate));

namespace {

using ui::ShowSprite;

using schema::MetaGame;

/// The free chest right after start-up may wait this long for the advert service, counted from the main screen's
/// first frame and from the first jump-out.
constexpr float AdSettleSeconds = 15.0f;
constexpr float AdSettleJumpSeconds = 5.0f;
/// Before the count bar runs, the card has landed.
constexpr float CountDelaySeconds = 0.5f;
/// The second of a part's or a choice's two sounds.
constexpr float EchoSeconds = 0.15f;
/// A side draw below this keeps the pair's order.
constexpr int KeepOrderBelow = 50;

// The fallback is returned for a value the enum does not describe. The names end up in text and
// sprite keys, such as "Rarity_" plus the name, so an enumerator's spelling is part of the lookup.
template <class Enum>
std::string NameOf(Enum value, const char* fallback) {
    return boost::describe::enum_to_string(value, fallback);
}

// An index past the end gives null, so a widget or particle list shorter than expected leaves that
// entry out and is never read out of range.
template <class T>
const T* At(const std::vector<T>& list, size_t index) {
    return index < list.size() ? &list[index] : nullptr;
}

// Owned cars and cars still being collected live in separate lists, so both are searched; null
// entries are skipped.
bool OwnsAnyCardOf(const GamePlayer& player, MetaGame::ECard car) {
    auto ofCar = [car](const std::shared_ptr<Card>& card) { return card && card->type == car; };
    return std::any_of(player.OwnedCards.begin(), player.OwnedCards.end(), ofCar) ||
           std::any_of(player.InCollectionCards.begin(), player.InCollectionCards.end(), ofCar);
}

glm::vec4 ToVec(const engine::Color& colour) {
    return {colour.R, colour.G, colour.B, colour.A};
}

// A currency packet is an ordinary Card with an amount in SC or HC, so this test has to come
// before a card's type is used.
bool IsPacket(const Card& item) {
    return item.SC > 0 || item.HC > 0;
}

/// Cards a car still takes from `level` up: the count of every level from there to the top.
int64_t CountsFrom(const MetaGame::Upgrading& upgrades, int64_t from, int64_t top) {
    int64_t total = 0;
    // The top level itself is not counted: from 2 with top 5 adds the counts of levels 2, 3 and 4.
    // A start at or above the top gives 0, and a negative start begins at level 0.
    for (int64_t level = std::max<int64_t>(from, 0); level < top; ++level)
        total += upgrades.GetCount(level);
    return total;
}

/// The surplus rule of a chest's car cards, with the matched card's count before the credit.
struct Surplus {
    // The part of the new cards that no remaining level can use; CreditCard turns it into coins.
    int64_t surplus = 0;
    int64_t oldCount = 0;
};

// Only reads the profile, so it must run before the new cards are stored. An owned card decides
// first; the collecting list counts only when the car is not owned. A car found in neither list
// gives no surplus and an old count of 0.
Surplus SurplusOf(const GamePlayer& player, const MetaGame& table, MetaGame::ECard car, int64_t newCount) {
    const MetaGame::Cards::Card& row = table._Cards->GetCardSafe(car);
    const MetaGame::Upgrading& upgrades = table.GetUpgrading(row.Rarity);
    for (const std::shared_ptr<Card>& owned : player.OwnedCards) {
        if (!owned || owned->type != car) continue;
        // At the top level nothing more is needed, so the whole batch is surplus.
        if (owned->level >= row.Levels) return {newCount, owned->count};
        // What the current level still lacks plus all later levels. With 4 cards held, a count of
        // 10 for this level and 20 for the later ones, 26 are needed, so a batch of 30 has a
        // surplus of 4.
        const int64_t needed =
            upgrades.GetCount(owned->level) - owned->count + CountsFrom(upgrades, owned->level + 1, row.Levels);
        // A held count above the current level's need lowers the total needed, and the floor at
        // zero keeps a batch that fits entirely from giving a negative surplus.
        return {std::max<int64_t>(0, newCount - needed), owned->count};
    }
    // A car being collected: the last matching entry decides, as older saves may hold more than one.
    std::optional<Surplus> collecting;
    for (const std::shared_ptr<Card>& held : player.InCollectionCards) {
        if (!held || held->type != car) continue;
        // The unlock comes first, then the levels: with an unlock count of 10, 6 cards held and 20
        // for the levels, 24 more cards fit.
        const int64_t needed = row.UnlockCount - held->count + CountsFrom(upgrades, held->level, row.Levels);
        collecting = Surplus{std::max<int64_t>(0, newCount - needed), held->count};
    }
    return collecting.value_or(Surplus{});
}

} // namespace

// ---- Crediting ----

int PopupRevealCard::OverflowCardReward(GamePlayer& player, const MetaGame& table, MetaGame::ECard car,
                                        int64_t newCards) {
    // A dry run of the surplus rule: the profile stays as it is. The 64-bit result is clamped
    // before it is narrowed, so a huge surplus becomes the largest int and does not wrap.
    const int64_t surplus = SurplusOf(player, table, car, newCards).surplus;
    return int(std::clamp<int64_t>(surplus, 0, std::numeric_limits<int>::max()));
}

// A packet pays a single currency: SC is tested first, and HC counts only when SC is not positive.
// Balance, summary and pending amount move together.
void PopupRevealCard::CreditPacket(GamePlayer& player, const Card& packet) {
    // Exactly this packet's amount moves: an earlier grant's coins may still be pending beside it.
    if (packet.SC > 0) {
        player.SoftCurrency += packet.SC;
        player.SummarySC += packet.SC;
        // Floored at zero: 50 pending less a packet of 80 leaves 0, not -30.
        player.OpeningSC = std::max<int64_t>(0, player.OpeningSC - packet.SC);
    } else if (packet.HC > 0) {
        player.HardCurrency += packet.HC;
        player.SummaryHC += packet.HC;
        player.OpeningHC = std::max<int64_t>(0, player.OpeningHC - packet.HC);
    }
}

// Looks for the very same object first, so of several equal entries the right one goes; only when
// it is not in the list does an equal entry stand in for it. At most one entry leaves, and a card
// that is not pending changes nothing.
void PopupRevealCard::RemoveOnePending(GamePlayer& player, const Card& card) {
    auto& pending = player.OpeningCards;
    auto found = std::find_if(pending.begin(), pending.end(),
                              [&](const std::shared_ptr<Card>& entry) { return entry.get() == &card; });
    if (found == pending.end())
        found = std::find_if(pending.begin(), pending.end(),
                             [&](const std::shared_ptr<Card>& entry) { return entry && entry->IsSame(card); });
    if (found != pending.end()) pending.erase(found);
}

// Moves a card from pending to the profile and lowers card.count to the part the player can use.
// The surplus must be worked out first, because StoreCard changes the counts it is measured
// against.
PopupRevealCard::CardCredit PopupRevealCard::CreditCard(GamePlayer& player, const MetaGame& table, Card& card) {
    CardCredit credit;
    const Surplus found = SurplusOf(player, table, card.type, card.count);
    credit.oldCount = found.oldCount;
    credit.surplus = found.surplus;
    // The pending entry leaves first, while it still equals the card as it was granted.
    RemoveOnePending(player, card);
    // From here on the card stands for its usable part: 30 cards with a surplus of 4 are stored
    // and summed up as 26.
    card.count -= credit.surplus;
    // The conversion is a price per card that depends on rarity: 4 surplus cards at 5 coins each
    // give 20.
    credit.coins = credit.surplus * table.GetOverflowConversion(table._Cards->GetCardSafe(card.type).Rarity);
    credit.received = player.StoreCard(card);
    // The summary gets a copy, made after the reduction, so it lists the stored count; the surplus
    // shows up there as coins through SummarySC.
    player.SummaryCards.push_back(card.Copy());
    if (credit.coins > 0) {
        player.SoftCurrency += credit.coins;
        player.SummarySC += credit.coins;
    }
    return credit;
}

// The profile's part list and the summary share one instance, so a change to the part is seen
// through both. A null part is ignored.
void PopupRevealCard::CreditPart(GamePlayer& player, const std::shared_ptr<PartInstance>& part) {
    if (!part) return;
    player.Parts.push_back(part);
    player.SummaryParts.push_back(part);
    auto& pending = player.OpeningParts;
    auto found = std::find(pending.begin(), pending.end(), part);
    if (found == pending.end())
        found = std::find_if(pending.begin(), pending.end(), [&](const std::shared_ptr<PartInstance>& entry) {
            // When the same instance is not pending, the first pending part with the same
            // definition is struck off; modifiers are not compared.
            return entry && entry->DefID == part->DefID;
        });
    if (found != pending.end()) pending.erase(found);
}

// Rewrites the list in place: packets stay in their order at the front and the pairs follow.
// Packet, A, B, C, D becomes packet, A/B, C/D. Nothing is credited or removed from the pending
// list at this stage.
void PopupRevealCard::ProcessChoiceChest(std::vector<std::shared_ptr<Card>>& cards) {
    std::vector<std::shared_ptr<Card>> taken;
    // The predicate also collects the cards it removes. That works because it is called exactly
    // once for each element, so no card is lost or taken twice.
    std::erase_if(cards, [&](const std::shared_ptr<Card>& item) {
        if (!item || IsPacket(*item)) return false;
        taken.push_back(item);
        return true;
    });
    auto pairOf = [](std::shared_ptr<Card> first, std::shared_ptr<Card> second) {
        auto pair = std::make_shared<ChoiceCard>();
        // A draw of 49 keeps the order and a draw of 50 swaps it, so the side a card appears on
        // does not give away its place in the chest's list.
        if (engine::Random::Range(0, 100) >= KeepOrderBelow) std::swap(first, second);
        pair->choices = {std::move(first), std::move(second)};
        return pair;
    };
    // A single card is put on both sides as the same pointer, and Choice relies on that to see
    // that nothing was declined. The pairing loop below would skip it, since it needs two cards
    // for a pair.
    if (taken.size() == 1) {
        cards.push_back(pairOf(taken[0], taken[0]));
        return;
    }
    // An odd last card is not offered; it stays pending for the next start.
    for (size_t index = 0; index + 1 < taken.size(); index += 2)
        cards.push_back(pairOf(taken[index], taken[index + 1]));
}

// ---- Opening ----

void PopupRevealCard::OnCreate() {
    MPBehaviour::OnCreate();
    // Pressing anywhere presses the chest down; letting go makes it jump.
    if (engine::Object* button = BGButton.Get()) {
        engine::EventTrigger* events = button->GetComponent<engine::EventTrigger>();
        // An event trigger already on the button is reused, so its other handlers stay.
        if (!events) events = button->AddComponent<engine::EventTrigger>();
        // The handlers keep a Ref and not a bare pointer, so an event that arrives after the popup
        // is gone finds it empty and does nothing.
        engine::Ref<PopupRevealCard> self(this);
        events->Add(engine::TriggerKind::Press, [self](engine::PointerEvent&) {
            if (self) self->OnTouchDown();
        });
        events->Add(engine::TriggerKind::Release, [self](engine::PointerEvent&) {
            if (self) self->OnTouchUp();
        });
    }
    // Only the chest this popup has put on show is hidden; the reference is then dropped, so a
    // second hide has nothing left to act on.
    popup.HideDelegate = [self = engine::Ref<PopupRevealCard>(this)] {
        if (!self) return;
        if (ChestViewItem* chest = self->shownChest.Get()) chest->Hide();
        self->shownChest = {};
    };
}

void PopupRevealCard::Reveal(MetaGame::EChest type, std::vector<std::shared_ptr<Card>> cards,
                             std::vector<std::shared_ptr<PartInstance>> parts) {
    // Shared lists, because Assign and the tap handlers change them in place: the assigned data
    // and the code that removes items must see the same vector.
    auto shownCards = std::make_shared<std::vector<std::shared_ptr<Card>>>(std::move(cards));
    auto shownParts = std::make_shared<std::vector<std::shared_ptr<PartInstance>>>(std::move(parts));
    ui::Singleton<PopupRevealCard>::DoIfNotNull([&](PopupRevealCard& reveal) {
        // The order matters. Assign asks for the chest type to decide whether cards are paired,
        // and it installs the ShowDelegate that Show is meant to find.
        reveal.SetChestType(type);
        reveal.Assign(std::make_shared<RevealLists>(shownCards, shownParts));
        reveal.popup.Show();
    });
}

void PopupRevealCard::OpenAndReveal(MetaGame::EChest type, MetaGame::League league) {
    auto chest = std::make_shared<Chest>();
    chest->type = type;
    chest->league = league;
    std::vector<std::shared_ptr<Card>> cards = chest->Open();
    std::vector<std::shared_ptr<PartInstance>> parts = chest->OpenParts(1);
    Reveal(type, std::move(cards), std::move(parts));
}

void PopupRevealCard::SetChestType(MetaGame::EChest type) {
    chestType = type;
    StartRoutine(PrepareChest());
    if (engine::Image* glow = PageGlow.Get(); glow && Game::chestWideGlows)
        glow->SetColor(ToVec(Game::chestWideGlows->Get(NameOf(type, "Free"))));
    // Zero means "not jumped yet". The first JumpOutRoutine of the new chest fills in the time, so
    // the advert wait is measured once per chest and not once per item.
    JumpOutStart = 0;
}

engine::Routine PopupRevealCard::PrepareChest() {
    // LoadingUI is static and so shared between chest views; it is pointed at this popup's loading
    // object before preparation starts.
    ChestViewItem::LoadingUI = LoadingObject;
    co_await ChestViewItem::PrepareFor(engine::Ref<PopupRevealCard>(this), shownChest, chestType, ChestViewTarget,
                                       ChestViewItem::DropIntoChestOpening,
                                       engine::Ref<engine::Canvas>(popup.canvas.Get()), true, false);
}

// Null when nothing is assigned. The pointer leads into the assigned data itself, so erasing
// through it really shortens the opening; fetch it again after a wait, as the assignment may have
// changed meanwhile.
std::vector<std::shared_ptr<Card>>* PopupRevealCard::CardList() const {
    const Data& lists = AssignedTo();
    return lists ? lists->Get<0>().get() : nullptr;
}

std::vector<std::shared_ptr<PartInstance>>* PopupRevealCard::PartList() const {
    const Data& lists = AssignedTo();
    return lists ? lists->Get<1>().get() : nullptr;
}

void PopupRevealCard::Assign(Data conf) {
    ui::MPBehaviour<RevealLists>::Assign(conf);
    // Forgetting the last item makes sure that the first item of the new lists counts as new and
    // is credited.
    shownItem.reset();
    std::vector<std::shared_ptr<Card>>* cards = CardList();
    std::vector<std::shared_ptr<PartInstance>>* parts = PartList();
    // No data, or nothing in either list, leaves nothing to reveal, so the popups are closed. One
    // filled list is enough to go on.
    if (!conf || ((!cards || cards->empty()) && (!parts || parts->empty()))) {
        PopupSystem::HideAllPopupsEverywhere();
        return;
    }
    choiceChestResolved = false;
    // Pairs must exist before the first draw. Otherwise BindFirst would meet a plain card and
    // credit it before the player had chosen.
    if (cards && Chest::IsChoiceChest(chestType)) ProcessChoiceChest(*cards);
    choiceChestResolved = true;
    // Set before BindFirst, because drawing a new part switches it off again until the chest is
    // tapped open.
    showUnlocked = true;
    BindFirst();
    // Runs when the popup is shown, after BindFirst has settled showUnlocked, so the chest appears
    // open for a card and closed for a part that is still waiting.
    popup.ShowDelegate = [self = engine::Ref<PopupRevealCard>(this)] {
        if (!self) return;
        if (ChestViewItem* chest = ChestViewItem::CurrentlyLoadedItem.Get()) {
            ChestViewItem::LoadingUI = self->LoadingObject;
            chest->Show(self->ChestViewTarget, ChestViewItem::DropIntoChestOpening, self->showUnlocked, false);
            self->shownChest = ChestViewItem::CurrentlyLoadedItem;
        }
        // The hurry window starts as the popup appears, so a tap right after that ends the running
        // animation and does not skip the first item.
        self->LastClickTime = engine::Time::GameTime();
    };
}

void PopupRevealCard::ReAssign() {
    // The item on show is redrawn (a language change): never credited again, and empty lists close nothing.
    std::vector<std::shared_ptr<Card>>* cards = CardList();
    std::vector<std::shared_ptr<PartInstance>>* parts = PartList();
    if (cards && !cards->empty())
        Bind(cards->front(), false);
    else if (parts && !parts->empty())
        BindPart(parts->front(), false);
}

// Parts get their turn only once the cards are gone; OnNext erases in the same order, so the item
// it drops is the one on show. Credit is requested each time, and the Bind methods refuse it for
// an item already shown.
void PopupRevealCard::BindFirst() {
    std::vector<std::shared_ptr<Card>>* cards = CardList();
    std::vector<std::shared_ptr<PartInstance>>* parts = PartList();
    if (cards && !cards->empty())
        Bind(cards->front(), true);
    else if (parts && !parts->empty())
        BindPart(parts->front(), true);
}

// The four groups share the popup, and each caller passes a single true, so showing one kind of
// item also hides the one before it.
void PopupRevealCard::ShowGroups(bool card, bool currency, bool choice, bool part) {
    ui::Show(animatorCard, card);
    ui::Show(animatorCurrency, currency);
    ui::Show(animatorChoice, choice);
    ui::Show(animatorPart, part);
}

void PopupRevealCard::ShowRemaining(int64_t left) {
    engine::Text* text = RemainingText.Get();
    if (!text) return;
    // Zero means the item on show is the last, which gives the "tap to continue" text. A negative
    // number means there is no item, and the line's parent is hidden.
    CodeExtensions::SetText(text, left > 0 ? ui::LocalizedFormat("REVEALITEMSLEFT", std::to_string(left))
                                           : ui::Localized("TAPTOCONTINUE"));
    if (engine::Object* parent = text->GetObject().Parent()) parent->SetActive(left >= 0);
}

void PopupRevealCard::Bind(const std::shared_ptr<Card>& item, bool credit) {
    if (!item) return;
    // An item is credited once, however often it is drawn.
    credit = credit && shownItem != item;
    // Must follow the comparison above: stored any earlier, the item would equal itself and never
    // be credited.
    shownItem = item;
    ui::Show(PartDecoration, false);
    const std::vector<std::shared_ptr<Card>>* cards = CardList();
    const std::vector<std::shared_ptr<PartInstance>>* parts = PartList();
    // The item on show is still in its list, hence the minus one: 3 cards and 1 part leave 3 to
    // come. A pair counts as one item.
    ShowRemaining(int64_t(cards ? cards->size() : 0) - 1 + int64_t(parts ? parts->size() : 0));
    // The packet test comes first, as a packet would otherwise be drawn as a car. A pair gets no
    // credit flag because it gives nothing until Choice puts the picked card in its place.
    if (IsPacket(*item))
        BindPacket(*item, credit);
    else if (const auto* pair = dynamic_cast<const ChoiceCard*>(item.get()))
        BindChoice(*pair);
    else
        BindCard(item, credit);
}

void PopupRevealCard::BindPacket(const Card& packet, bool credit) {
    const bool coins = packet.SC > 0;
    ui::Show(BGButton, true);
    ShowGroups(false, true, false, false);
    ui::Show(TotalSCGroup, coins);
    ui::Show(TotalHCGroup, !coins);
    const int64_t amount = coins ? packet.SC : packet.HC;
    ui::SetText(CurrencyNameText, ui::Localized(coins ? "SCSECTIONTITLE" : "HCSECTIONTITLE"));
    ui::SetText(CurrencyAmountText, "+" + LHelp::FormatCurrency(amount));
    std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const int64_t balance = player ? (coins ? player->SoftCurrency : player->HardCurrency) : 0;
    // The balance before the packet, in both cases. On the first draw the amount is not in yet, so
    // 500 is simply 500; on a redraw it is, so 550 less 50 gives 500. It must be read before
    // CreditPacket runs.
    const int64_t old = credit ? balance : balance - amount;
    if (credit && player) {
        CreditPacket(*player, packet);
        // One save covers the raised balance and the lowered pending amount, so the two are stored
        // in step.
        player->Save(false);
        ui::MPBehaviour<>::NotifyChange(player);
    }
    ShowSprite(CurrencyFrame, coins ? CurrencyBGSC : CurrencyBGHC);
    ShowSprite(CurrencyIcon, coins ? SCSprite : HCSprite);
    const engine::Ref<engine::Text>& total = coins ? TotalSCText : TotalHCText;
    ui::SetText(total, LHelp::FormatCurrency(old));
    JumpOut(animatorCurrency.Get(), true);
    if (credit) {
        ui::sounds::Play("CardAppear");
        engine::Text* totalText = total.Get();
        // WaitingAnim is what OnNext and the touch handlers look at: while this count runs, a
        // quick tap ends it and does not move on.
        WaitingAnim = UIAnim::New();
        WaitingAnim->StopAllChains()
            .WaitForAnimatorState(animatorCurrency.Get(), 0, 0, "")
            .Delay(CountDelaySeconds)
            .NumericText(totalText, LHelp::CurrencyFormat, old, old + amount, false, true)
            .Target(this);
    }
    ui::Show(MaxAmountGroup, false);
}

void PopupRevealCard::BindCard(const std::shared_ptr<Card>& card, bool credit) {
    const MetaGame* table = Game::metaGame.get();
    std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!table || !table->_Cards || !player) return;
    const MetaGame::Cards::Card& def = table->_Cards->GetCardSafe(card->type);
    const std::string car = NameOf(card->type, "ROOKIE");
    const std::string rarity = NameOf(def.Rarity, "Tier1");
    const std::string type = NameOf(def.Type, "Super");
    ui::Show(BGButton, true);
    ShowGroups(true, false, false, false);
    ShowSprite(CarIcon, Game::cardArt, car);
    ShowSprite(CarDecoration, Game::rarityDecorations, rarity);
    ShowSprite(CarTypeIcon, Game::cardTypeArt, type);
    ShowSprite(RarityBG, Game::rarityPopupBGs, rarity);
    ui::SetText(RarityText, ui::Localized("Rarity_" + rarity));
    ui::SetText(CarTypeText, ui::Localized("Type_" + type));
    ShowSprite(Frame, Game::rarityBGs, rarity);
    ui::SetText(NameText, ui::Localized("Car_" + car));
    ShowParticles(BGParticles, RarityBGParticles, def.Rarity);
    ShowParticles(FGParticles, RarityFGParticles, def.Rarity);
    ShowSprite(CardGlow, GlowSprites.Shared(), "CardGlow_" + rarity);

    // The surplus and the bar read the profile before this card joins it.
    const std::shared_ptr<Card> owned = player->GetOwnedCard(card->type);
    // Must be asked before CreditCard stores the card, or no car would ever count as new.
    const bool newToPlayer = !OwnsAnyCardOf(*player, card->type);
    // Marks a Tier4 car or one the player has no card of, and also picks the sound. It stays off
    // in a choice chest, where BindChoice makes the same test for each side of the pair.
    const bool cover = (def.Rarity == MetaGame::Tier4 || newToPlayer) && !Chest::IsChoiceChest(chestType);
    ui::Show(CoverGlow, cover);
    const int64_t shownCount = card->count;
    CardCredit credited;
    if (credit) {
        ui::sounds::Play(cover ? "HighLevelCard" : "LowLevelCard");
        credited = CreditCard(*player, *table, *card);
    } else {
        // Drawn again: the card already holds what it gave; its old count is what the garage had before.
        credited.surplus = 0;
        const std::shared_ptr<Card> held = player->GetOwnedOrCollectingOrNewCard(card->type);
        // With 36 cards held and 26 from this card, the old count is 10. The floor covers a
        // profile that now holds fewer cards than this one gave.
        credited.oldCount = std::max<int64_t>(0, held->count - card->count);
    }
    ui::SetText(AmountText, "x" + std::to_string(shownCount + credited.surplus));

    const int64_t oldCount = credited.oldCount;
    // CreditCard has already taken the surplus off card->count, so the bar runs to what the player
    // really holds: 4 plus 26 gives 30.
    const int64_t newCount = oldCount + card->count;
    engine::Slider* bar = Count.Get();
    engine::Text* barText = CountText.Get();
    // Draws the bar at the old count and, on a credit, runs it to the new one. It captures by
    // reference because it is called only inside BindCard; whatever the animation needs later is
    // copied into the Action.
    auto runCount = [&](int64_t target, const std::function<void()>& whenFilled) {
        if (bar) {
            bar->SetMaxValue(float(target));
            bar->SetValue(float(oldCount), false);
        }
        ui::SetText(CountText, std::to_string(oldCount) + "/" + std::to_string(target));
        JumpOut(animatorCard.Get(), true);
        // A redraw stops here, so whenFilled does not run; its effects have to be set directly for
        // that case, as is done for the badge below.
        if (!credit) return;
        // The target is fixed in the text and only "{0}" follows the running count, as in
        // "{0}/10".
        const std::string format = "{0}/" + std::to_string(target);
        WaitingAnim = UIAnim::New();
        WaitingAnim->StopAllChains()
            .WaitForAnimatorState(animatorCard.Get(), 0, 0, "")
            .Delay(CountDelaySeconds)
            .SliderAndText(bar, barText, format, oldCount, newCount, 0, true)
            .Action([whenFilled](UIAnim&) {
                if (whenFilled) whenFilled();
            })
            .Target(this);
    };
    auto fill = [&](const engine::Color& colour) {
        if (engine::Image* image = FillImage.Get()) image->SetColor(ToVec(colour));
    };
    // Local copies let the delayed action below work without touching this popup's members, which
    // may be gone by then.
    engine::Ref<engine::Image> fillRef = FillImage;
    const engine::Color upgradeColour = UpgradeSliderColor;
    if (owned) {
        // The level is capped at the car's top level, so the table is not asked for a level beyond
        // it.
        const int64_t target = table->GetUpgrading(def.Rarity).GetCount(std::min<int64_t>(owned->level, def.Levels));
        const bool top = owned->level >= def.Levels;
        if (!top) {
            runCount(target, [newCount, target, fillRef, upgradeColour] {
                // Runs once the count is done: going from 4 to 12 with a target of 10 plays the
                // sound and recolours the bar, while going from 4 to 8 does neither.
                if (newCount < target) return;
                ui::sounds::Play("ConditionFulfilled");
                if (engine::Image* image = fillRef.Get()) image->SetColor(ToVec(upgradeColour));
            });
        } else {
            // At the top level there is no next target, so the bar is simply full. The jump has to
            // be started here, as runCount, which does it otherwise, is not called.
            if (bar) {
                bar->SetMaxValue(1);
                bar->SetValue(1, false);
            }
            ui::SetText(CountText, ui::Localized("MAXLEVEL"));
            JumpOut(animatorCard.Get(), true);
        }
        if (engine::Animator* animator = animatorCard.Get()) {
            animator->SetBool("Upgrade", newCount >= target);
            // Both flags are written in both branches, because the same animator serves one card
            // after another and would keep the last card's state.
            animator->SetBool("Ready", false);
        }
        // Chosen by the old count: a car that could already be upgraded starts in the upgrade
        // colour, any other gets it when the bar has filled.
        fill(oldCount < target ? NormalSliderColor : UpgradeSliderColor);
        ui::SetText(LevelText, ui::LocalizedFormat("OWNERCARDLEVEL", std::to_string(owned->level)));
        ui::Show(PrepareBadge, false);
    } else {
        const int64_t target = def.UnlockCount;
        engine::Ref<engine::Object> badge = PrepareBadge;
        // On a credit the badge stays hidden until the count reaches the target; a redraw has no
        // count to wait for and shows it at once.
        ui::Show(PrepareBadge, !credit && newCount >= target);
        fill(InCollectionSliderColor);
        if (engine::Animator* animator = animatorCard.Get()) {
            animator->SetBool("Ready", newCount >= target);
            animator->SetBool("Upgrade", false);
        }
        runCount(target, [newCount, target, badge] {
            if (newCount >= target) ui::Show(badge, true);
        });
        // A car still to be built has no level yet: it stands where the garage lists it.
        ui::SetText(LevelText, ui::Localized("COLLECTINGCARDSTITLE"));
    }
    // A redraw sets the surplus to 0, so the conversion line appears only when the card is
    // credited.
    ui::Show(MaxAmountGroup, credited.surplus >= 1);
    if (credited.surplus >= 1) {
        ui::SetText(MaxAmountText,
                    ui::LocalizedFormat("CARDSCONVERTEDINTOSC_0CARDS", std::to_string(credited.surplus)));
        ui::SetText(MaxAmountSCText, std::to_string(credited.coins));
    }
    if (credit) {
        // Saved once, after the card, its coins and the pending entry have all changed, and before
        // listeners are told.
        player->Save(false);
        // The stored card and the profile are announced separately, as views may be bound to
        // either; StoreCard's result is tested because it can be null.
        if (credited.received) ui::MPBehaviour<>::NotifyChange(credited.received);
        ui::MPBehaviour<>::NotifyChange(player);
    }
}

void PopupRevealCard::BindChoice(const ChoiceCard& pair) {
    const MetaGame* table = Game::metaGame.get();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!table || !table->_Cards || !player) return;
    // The background button is off while a pair is on show, so its press and release events do not
    // reach the chest. The picked card is drawn next and turns it on again.
    ui::Show(BGButton, false);
    ShowGroups(false, false, true, false);
    ui::Show(MaxAmountGroup, false);
    // A side's index is also the id that Choice takes, so the first entry of each widget list has
    // to belong to button 0 and the second to button 1.
    for (size_t side = 0; side < pair.choices.size(); ++side) {
        const std::shared_ptr<Card>& offered = pair.choices[side];
        if (!offered) continue;
        const MetaGame::Cards::Card& def = table->_Cards->GetCardSafe(offered->type);
        const std::string car = NameOf(offered->type, "ROOKIE");
        const std::string rarity = NameOf(def.Rarity, "Tier1");
        if (const auto* image = At(ChoiceFrame, side)) ShowSprite(*image, Game::rarityBGs, rarity);
        if (const auto* image = At(ChoiceImage, side)) ShowSprite(*image, Game::cardArt, car);
        if (const auto* text = At(ChoiceAmount, side)) ui::SetText(*text, "x" + std::to_string(offered->count));
        if (const auto* image = At(CarTypeIcons, side))
            ShowSprite(*image, Game::cardTypeArt, NameOf(def.Type, "Super"));
        if (const auto* text = At(CarNames, side)) ui::SetText(*text, ui::Localized("Car_" + car));
        if (const auto* image = At(CarDecorations, side)) ShowSprite(*image, Game::rarityDecorations, rarity);
        if (const auto* widget = At(ChoiceBGParticles, side)) ShowParticles(*widget, RarityBGParticles, def.Rarity);
        if (const auto* widget = At(ChoiceFGParticles, side)) ShowParticles(*widget, RarityFGParticles, def.Rarity);
        if (const auto* image = At(ChoiceCardGlow, side))
            ShowSprite(*image, GlowSprites.Shared(), "CardGlow_" + rarity);
        if (const auto* image = At(ChoiceCoverGlow, side))
            ui::Show(*image, def.Rarity == MetaGame::Tier4 || !OwnsAnyCardOf(*player, offered->type));
    }
    JumpOut(animatorChoice.Get(), true);
    ui::sounds::Play("LowLevelCard");
    WaitingAnim = UIAnim::New();
    WaitingAnim->Delay(EchoSeconds).Action([](UIAnim&) { ui::sounds::Play("LowLevelCard"); }).Target(this);
}

void PopupRevealCard::BindPart(const std::shared_ptr<PartInstance>& part, bool credit) {
    if (!part) return;
    // The same rule as in Bind, repeated because BindFirst and ReAssign call this method directly
    // for parts.
    credit = credit && shownItem != part;
    shownItem = part;
    // A newly credited part locks the popup: OnNext ignores taps until JumpOutRoutine has seen the
    // tap that opens the chest. A redraw keeps the state it finds, so an opened part stays open.
    showUnlocked = !credit && showUnlocked;
    ShowGroups(false, false, false, true);
    ui::Show(MaxAmountGroup, false);
    ui::Show(PartDecoration, true);
    ui::SetText(PartName, part->GetLocalization());
    const PartsConfig* config = Game::settings().PartsConfig.Get();
    // A saved part may name a definition or a modifier this build does not know: its lines stay hidden, and it
    // is credited all the same.
    if (const PartDefinition* definition = config ? part->GetDefinition(*config) : nullptr) {
        const std::string rarity = NameOf(definition->Rarity, "Tier1");
        ui::SetText(PartRariry, ui::Localized("Rarity_" + rarity));
        ShowSprite(PartBG, Game::partBGs, rarity);
        ShowSprite(PartIcon, definition->Icon);
        ShowSprite(PartTypeIcon, Game::cardTypeArt, NameOf(definition->GetCarType(), "Super"));
    }
    // Both modifier rows go through one loop; the references only bind to the widgets, nothing is
    // copied.
    const struct {
        const engine::Ref<engine::Image>& icon;
        const engine::Ref<engine::Text>& property;
        const engine::Ref<engine::Text>& value;
    } rows[] = {{PartModIcon0, PartModProp0, PartModValue0}, {PartModIcon1, PartModProp1, PartModValue1}};
    for (size_t index = 0; index < 2; ++index) {
        // A part with fewer modifiers than rows, a missing configuration and an unknown modifier
        // id all end as null, which hides the row.
        const PartModifier* modifier =
            config && index < part->ModIDs.size() ? config->GetModifier(part->ModIDs[index]) : nullptr;
        // The first row's three widgets are switched one by one, while the second row hangs under
        // the single object PartMod1.
        if (index == 0) {
            ui::Show(rows[0].icon, modifier != nullptr);
            ui::Show(rows[0].property, modifier != nullptr);
            ui::Show(rows[0].value, modifier != nullptr);
        } else {
            ui::Show(PartMod1, modifier != nullptr);
        }
        if (!modifier) continue;
        ShowSprite(rows[index].icon, Game::partMods, modifier->TypeID);
        ui::SetText(rows[index].property, ui::Localized("PartMod_" + modifier->TypeID));
        ui::SetText(rows[index].value, "+" + std::to_string(modifier->Value));
    }
    const std::vector<std::shared_ptr<PartInstance>>* parts = PartList();
    // Cards need no counting here, since a part is drawn only when no card is left.
    ShowRemaining(int64_t(parts ? parts->size() : 0) - 1);
    // False makes the routine wait for the opening tap: for a part being credited, and for a
    // redraw of one that has not been opened yet.
    JumpOut(animatorPart.Get(), !credit && showUnlocked);
    if (!credit) return;
    ui::sounds::Play("LowLevelCard");
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (player) {
        // The part joins the profile and is saved before the chest is tapped open, so closing the
        // popup at this point does not lose it.
        CreditPart(*player, part);
        player->Save(false);
    }
    engine::Ref<engine::Animator> animator = animatorPart;
    WaitingAnim = UIAnim::New();
    // The chain plays the second sound, waits on the animator and adds a short pause; until it
    // ends, WaitingAnim counts as animating for the tap handlers.
    WaitingAnim->StopAllChains()
        .Delay(EchoSeconds)
        .Action([](UIAnim&) { ui::sounds::Play("LowLevelCard"); })
        .WaitForAnimatorState(animator.Get(), 1, 0, "JumpUpChestOpening")
        .Delay(CountDelaySeconds)
        .Target(this);
    if (player) ui::MPBehaviour<>::NotifyChange(player);
}

void PopupRevealCard::ShowParticles(const engine::Ref<engine::ParticleSystem>& widget,
                                    const std::vector<std::string>& sources, MetaGame::Rarity rarity) {
    engine::ParticleSystem* particles = widget.Get();
    if (!particles) return;
    // The rarity's numeric value is the index, so the source lists must follow the order of the
    // enum.
    const std::string* source = At(sources, size_t(rarity));
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    std::shared_ptr<engine::ParticleEffect> effect =
        source && !source->empty() && assets ? assets->Load<engine::ParticleEffect>(*source) : nullptr;
    // No source, no asset service or a failed load switches the object off; left on, it would go
    // on showing the last item's effect.
    particles->GetObject().SetActive(effect != nullptr);
    if (!effect) return;
    particles->Effect = engine::Asset<engine::ParticleEffect>(*source, effect);
    particles->Play();
}

// ---- Jumping out ----

bool PopupRevealCard::IsLoading() const {
    // Only a free chest waits, and only while the summary's advert flag is set.
    if (chestType != MetaGame::Free || !PopupRevealSummary::CanWatchAd) return false;
    const float now = engine::Time::RealTimeSinceStartup();
    // Both limits must still be open. With the main screen ready at 4 and the first jump at 10,
    // the wait holds at 14 and ends at 15; with the first jump at 16, it ends at 19 through the
    // longer limit.
    return now - MainUI::FirstReady < AdSettleSeconds && now - JumpOutStart < AdSettleJumpSeconds;
}

void PopupRevealCard::JumpOut(engine::Animator* animator, bool unlocked) {
    // The group is hidden at once, and the routine sends the "JumpOut" trigger later, when the
    // chest is ready. A missing or inactive animator is skipped, but the routine still runs.
    if (animator && animator->IsActiveAndEnabled()) animator->SetTrigger("Hide");
    StartRoutine(JumpOutRoutine(engine::Ref<engine::Animator>(animator), unlocked));
}

engine::Routine PopupRevealCard::WaitForChest(engine::Ref<PopupRevealCard> self, bool open) {
    // The chest drops in first; a model that never gets there (none, or still loading) holds the item no longer
    // than this, nor once the popup has closed.
    const float start = engine::Time::RealTimeSinceStartup();
    while (self && self->popup.canvas && self->popup.canvas->Enabled() &&
           engine::Time::RealTimeSinceStartup() - start <= ChestWaitSeconds) {
        ChestViewItem* chest = ChestViewItem::CurrentlyLoadedItem.Get();
        // The routine ends the same way whether the chest is ready, the time is up or the popup
        // has closed, so callers have to test their own reference afterwards.
        if (chest && chest->ReadyToShowCard(open)) co_return;
        // Covers a chest that is loaded but whose object is still off; once it is active, the loop
        // only waits.
        if (chest && !chest->GetObject().ActiveSelf()) {
            ChestViewItem::LoadingUI = self->LoadingObject;
            chest->Show(self->ChestViewTarget, ChestViewItem::DropIntoChestOpening, open, false);
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine PopupRevealCard::JumpOutRoutine(engine::Ref<engine::Animator> animator, bool unlocked) {
    // The popup can disappear while the routine is suspended, so this reference is tested after
    // each wait before a member is used.
    engine::Ref<PopupRevealCard> self(this);
    // Only the first jump of a chest sets the time; later items find it set, so the advert wait
    // does not start over.
    if (JumpOutStart <= 0) JumpOutStart = engine::Time::RealTimeSinceStartup();
    auto canvasOn = [self] { return self && self->popup.canvas && self->popup.canvas->Enabled(); };
    bool waitedForLoading = false;
    while (self && self->IsLoading()) {
        waitedForLoading = true;
        // The loading object is taken away from the chest view while this loop shows it, and given
        // back once the wait is over.
        ChestViewItem::LoadingUI = {};
        ui::Show(self->LoadingObject, true);
        ui::Show(self->ChestViewTarget, false);
        co_await engine::NextFrame{};
    }
    if (!self) co_return;
    // Without a wait, the loading object and the chest target keep whatever state they had.
    if (waitedForLoading) {
        ChestViewItem::LoadingUI = self->LoadingObject;
        ui::Show(self->LoadingObject, false);
        ui::Show(self->ChestViewTarget, true);
    }
    co_await WaitForChest(self, unlocked);
    if (!self) co_return;
    if (!unlocked) {
        // A part waits for the tap that opens the chest.
        while (self && canvasOn()) {
            const engine::Input& input = engine::Input::Of(engine::World::Current());
            // The release of the pointer counts as the tap, checked once per frame.
            if (input.PointerUp()) break;
            co_await engine::NextFrame{};
        }
        if (!self) co_return;
        ChestViewItem::Unlock();
        // A second wait, now for the opened chest, so the part does not jump out of a closed one.
        co_await WaitForChest(self, true);
        if (!self) co_return;
        // From here on OnNext accepts taps. The click time is renewed with it, so a tap straight
        // after the opening one falls into the hurry window.
        self->showUnlocked = true;
        self->LastClickTime = engine::Time::GameTime();
    }
    if (engine::Animator* shown = animator.Get(); shown && shown->IsActiveAndEnabled()) {
        // A "Hide" from JumpOut that the animator has not used yet would otherwise fire after the
        // jump and hide the item again.
        shown->ResetTrigger("Hide");
        shown->SetTrigger("JumpOut");
    }
    // Read only now, because taps during the waits may have shortened or replaced the lists.
    const std::vector<std::shared_ptr<Card>>* cards = self->CardList();
    const std::vector<std::shared_ptr<PartInstance>>* parts = self->PartList();
    if (engine::Text* text = self->RemainingText.Get())
        if (engine::Object* parent = text->GetObject().Parent())
            if ((cards && !cards->empty()) || (parts && !parts->empty())) parent->SetActive(true);
}

// ---- Taps ----

void PopupRevealCard::OnNext() {
    // Taps do nothing during the advert wait or while a part's chest is still closed; the tap that
    // opens it is read by JumpOutRoutine.
    if (IsLoading() || !showUnlocked) return;
    const float now = engine::Time::GameTime();
    const bool hurry = !engine::Input::Of(engine::World::Current()).KeyHeld(engine::Key::LeftShift);
    // A tap soon after the last one, with an animation running, only stops the animations.
    // LastClickTime is left alone, so the window does not grow with each tap. Holding left shift
    // skips this rule and moves straight on.
    if (now - LastClickTime < HurrySeconds && WaitingAnim && WaitingAnim->IsAnimating() && hurry) {
        UIAnim::StopAll();
        return;
    }
    LastClickTime = now;
    std::vector<std::shared_ptr<Card>>* cards = CardList();
    std::vector<std::shared_ptr<PartInstance>>* parts = PartList();
    // The item on show leaves the list only now; it was credited when it was drawn, so dropping it
    // loses nothing.
    if (cards && !cards->empty())
        cards->erase(cards->begin());
    else if (parts && !parts->empty())
        parts->erase(parts->begin());
    if ((cards && !cards->empty()) || (parts && !parts->empty())) {
        BindFirst();
        return;
    }
    shownItem.reset();
    // Reached after the last item, when each one shown has already been added to the profile's
    // summary fields.
    PopupRevealSummary::ShowSummary(true);
    CleanAssignment();
    if (Game::gamePlayer) ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

void PopupRevealCard::Choice(int id) {
    std::vector<std::shared_ptr<Card>>* cards = CardList();
    if (!cards || cards->empty() || (id != 0 && id != 1)) return;
    const auto pair = std::dynamic_pointer_cast<ChoiceCard>(cards->front());
    // The front must still be a pair. After a pick the plain card stands there, so a second press
    // ends here and cannot take the other card too.
    if (!pair || !pair->choices[size_t(id)]) return;
    // Both pointers are copied before the erase below, which may release the list's hold on the
    // pair.
    const std::shared_ptr<Card> chosen = pair->choices[size_t(id)];
    const std::shared_ptr<Card> declined = pair->choices[size_t(1 - id)];
    cards->erase(cards->begin());
    // The picked card takes the pair's place at the front, so the remaining count stays right and
    // the next tap removes this card.
    cards->insert(cards->begin(), chosen);
    // The declined card leaves the opening for good; the chosen one leaves it as it is credited. A pair that offers
    // one card on both sides declines nothing.
    if (const std::shared_ptr<GamePlayer> player = Game::gamePlayer; player && declined && declined != chosen)
        RemoveOnePending(*player, *declined);
    // shownItem still holds the pair, so the picked card counts as new and is credited.
    Bind(chosen, true);
}

void PopupRevealCard::OnTouchDown() {
    if (IsLoading()) return;
    // The same window as in OnNext, so a tap that only ends an animation does not move the chest
    // as well.
    if (engine::Time::GameTime() - LastClickTime < HurrySeconds && WaitingAnim && WaitingAnim->IsAnimating()) return;
    ChestViewItem* chest = ChestViewItem::CurrentlyLoadedItem.Get();
    engine::Animator* animator = chest ? chest->animator.Get() : nullptr;
    if (!animator) return;
    // The opposite trigger is cleared first; a "jump up" left over from an earlier tap could
    // otherwise follow the press at once.
    animator->ResetTrigger(ChestViewItem::ControlName(ChestViewItem::JumpUp));
    animator->SetTrigger(ChestViewItem::ControlName(ChestViewItem::PressDown));
}

void PopupRevealCard::OnTouchUp() {
    if (IsLoading()) return;
    if (engine::Time::GameTime() - LastClickTime < HurrySeconds && WaitingAnim && WaitingAnim->IsAnimating()) return;
    ChestViewItem* chest = ChestViewItem::CurrentlyLoadedItem.Get();
    engine::Animator* animator = chest ? chest->animator.Get() : nullptr;
    if (!animator) return;
    // The mirror of OnTouchDown: a press the animator has not used yet is dropped, so a very short
    // tap ends in the jump.
    animator->ResetTrigger(ChestViewItem::ControlName(ChestViewItem::PressDown));
    animator->SetTrigger(ChestViewItem::ControlName(ChestViewItem::JumpUp));
}

void PopupRevealCard::Vibrate() {
    const std::vector<std::shared_ptr<Card>>* cards = CardList();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!cards || cards->empty() || !cards->front() || !player || !Game::metaGame || !player->VibrationOn) return;
    const Card& first = *cards->front();
    // A pair vibrates for the better of its two cars.
    MetaGame::Rarity rarity = first.GetCardRarity(*Game::metaGame);
    const auto* pair = dynamic_cast<const ChoiceCard*>(&first);
    if (pair)
        for (const std::shared_ptr<Card>& offered : pair->choices)
            if (offered) rarity = std::max(rarity, offered->GetCardRarity(*Game::metaGame));
    // Relies on the rarities being declared in ascending order: Tier1 and Tier2 stay still, higher
    // ones go on.
    if (rarity <= MetaGame::Tier2) return;
    // In a choice chest the pair vibrates and the card picked from it does not, so one pick gives
    // one vibration.
    if (pair || !Chest::IsChoiceChest(chestType)) CloudKit::Vibrate(0);
}
