/*
 * Fills an offer tile from its assigned settings and turns a tap into a profile entry. Assign only
 * reads the profile: it compares the player's highest league with the settings' UnlocksAt and
 * shows either the open or the locked look. OnClick is the writing side: it changes the player's
 * challenge list, announces the change and scrolls the page up.
 */
#include "social/map/MapChallengeOfferItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/MainUI.h"
#include "model/MapChallenge.h"
#include "profile/GamePlayer.h"
#include "social/ChallengePageUI.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(MapChallengeOfferItem, BASE(ui::MPBehaviour<>),
          FIELDS(TypeText, StatusText, StatusBar, Lock, Button, OPTIONAL(NoConnection), ConnectionNotReadyButton,
                 TopBarColors, LockIcon, LockBanner, LockText, OPTIONAL(LockedName), BGImage, BGSprite,
                 OPTIONAL(BGSPriteCN)),
          HANDLERS(OnClick, ConnectionNotReady));

void MapChallengeOfferItem::Assign(Data conf) {
    ui::MPBehaviour<MapChallengeSettings>::Assign(conf);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !player) return;
    const MapChallengeSettings& settings = *conf;

    ui::SetText(TypeText, ui::Localized("WILDCARD"));
    // The CNVersion picture needs both the setting and a bound sprite; otherwise the tile falls
    // back to BGSprite.
    if (BGImage) BGImage->SetSprite(Game::settings().CNVersion && BGSPriteCN ? BGSPriteCN : BGSprite);
    const bool open = player->HighestLeague() >= settings.UnlocksAt;
    // The bar index is 0 or 2, so a list of two colours leaves a locked bar's colour as it was.
    const size_t bar = open ? OpenColour : LockedColour;
    if (StatusBar && bar < TopBarColors.size()) StatusBar->SetColor(TopBarColors[bar]);
    ui::Show(Lock, !open);
    // Locked, the bar's place holds the kind's name as a plain caption: a bar there would look like a button.
    if (StatusBar && LockedName) StatusBar->GetObject().SetActive(open);
    if (Button) Button->SetInteractable(open);
    if (open) {
        ui::SetText(StatusText, ui::Localized("READYTOJOIN"));
        return;
    }
    // League values count from 0 while the text counts from 1: a value of 4 reads as 5.
    const std::string league = ui::LocalizedFormat("LEAGUENUMBER_0NUMBER", int32_t(settings.UnlocksAt) + 1);
    ui::SetText(LockText, ui::LocalizedFormat("CHALLENGES_LOCKED", league));
    ui::SetText(StatusText, ui::Localized("MCCREWBATTLE"));
    ui::SetText(LockedName, ui::Localized("MCCREWBATTLE"));
    // The enumerator's name is the key for both pictures, so renaming an enumerator means renaming
    // its art entries.
    const std::string leagueName = boost::describe::enum_to_string(settings.UnlocksAt, "");
    ui::SetSpriteFrom(LockIcon, Game::leagueArt, leagueName);
    ui::SetSpriteFrom(LockBanner, Game::leagueGradients, leagueName);
}

void MapChallengeOfferItem::OnClick() {
    const std::shared_ptr<MapChallengeSettings> settings = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!settings || !player) return;
    // Only an empty list gets an entry, so repeated taps add no second one; the new entry carries
    // just the settings' Id.
    if (player->CurrentMapChallenges.empty()) {
        auto entry = std::make_shared<MapChallenge>();
        entry->Id = settings->Id;
        player->CurrentMapChallenges.push_back(std::move(entry));
    }
    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
    ui::Singleton<ChallengePageUI>::DoIfNotNull([](ChallengePageUI& page) { page.ScrollToTop(); });
}

void MapChallengeOfferItem::ConnectionNotReady() {
    ui::Singleton<MainUI>::DoIfNotNull([](MainUI& main) { main.OnCloudSaveOff(); });
}
