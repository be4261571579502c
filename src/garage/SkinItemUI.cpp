/*
 * Draws one skin tile from its SkinData together with two pieces of outside state: the skin being
 * viewed, held by PopupCardDetails, and the equipped skin, read through the player's profile. A
 * tile keeps no copy of either, so it must be assigned again when one changes. OnSelect therefore
 * updates both first and then reassigns the popup's tiles.
 */
#include "garage/SkinItemUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/CarView3D.h"
#include "garage/CardLooks.h"
#include "garage/PopupCardDetails.h"
#include "model/UserAdditionalData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/ButtonEffect.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

COMPONENT(SkinItemUI, BASE(ui::MPBehaviour<>),
          FIELDS(Button, OPTIONAL(ButtonEffect), Icon, SelectedFrame, OwnedBadge, Glow, OPTIONAL(OverdriveBoostBadge),
                 OPTIONAL(CommingSoonObjects), NormalColor, CommingSoonColor, OPTIONAL(DiscountGroup),
                 OPTIONAL(DiscountIcon), OPTIONAL(DiscountSprite), OPTIONAL(DiscountSpriteCN)),
          HANDLERS(OnSelect));

// The default look is recognised by its name being equal to the car's enumerator name, and counts
// as owned even with no player loaded. Other names are searched for in the player's Skins.
bool SkinItemUI::IsOwned(const SkinData& skin) {
    if (skin.SkinName.empty()) return false;
    if (skin.SkinName == boost::describe::enum_to_string(skin.ForCar, "")) return true;
    const GamePlayer* player = Game::gamePlayer.get();
    return player && std::ranges::find(player->Skins, skin.SkinName) != player->Skins.end();
}

void SkinItemUI::Assign(Data conf) {
    ui::MPBehaviour<SkinData>::Assign(conf);
    if (!conf) return;
    const SkinData& skin = *conf;
    const bool cn = Game::settings().CNVersion;
    if (engine::Image* icon = DiscountIcon.Get()) {
        const engine::Asset<engine::Sprite>& sprite = cn ? DiscountSpriteCN : DiscountSprite;
        // If the chosen variant has no sprite, the icon keeps the picture it already has.
        if (sprite.Get()) icon->SetSprite(sprite);
    }
    const bool placeholder = skin.SkinName.empty();
    // Set in both directions, because the same tile may be assigned a placeholder first and a real
    // skin later.
    if (engine::Button* button = Button.Get()) button->SetInteractable(!placeholder);
    if (ButtonEffect) ButtonEffect->SetEnabled(!placeholder);
    const bool owned = IsOwned(skin);

    // Both stay empty when there is no details popup; a named skin then gets no frame.
    std::string viewing, equipped;
    ui::Singleton<PopupCardDetails>::DoIfNotNull([&](PopupCardDetails& details) {
        viewing = details.viewingSkin;
        if (const std::shared_ptr<Card> card = details.AssignedTo(); card && Game::gamePlayer)
            equipped = card->GetAdditionalData(ProfileCardOwner(Game::gamePlayer)).skin;
    });
    const std::string carName = boost::describe::enum_to_string(skin.ForCar, "");
    const bool selected = !placeholder && viewing == skin.SkinName;
    if (ButtonEffect && !placeholder) ButtonEffect->SetSelection(selected);
    ui::Show(SelectedFrame, selected);
    // With nothing equipped on record, the glow falls to the default look, the skin named after
    // the car.
    ui::Show(Glow, !placeholder && (equipped == skin.SkinName || (equipped.empty() && skin.SkinName == carName)));
    ui::Show(OwnedBadge, owned);
    const auto& boosted = Game::settings().OverdriveBoostSkins;
    ui::Show(OverdriveBoostBadge, !placeholder && std::ranges::find(boosted, skin.SkinName) != boosted.end());

    // A placeholder has no art of its own, so it borrows the car's picture, tinted with
    // CommingSoonColor.
    ui::SetSpriteFrom(Icon, Game::cardArt, placeholder ? carName : skin.SkinName);
    if (engine::Image* icon = Icon.Get()) icon->SetColor(placeholder ? CommingSoonColor : NormalColor);
    ui::ShowAll(CommingSoonObjects, placeholder);
    ui::Show(DiscountGroup, !owned && skin.Discount > 0);
}

void SkinItemUI::OnSelect() {
    const std::shared_ptr<SkinData> skin = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!skin || skin->SkinName.empty()) return;
    // A skin that isn't owned skips this block and is only previewed. Equipping comes before the
    // tiles are reassigned, since Assign reads the equipped skin back from the profile.
    if (IsOwned(*skin) && player) {
        player->SetSkin(skin->ForCar, skin->SkinName);
        ui::MPBehaviour<>::NotifyChange(player);
    }
    ui::Singleton<PopupCardDetails>::DoIfNotNull([&](PopupCardDetails& details) {
        // Must be set before the loop below, where each tile compares its own name with it.
        details.viewingSkin = skin->SkinName;
        details.BindTags();
        // All tiles are redrawn, not just this one, so that the previously viewed tile loses its
        // frame and the previously equipped one its glow.
        for (const engine::Ref<SkinItemUI>& item : details.skinItems)
            if (item) item->ReAssign();
        ui::Singleton<CarView3D>::DoIfNotNull([&](CarView3D& preview) {
            preview.RespawnCar(skin->SkinName);
            preview.ResetView();
        });
        details.UpdateSkins(false, PopupCardDetails::None);
    });
}
