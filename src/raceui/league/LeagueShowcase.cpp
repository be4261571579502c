/*
 * Fills the global game state with a made-up profile and binds the league widget to it, so that
 * the collect sequence can be played without the main screen. On the first frame it loads the
 * texts and the balance table if they are absent, builds a player with a won race pending, points
 * the shared reward displays at this scene's own objects and then assigns the player to the
 * widget. The promotion button works on the same global profile and table.
 */
#include "raceui/league/LeagueShowcase.h"

#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "engine/assets/Assets.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "model/MetaGame.h"
#include "model/RaceCollection.h"
#include "profile/GamePlayer.h"
#include "raceui/league/LeagueWidgetAnimationHelper.h"
#include "raceui/league/LeagueWidgetUI.h"
#include "raceui/league/PopupZoneList.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
#include "ui/SinkEffect.h"

COMPONENT(LeagueShowcase,
          FIELDS(Widget, List, CoinSink, GemSink, TrophySink, TokenSink, CoinAmount, GemAmount, TrophyAmount,
                 TokenAmount, OPTIONAL(ChestSlot), Trophies, WonTrophies),
          HANDLERS(ShowPromotion));

void LeagueShowcase::OnFirstFrame() {
    // The showcase opens without the loader, whose hub would read the texts and the balance table.
    if (!Game::localization) Game::localization = schema::Localization::LoadDefaultValues();
    if (!Game::metaGame)
        if (engine::Assets* assets = engine::Assets::OfCurrentWorld())
            Game::metaGame = schema::MetaGame::LoadDefaultValues(*assets);
    // The profile's trophies are set before the calls to `League()` below, which pick the league
    // for the chest bars.
    auto player = std::make_shared<GamePlayer>();
    player->Trophies = Trophies;
    player->SoftCurrency = 1840;
    player->HardCurrency = 35;
    player->Spintokens = 3;
    // One win short of a chest: with four wins per chest the player starts at three bars, and
    // crediting the won race makes the fourth, which starts the chest award. The balance table is
    // needed by now, since `WinsPerChest` reads it.
    player->ChestBars = LeagueWidgetUI::WinsPerChest(player->League()) - 1;
    player->NeedToSeeLeagueAnimation = player->League();
    player->RaceCollection = std::make_shared<RaceCollection>();
    RaceCollection& pending = *player->RaceCollection;
    pending.state = RaceCollection::Won;
    pending.Trophies = WonTrophies;
    pending.SC = 64;
    pending.HC = 2;
    pending.Spintokens = 1;
    pending.Rings = 12;
    // The animation helper reads the global player while the widget uses the assigned one, so both
    // must be the same object.
    Game::gamePlayer = player;

    CoinAmount->SetText(LHelp::FormatCurrency(player->SoftCurrency));
    GemAmount->SetText(LHelp::FormatCurrency(player->HardCurrency));
    TrophyAmount->SetText(LHelp::FormatCurrency(player->Trophies));
    TokenAmount->SetText(std::to_string(player->Spintokens));
    LeagueWidgetAnimationHelper::RewardDisplays& displays = LeagueWidgetAnimationHelper::displays;
    displays.SCTarget = CoinSink;
    displays.HCTarget = GemSink;
    displays.ThrophyTarget = TrophySink;
    displays.SpintokensTarget = TokenSink;
    displays.SoftCurrency = CoinAmount;
    displays.HardCurrency = GemAmount;
    displays.TrophyCountText = TrophyAmount;
    displays.Spinktokens = TokenAmount;
    displays.NewestChestSlot = ChestSlot;
    // Assigned last, when the profile and the displays that a collect uses are complete.
    Widget->Assign(player);
}

void LeagueShowcase::ShowPromotion() {
    if (!Game::gamePlayer || !Game::metaGame) return;
    PopupSystem::HideAllPopupsEverywhere();
    // Called before `Assign`, in the same order as the widget's own promotion.
    List->SetAnimFromPrev();
    List->Assign(Game::metaGame->_Progress);
    List->popup.Show();
}
