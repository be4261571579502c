/*
 * Shows one emoji set as a tile of the card details popup and handles a tap on it. Assign draws
 * the faces from the loaded sprite sets, then reads the popup's card and viewingEmoji to decide on
 * badge, glow and selection. Select changes that shared state and has the popup's tiles assign
 * themselves again, so a tile stores no selection of its own. An owned set is also put on the
 * card, while one not owned is only viewed.
 */
#include "garage/EmojiItemUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/PopupCardDetails.h"
#include "model/UserAdditionalData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/ButtonEffect.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"

#include <algorithm>
#include <iterator>

COMPONENT(EmojiItemUI, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(BG), Icon, OPTIONAL(SelectedFrame), OPTIONAL(OwnedBadge), OPTIONAL(Glow),
                 OPTIONAL(ButtonEffect), OPTIONAL(DiscountGroup), OPTIONAL(DiscountIcon), OPTIONAL(DiscountSprite),
                 OPTIONAL(DiscountSpriteCN)),
          HANDLERS(Select));

std::shared_ptr<const SpriteSet> EmojiItemUI::GetEmojiSet(std::string_view name) {
    // The game loads one set per row of the settings, in their order.
    const auto& rows = Game::settings().emojis;
    // Row and set are paired by index, so a null row is skipped but still counts. The second bound
    // covers a list of sets shorter than the settings: a row beyond it gives null.
    for (size_t i = 0; i < rows.size() && i < Game::emojis.size(); ++i)
        if (rows[i] && rows[i]->EmojiName == name) return Game::emojis[i];
    return nullptr;
}

void EmojiItemUI::ShowFaces(const std::vector<engine::Ref<engine::Image>>& images, std::string_view set) {
    const std::shared_ptr<const SpriteSet> faces = GetEmojiSet(set);
    // The image at each position gets the face of the same position; images beyond the known faces
    // are left alone.
    for (size_t i = 0; i < images.size() && i < std::size(Faces); ++i)
        ui::SetSpriteFrom(images[i], faces, Faces[i]);
}

bool EmojiItemUI::IsOwned(const EmojiData& emoji) {
    // An emoji without a price in either currency belongs to everyone, even before a profile
    // exists. A priced one has to be in the profile's list.
    if (emoji.CostHC <= 0 && emoji.CostSC <= 0) return true;
    const GamePlayer* player = Game::gamePlayer.get();
    return player && std::ranges::find(player->Emojis, emoji.EmojiName) != player->Emojis.end();
}

void EmojiItemUI::Assign(Data conf) {
    ui::MPBehaviour<EmojiData>::Assign(conf);
    if (!conf) return;
    const EmojiData& emoji = *conf;
    if (engine::Image* icon = DiscountIcon.Get()) {
        const engine::Asset<engine::Sprite>& sprite = Game::settings().CNVersion ? DiscountSpriteCN : DiscountSprite;
        // Without an assigned sprite the icon keeps the picture it has.
        if (sprite.Get()) icon->SetSprite(sprite);
    }
    ShowFaces(Icon, emoji.EmojiName);
    const bool owned = IsOwned(emoji);
    const auto& rows = Game::settings().emojis;
    // The first row is the default: its tile glows when the card has no emoji of its own.
    const std::string first = !rows.empty() && rows.front() ? rows.front()->EmojiName : std::string();
    std::string viewing;
    ui::Singleton<PopupCardDetails>::DoIfNotNull([&](PopupCardDetails& details) {
        // Taken before the return below, so the selection still shows when there is no badge, card
        // or profile.
        viewing = details.viewingEmoji;
        const std::shared_ptr<Card> card = details.AssignedTo();
        if (!OwnedBadge || !card || !Game::gamePlayer) return;
        const std::string equipped = card->GetAdditionalData(ProfileCardOwner(Game::gamePlayer)).emoji;
        ui::Show(OwnedBadge, owned);
        ui::Show(Glow, equipped == emoji.EmojiName || (equipped.empty() && emoji.EmojiName == first));
    });
    const bool selected = viewing == emoji.EmojiName;
    if (ButtonEffect) ButtonEffect->SetSelection(selected);
    ui::Show(SelectedFrame, selected);
    // A discount matters only while the emoji can still be bought.
    ui::Show(DiscountGroup, !owned && emoji.Discount > 0);
}

void EmojiItemUI::Select() {
    const std::shared_ptr<EmojiData> emoji = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!emoji || !player) return;
    ui::Singleton<PopupCardDetails>::DoIfNotNull([&](PopupCardDetails& details) {
        const std::shared_ptr<Card> card = details.AssignedTo();
        // Only an owned emoji is stored for the card's car and announced to the profile's
        // listeners.
        if (IsOwned(*emoji) && card) {
            player->SetEmoji(card->type, emoji->EmojiName);
            ui::MPBehaviour<>::NotifyChange(player);
        }
        details.UpdateSkins(false, PopupCardDetails::None);
        // Has to be set before the tiles are reassigned, because each compares its own name with
        // it to decide whether it is selected.
        details.viewingEmoji = emoji->EmojiName;
        for (const engine::Ref<EmojiItemUI>& item : details.emojiItems)
            if (item) item->ReAssign();
        details.UpdateSkins(false, PopupCardDetails::None);
    });
}
