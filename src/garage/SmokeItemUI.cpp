/*
 * Draws one smoke tile from its SmokeData and reacts to a tap on it. Assign works out each mark
 * afresh from three sources: the settings, the player, and the open PopupCardDetails, which holds
 * the card and the smoke being viewed. Select changes that shared state first and then has the
 * popup's tiles reassigned, so a tile keeps no selection flag of its own.
 */
#include "garage/SmokeItemUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/CarView3D.h"
#include "garage/PopupCardDetails.h"
#include "model/UserAdditionalData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/ButtonEffect.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"

#include <algorithm>

COMPONENT(SmokeItemUI, BASE(ui::MPBehaviour<>),
          FIELDS(BG, SelectedFrame, OwnedBadge, Glow, OPTIONAL(ButtonEffect), OPTIONAL(DiscountGroup),
                 OPTIONAL(DiscountIcon), OPTIONAL(DiscountSprite), OPTIONAL(DiscountSpriteCN)),
          HANDLERS(Select));

// The price test comes first, so a free smoke counts as owned even while there is no player; a
// priced one then needs its name in the player's Smokes.
bool SmokeItemUI::IsOwned(const SmokeData& smoke) {
    if (smoke.CostHC <= 0 && smoke.CostSC <= 0) return true;
    const GamePlayer* player = Game::gamePlayer.get();
    return player && std::ranges::find(player->Smokes, smoke.SmokeName) != player->Smokes.end();
}

void SmokeItemUI::Assign(Data conf) {
    ui::MPBehaviour<SmokeData>::Assign(conf);
    // A null conf still reaches the base class, but the widgets keep what they last showed.
    if (!conf) return;
    const SmokeData& smoke = *conf;
    if (engine::Image* icon = DiscountIcon.Get()) {
        const engine::Asset<engine::Sprite>& sprite = Game::settings().CNVersion ? DiscountSpriteCN : DiscountSprite;
        // A sprite that yields nothing leaves the icon's present picture in place.
        if (sprite.Get()) icon->SetSprite(sprite);
    }
    ui::SetSpriteFrom(BG, Game::tireSmokes, smoke.SmokeName);
    const bool owned = IsOwned(smoke);
    ui::Show(OwnedBadge, owned);
    const auto smokes = Game::settings().Smokes();
    // The first smoke of the settings is the default: with a list of "White", "Red" and nothing
    // equipped on the card, "White" glows. An empty list or a null first entry gives an empty
    // name.
    const std::string first = !smokes.empty() && smokes.front() ? smokes.front()->SmokeName : std::string();
    // Both stay empty when no popup exists; equipped also stays empty without a card or a player.
    std::string viewing, equipped;
    ui::Singleton<PopupCardDetails>::DoIfNotNull([&](PopupCardDetails& details) {
        viewing = details.viewingSmoke;
        if (const std::shared_ptr<Card> card = details.AssignedTo(); card && Game::gamePlayer)
            equipped = card->GetAdditionalData(ProfileCardOwner(Game::gamePlayer)).smoke;
    });
    // Glow marks the equipped smoke and SelectedFrame the viewed one, so after a tap on an unowned
    // smoke they sit on different tiles.
    ui::Show(Glow, equipped == smoke.SmokeName || (equipped.empty() && smoke.SmokeName == first));
    const bool selected = viewing == smoke.SmokeName;
    if (ButtonEffect) ButtonEffect->SetSelection(selected);
    ui::Show(SelectedFrame, selected);
    // Free smokes count as owned, so a discount set on one never shows.
    ui::Show(DiscountGroup, !owned && smoke.Discount > 0);
}

void SmokeItemUI::Select() {
    // These shared pointers keep the data and the player alive through the callbacks below, which
    // reassign this tile too.
    const std::shared_ptr<SmokeData> smoke = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!smoke || !player) return;
    // The first tap on any smoke completes this step, whether or not the smoke is owned.
    if (player->SmokeTutorial <= 0) {
        player->SmokeTutorial = 1;
        ui::MPBehaviour<>::NotifyChange(player);
    }
    ui::Singleton<PopupCardDetails>::DoIfNotNull([&](PopupCardDetails& details) {
        const std::shared_ptr<Card> card = details.AssignedTo();
        // An unowned smoke is only previewed. Equipping comes before the tiles are reassigned
        // because Assign reads the card's smoke for Glow.
        if (IsOwned(*smoke) && card) {
            player->SetSmoke(card->type, smoke->SmokeName);
            ui::MPBehaviour<>::NotifyChange(player);
        }
        details.UpdateSkins(false, PopupCardDetails::None);
        // Must be set before the loop, since Assign compares this name with its own smoke to place
        // the frame. The whole list is refreshed because the tile viewed before has to lose its
        // frame.
        details.viewingSmoke = smoke->SmokeName;
        for (const engine::Ref<SmokeItemUI>& item : details.smokeItems)
            if (item) item->ReAssign();
        details.UpdateSkins(false, PopupCardDetails::None);
    });
    ui::Singleton<CarView3D>::DoIfNotNull([&](CarView3D& preview) { preview.PuffSmoke(smoke->SmokeName); });
}
