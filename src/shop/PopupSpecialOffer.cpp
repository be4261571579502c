#include "shop/PopupSpecialOffer.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "model/MetaGame.h"
#include "model/SpecialOffers.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(PopupSpecialOffer, BASE(ui::MPBehaviour<>),
          FIELDS(popup, Message, CarFrameGroup, OPTIONAL(CarFrame), CarIcon, CarCount, MagnetImage, DoublingImage,
                 Description, GemButtonObject, GemButtonPrice, OPTIONAL(TimeLeftText)),
          HANDLERS(OnBuyByGem, Reward));
COMPONENT(EffectItem, BASE(ui::MPBehaviour<>), FIELDS(Icon, TimeLeft, Icons), HANDLERS(OnClick));

namespace {

constexpr float TickSeconds = 1.0f;

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

const SpecialOffers* OfferSettings() {
    return Game::settings().SpecialOffers().Get();
}

void TimeNextOffer() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (const SpecialOffers* offers = OfferSettings(); offers && player) offers->RemoveAndWaitNext(*player);
}

void LogOfferEvent(const std::string& name) {
    engine::World* world = engine::World::TryCurrent();
    if (host::Host* host = world ? world->Get<host::Host>() : nullptr) host->Analytics.LogEvent(name);
}

} // namespace

void PopupSpecialOffer::Assign(Data conf) {
    ui::MPBehaviour<TrophyHuntReward>::Assign(conf);
    gemPrice = -1;
    if (!conf) return;
    const TrophyHuntReward& offer = *conf;
    const SpecialOffers* offers = OfferSettings();
    const int vanity = offers ? offers->GemPriceVanity : 0;
    const int effects = offers ? offers->GemPriceEffects : 0;
    const bool cards = offer.CardCount > 0;
    const bool magnet = offer.MagnetSeconds > 0;
    const bool doubling = !magnet && offer.DoubleSeconds > 0;
    ui::Show(CarFrameGroup, cards);
    ui::Show(MagnetImage, magnet);
    ui::Show(DoublingImage, doubling);
    ui::Show(Description, !cards && !magnet && !doubling);
    std::string headline;
    if (magnet || doubling) {
        gemPrice = effects;
        analyticsType = magnet ? "Magnet" : "Double";
        const std::string key = std::string(gemPrice >= 1 ? "GET_" : "GETFORFREE_") + (magnet ? "MAGNET" : "DOUBLING");
        headline = Text(key);
        ui::SetText(Description, LHelp::FormatTimeLeftStaticLong(magnet ? offer.MagnetSeconds : offer.DoubleSeconds));
        ui::Show(Description, true);
    } else if (cards) {
        gemPrice = vanity;
        analyticsType = "Card";
        headline = Text(gemPrice >= 1 ? "GET_CAR" : "GETFORFREE_CAR");
        if (Game::metaGame && Game::metaGame->_Cards) {
            const std::string rarity =
                boost::describe::enum_to_string(Game::metaGame->_Cards->GetCardSafe(offer.Card).Rarity, "");
            ui::SetSpriteFrom(CarFrame, Game::rarityBGs, rarity);
        }
        ui::SetSpriteFrom(CarIcon, Game::cardArt, boost::describe::enum_to_string(offer.Card, ""));
        ui::SetText(CarCount, "x" + std::to_string(offer.CardCount));
    } else if (offer.GrantedKind() != TrophyHuntReward::Kind::None) {
        gemPrice = vanity;
        analyticsType = "Vanity";
        headline = Text("SPECIALOFFER");
        ui::SetText(Description, offer.GetDescription());
    }
    ui::SetText(Message, headline);
    ui::Show(GemButtonObject, gemPrice >= 1);
    if (gemPrice >= 1) ui::SetText(GemButtonPrice, std::to_string(gemPrice));
    if (const GamePlayer* player = Game::gamePlayer.get())
        ui::SetText(TimeLeftText, LHelp::FormatTimeLeft(player->CurrentSpeciealOfferTime));
    engine::Ref<PopupSpecialOffer> self(this);
    popup.HideDelegate = [self] {
        if (PopupSpecialOffer* alive = self.Get()) alive->Decline();
    };
    if (!ticking) StartRoutine(Tick(self));
}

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
    if (player->HardCurrency < gemPrice) {
        ToastSystem::Show(Text("NOTENOUGHHC"));
        return;
    }
    ui::sounds::Play("SpendGem");
    player->HardCurrency -= gemPrice;
    Reward();
}

void PopupSpecialOffer::Reward() {
    const std::shared_ptr<TrophyHuntReward> offer = AssignedTo();
    PopupSystem::HideAllPopupsEverywhere();
    TimeNextOffer();
    if (offer) offer->Reward(nullptr, false);
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
    LogOfferEvent("SO_Accept_" + analyticsType);
}

void PopupSpecialOffer::Decline() {
    ticking = false;
    TimeNextOffer();
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
    LogOfferEvent("SO_Refuse_" + analyticsType);
}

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
    std::string text = Text("TOASTEFFECTEXPIRESIN_0TIME");
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, LHelp::FormatTimeLeft(effect->end));
    ToastSystem::Show(text);
}
