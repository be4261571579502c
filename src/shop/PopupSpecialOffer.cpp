/*
 * Presents one timed offer, prices it in gems and either grants it or records its refusal. Assign
 * picks the offer's kind, and with it the visible picture, the price, the headline and the
 * analytics name that the later steps read. A routine then redraws the popup each second to keep
 * the time left current. Paying with gems leads to Reward, while hiding the popup leads to
 * Decline; both move the player on to the next offer and notify views of the player. A small
 * separate item shows a running effect and its remaining time.
 */
#include "shop/PopupSpecialOffer.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "garage/EmojiItemUI.h"
#include "host/Host.h"
#include "model/MetaGame.h"
#include "model/SkinData.h"
#include "model/SpecialOffers.h"
#include "net/AdsManager.h"
#include "profile/GamePlayer.h"
#include "shop/PopupNotEnoughHC.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <fmt/format.h>

COMPONENT(PopupSpecialOffer, BASE(ui::MPBehaviour<>),
          FIELDS(popup, Message, Emoji, Smoke, Skin, CarFrame, CarIcon, OPTIONAL(CarDecoration), CarCount, PlateParent,
                 GemButtonObject, GemButtonPrice, MagnetImage, DoublingImage, ConversionGroup, Source, Destination,
                 OPTIONAL(TimeLeftText)),
          HANDLERS(OnBuyByGem, OnByAd, Reward));
COMPONENT(EffectItem, BASE(ui::MPBehaviour<>), FIELDS(Icon, TimeLeft, Icons), HANDLERS(OnClick));

namespace {

constexpr float TickSeconds = 1.0f;

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

// May be null when the settings carry no offers, so callers check it; Assign then prices
// everything at 0.
const SpecialOffers* OfferSettings() {
    return Game::settings().SpecialOffers().Get();
}

void TimeNextOffer() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (const SpecialOffers* offers = OfferSettings(); offers && player) offers->RemoveAndWaitNext(*player);
}

// Without a current world or a host in it the event is silently skipped, so logging never holds up
// a reward.
void LogOfferEvent(const std::string& name) {
    engine::World* world = engine::World::TryCurrent();
    if (host::Host* host = world ? world->Get<host::Host>() : nullptr) host->Analytics.LogEvent(name);
}

} // namespace

// Sets all seven pictures on every call, so nothing from the previous offer stays on screen. The
// skin is not among them: callers clear or fill it through Skin.Bind.
void PopupSpecialOffer::Hide(bool emoji, bool smoke, bool car, bool plateShown, bool magnet, bool doubling,
                             bool conversion) {
    if (Emoji) Emoji->GetObject().SetActive(emoji);
    if (Smoke) Smoke->GetObject().SetActive(smoke);
    if (CarFrame) CarFrame->GetObject().SetActive(car);
    if (PlateParent) PlateParent->GetObject().SetActive(plateShown);
    if (MagnetImage) MagnetImage->GetObject().SetActive(magnet);
    if (DoublingImage) DoublingImage->GetObject().SetActive(doubling);
    ui::Show(ConversionGroup, conversion);
}

void PopupSpecialOffer::Assign(Data conf) {
    ui::MPBehaviour<TrophyHuntReward>::Assign(conf);
    // Back to "no price" first: an offer that matches no kind below keeps -1, which hides the gem
    // button and makes OnBuyByGem do nothing.
    gemPrice = -1;
    if (!conf) return;
    const TrophyHuntReward& offer = *conf;
    const SpecialOffers* offers = OfferSettings();
    const int vanity = offers ? offers->GemPriceVanity : 0;
    const int effects = offers ? offers->GemPriceEffects : 0;
    // The price selects the wording: at 50 gems a plate reads the key GET_PLATE, at 0 it reads
    // GETFORFREE_PLATE.
    auto headline = [](int price, const char* kind) {
        return Text(std::string(price >= 1 ? "GET_" : "GETFORFREE_") + kind);
    };
    std::string message;
    // The first kind that matches wins, so the order of these tests matters for an offer with
    // several fields filled.
    if (!offer.Plate.empty()) {
        Hide(false, false, false, true, false, false, false);
        Skin.Bind("");
        if (PlateParent) NamePlate::SpawnInto(*this, *this, PlateParent->GetObject(), offer.Plate, "", true);
        gemPrice = vanity;
        analyticsType = "Plate";
        message = headline(gemPrice, "PLATE");
    } else if (!offer.Emoji.empty()) {
        Hide(true, false, false, false, false, false, false);
        Skin.Bind("");
        if (Emoji)
            if (const std::shared_ptr<EmojiData> emoji = Game::settings().GetEmoji(offer.Emoji)) Emoji->Assign(emoji);
        gemPrice = vanity;
        analyticsType = "Emoji";
        message = headline(gemPrice, "EMOJI");
    } else if (!offer.Smoke.empty()) {
        Hide(false, true, false, false, false, false, false);
        Skin.Bind("");
        ui::SetSpriteFrom(Smoke, Game::tireSmokes, offer.Smoke);
        gemPrice = vanity;
        analyticsType = "Smoke";
        message = headline(gemPrice, "SMOKE");
    } else if (!offer.Skin.empty()) {
        Hide(false, false, false, false, false, false, false);
        Skin.Bind(offer.Skin);
        gemPrice = vanity;
        analyticsType = "Skin";
        message = headline(gemPrice, "SKIN");
    } else if (offer.ConversionCount >= 1) {
        // Tested before plain cards, because a conversion also fills Card and CardCount and would
        // otherwise be shown as a simple card gift. The source count is negated to show what is
        // given up: trading 20 cards for 5 binds -20 and 5.
        Hide(false, false, false, false, false, false, true);
        Skin.Bind("");
        Source.Bind(offer.ConversionCard, -offer.ConversionCount);
        Destination.Bind(offer.Card, offer.CardCount);
        gemPrice = vanity;
        analyticsType = "Conversion";
        message = Text("CARTRADE");
    } else if (offer.CardCount > 0) {
        Hide(false, false, true, false, false, false, false);
        Skin.Bind("");
        const std::string car = boost::describe::enum_to_string(offer.Card, "COMINGSOON");
        // Frame and decoration depend on the card's rarity and keep their last sprites until the
        // card table is loaded; the icon and count below need no table.
        if (Game::metaGame && Game::metaGame->_Cards) {
            const std::string rarity =
                boost::describe::enum_to_string(Game::metaGame->_Cards->GetCardSafe(offer.Card).Rarity, "Tier1");
            ui::SetSpriteFrom(CarFrame, Game::rarityBGs, rarity);
            ui::SetSpriteFrom(CarDecoration, Game::rarityDecorations, rarity);
        }
        ui::SetSpriteFrom(CarIcon, Game::cardArt, car);
        ui::SetText(CarCount, "x" + std::to_string(offer.CardCount));
        gemPrice = vanity;
        analyticsType = "Card";
        message = fmt::format(fmt::runtime(Text(vanity >= 1 ? "GET_CAR" : "GETFORFREE_CAR")), offer.CardCount,
                              Text("Car_" + car));
    } else if (offer.MagnetSeconds >= 1 || offer.DoubleSeconds >= 1) {
        // If both durations are set, the magnet's picture, name and time are shown.
        const bool magnet = offer.MagnetSeconds >= 1;
        Hide(false, false, false, false, magnet, !magnet, false);
        Skin.Bind("");
        gemPrice = effects;
        analyticsType = magnet ? "Magnet" : "Double";
        message = fmt::format(fmt::runtime(headline(gemPrice, magnet ? "MAGNET" : "DOUBLING")),
                              LHelp::FormatTimeLeftStaticLong(magnet ? offer.MagnetSeconds : offer.DoubleSeconds));
    } else {
        Hide(false, false, false, false, false, false, false);
        Skin.Bind("");
    }
    ui::SetText(Message, message);
    // A price of 0 hides the button too, so a free offer cannot be taken through gems.
    ui::Show(GemButtonObject, gemPrice >= 1);
    if (gemPrice >= 1) ui::SetText(GemButtonPrice, std::to_string(gemPrice));
    if (const GamePlayer* player = Game::gamePlayer.get())
        ui::SetText(TimeLeftText, LHelp::FormatTimeLeft(player->CurrentSpeciealOfferTime));
    // A redraw stops here: the hide handler and the routine were set up by the first assignment
    // and must not be set up again each second.
    if (redrawOnly) return;
    engine::Ref<PopupSpecialOffer> self(this);
    // The handler may outlive the popup, so it holds a reference that is checked when it runs
    // instead of a bare `this`.
    popup.HideDelegate = [self] {
        if (PopupSpecialOffer* alive = self.Get()) alive->Decline();
    };
    if (!ticking) StartRoutine(Tick(self));
}

void PopupSpecialOffer::ReAssign() {
    // The flag is up only during the base call, which leads back into Assign; lowering it
    // afterwards lets the next real offer do its full setup.
    redrawOnly = true;
    ui::MPBehaviour<TrophyHuntReward>::ReAssign();
    redrawOnly = false;
}

// The target is ignored because the popup has a single place for a plate.
void PopupSpecialOffer::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* PopupSpecialOffer::GetPlate(engine::Object&) {
    return plate.Get();
}

// A start while the flag is already set ends at once. The reference is checked again after the
// wait, since the popup may be destroyed or declined during that second.
engine::Routine PopupSpecialOffer::Tick(engine::Ref<PopupSpecialOffer> popup) {
    if (!popup || popup->ticking) co_return;
    popup->ticking = true;
    while (popup && popup->ticking && popup->AssignedTo()) {
        co_await engine::Seconds(TickSeconds);
        if (popup && popup->ticking && popup->AssignedTo()) popup->ReAssign();
    }
}

void PopupSpecialOffer::OnBuyByGem() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (gemPrice <= 0 || !player) return;
    // An exact balance is enough: 50 gems against a price of 50 leave 0.
    if (player->HardCurrency < gemPrice) {
        // Over the offer, which stays open: closing it would decline it.
        ui::Singleton<PopupNotEnoughHC>::DoIfNotNull([](PopupNotEnoughHC& missing) { missing.popup.Show(); });
        return;
    }
    ui::sounds::Play("SpendGem");
    // Deducted before Reward, so the change notice sent there already carries the new balance.
    player->HardCurrency -= gemPrice;
    Reward();
}

void PopupSpecialOffer::OnByAd() {
    if (!AdsManager::IsAvailable(AdsManager::RewardType::SpecialOffer)) {
        ToastSystem::Show(Text("NOADAVAILABLE"));
        return;
    }
    // Grants nothing itself; it passes this popup's object and the reward type to the ad manager.
    ui::Singleton<AdsManager>::DoIfNotNull(
        [this](AdsManager& ads) { ads.ShowAd(&GetObject(), AdsManager::RewardType::SpecialOffer); });
}

void PopupSpecialOffer::Reward() {
    // The offer is held in a local pointer first, so it stays alive for the grant whatever closing
    // the popups and moving to the next offer do to the assigned one. The notice comes after the
    // grant, so views redraw with the reward included.
    const std::shared_ptr<TrophyHuntReward> offer = AssignedTo();
    PopupSystem::HideAllPopupsEverywhere();
    TimeNextOffer();
    if (offer) offer->Reward(nullptr, false);
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
    LogOfferEvent("SO_Accept_" + analyticsType);
}

void PopupSpecialOffer::Decline() {
    // The routine is not cancelled but sees the lowered flag at its next check, up to one second
    // later.
    ticking = false;
    TimeNextOffer();
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
    LogOfferEvent("SO_Refuse_" + analyticsType);
}

// Every type other than DOUBLING is drawn as a magnet. If the set has no sprite of that name, the
// icon keeps its current one.
void EffectItem::Assign(Data conf) {
    ui::MPBehaviour<SpecialEffect>::Assign(conf);
    if (!conf) return;
    const std::string type = conf->type == SpecialEffect::DOUBLING ? "DOUBLING" : "MAGNET";
    if (Icon && Icons)
        if (auto sprite = Icons->Get(type)) Icon->SetSprite(engine::Asset<engine::Sprite>(type, sprite));
    ui::SetText(TimeLeft, LHelp::FormatTimeLeft(conf->end));
}

void EffectItem::OnClick() {
    const std::shared_ptr<SpecialEffect> effect = AssignedTo();
    if (!effect) return;
    // Replaces the three characters of the first {0} with the time left at the moment of the tap;
    // a translation without the mark is shown as it stands.
    std::string text = Text("TOASTEFFECTEXPIRESIN_0TIME");
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, LHelp::FormatTimeLeft(effect->end));
    ToastSystem::Show(text);
}
