#include "shop/PopupSpecialDeal.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/MainUI.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(PopupSpecialDeal, BASE(ui::MPBehaviour<>),
          FIELDS(popup, TitleText, DescriptionText, ChestImage, GemImage, CoinImage, GemText, CoinText, SeasonIcon));

namespace {

std::string TextOf(schema::Localization::EKey key) {
    return Game::localization ? Game::localization->Get(key) : std::string();
}

void ShowArt(engine::Image& image, const std::shared_ptr<const SpriteSet>& set, const std::string& name) {
    if (!set) return;
    if (std::shared_ptr<engine::Sprite> sprite = set->Get(name))
        image.SetSprite(engine::Asset<engine::Sprite>(name, std::move(sprite)));
}

} // namespace

void PopupSpecialDeal::Show(bool season) {
    ui::Singleton<MainUI>::DoIfNotNull([season](MainUI& main) { main.StartRoutine(ShowCo(season)); });
}

std::shared_ptr<SpecialDealData> PopupSpecialDeal::DealOnOffer(bool season) {
    GamePlayer* player = Game::gamePlayer.get();
    if (!player) return nullptr;
    const schema::MetaGame::League league = player->League();
    for (const std::shared_ptr<SpecialDealData>& deal : Game::settings().SpecialDeals()) {
        if (!deal || !deal->subDeals.empty() || deal->season != season || deal->unlimited || deal->resetsAfter)
            continue;
        if (league < deal->minLeague || league >= deal->maxLeague) continue;
        if (player->HasBoughtSpecialDeal(deal->GetRecordID(*player))) continue;
        return deal;
    }
    return nullptr;
}

engine::Routine PopupSpecialDeal::ShowCo(bool season) {
    while (PopupSystem::ShowingPopup())
        co_await engine::NextFrame{};
    const std::shared_ptr<SpecialDealData> deal = DealOnOffer(season);
    PopupSpecialDeal* popup = ui::Singleton<PopupSpecialDeal>::Instance().Get();
    if (!deal || !popup) co_return;
    popup->Assign(deal);
    popup->popup.Show();
}

void PopupSpecialDeal::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    if (!conf) return;
    TitleText->SetText(TextOf(conf->titleText));
    DescriptionText->SetText(TextOf(conf->descriptionText));
    ShowArt(*ChestImage, Game::packArt, boost::describe::enum_to_string(conf->chest, "Free"));
    ChestImage->GetObject().SetActive(conf->givesChest);
    GemImage->GetObject().SetActive(conf->gems > 0);
    GemText->GetObject().SetActive(conf->gems > 0);
    GemText->SetText(LHelp::FormatCurrency(conf->gems));
    CoinImage->GetObject().SetActive(conf->coins > 0);
    CoinText->GetObject().SetActive(conf->coins > 0);
    CoinText->SetText(LHelp::FormatCurrency(conf->coins));
    SeasonIcon->GetObject().SetActive(conf->season);
    if (conf->season)
        ShowArt(*SeasonIcon, Game::leagueArt, boost::describe::enum_to_string(conf->seasonLevel, "League1"));
}
