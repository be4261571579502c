/*
 * Turns one won reward into a title, a text and a picture, and credits it to the player in the
 * same call that first shows it. Assign notes the purse, lets the reward credit itself, draws it
 * through Show and then reports a rise in gems or coins as a conversion. Show asks Describe for
 * texts and sprite and picks one of three displays: the plain picture, a spawned plate or the car
 * card. A redraw enters at Show, so it changes neither the purse nor the conversion area.
 */
#include "shop/PopupSpecialReward.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/MetaGame.h"
#include "model/SkinData.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(PopupSpecialReward, BASE(ui::MPBehaviour<>),
          FIELDS(popup, Title, Description, Picture, OPTIONAL(ConversionObject), OPTIONAL(ConversionResultHC),
                 OPTIONAL(ConversionResultSC), OPTIONAL(ConvesionResult), OPTIONAL(CarFrame), OPTIONAL(CarFrameImage),
                 OPTIONAL(CarIcon), OPTIONAL(CarDecoration), OPTIONAL(CarCount), OPTIONAL(PlateParent)),
          HANDLERS(OnOk));

namespace {

using Kind = TrophyHuntReward::Kind;

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

// Replaces the first "{0}" only, 3 being that placeholder's length; a text without it comes back
// unchanged.
std::string Formatted(std::string_view key, const std::string& value) {
    std::string text = Text(key);
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

// A value without a described enumerator becomes "ROOKIE", so the text keys and sprite names built
// from the result are never left without a car.
std::string CarName(schema::MetaGame::ECard car) {
    return boost::describe::enum_to_string(car, "ROOKIE");
}

/// "Lumen paint job": a skin is named after its car; a skin the settings do not list is left unnamed.
std::string SkinName(const std::string& skin) {
    // Two lookups are nested here: the car's own text is found under its "Car_" key and then put
    // into the "SKINNAME" pattern.
    const std::shared_ptr<SkinData> row = Game::settings().GetSkin(skin);
    return row ? Formatted("SKINNAME", Text("Car_" + CarName(row->ForCar))) : std::string();
}

// A set that is not loaded counts as one without the picture, so callers need to test only the
// returned sprite.
std::shared_ptr<engine::Sprite> FromSet(const std::shared_ptr<const SpriteSet>& set, std::string_view name) {
    return set ? set->Get(name) : nullptr;
}

/// The emoji set's own face: the first picture of the set of that settings row.
std::shared_ptr<engine::Sprite> EmojiFace(const std::string& name) {
    // Settings rows and Game::emojis are paired by index, hence the two bounds in the loop. A row
    // whose name matches but whose set is missing or empty does not end the search.
    const std::vector<std::shared_ptr<EmojiData>>& rows = Game::settings().emojis;
    for (size_t index = 0; index < rows.size() && index < Game::emojis.size(); ++index) {
        const SpriteSet* set = Game::emojis[index].get();
        if (rows[index] && rows[index]->EmojiName == name && set && !set->Set.empty()) return set->Set.front().Shared();
    }
    return nullptr;
}

/// A picture by its path under the art folder; none when it is not there.
std::shared_ptr<engine::Sprite> Art(const std::string& path) {
    // The existence test needs the art folder and the extension, the load only the path below the
    // folder: "plates/X" is tested as "art/plates/X" with ".svg" but loaded as "plates/X". Asking
    // first turns a missing picture into null.
    engine::Assets* assets = engine::World::Current().Get<engine::Assets>();
    return assets && assets->Exists("art/" + path, ".svg") ? assets->Load<engine::Sprite>(path) : nullptr;
}

// What Show puts on the popup. An empty description hides its line and a null sprite hides the
// picture; spriteName is the name under which the sprite is wrapped as an asset.
struct Shown {
    std::string title;
    std::string description;
    std::string spriteName;
    std::shared_ptr<engine::Sprite> sprite;
};

// Each branch fills the four fields in the order title, description, sprite name, sprite. It
// touches no widget and grants nothing, so Show can call it as often as it redraws.
Shown Describe(const TrophyHuntReward& reward) {
    Shown shown;
    switch (reward.GrantedKind()) {
    case Kind::Plate:
        shown = {Text("REWARDPLATE"), Text("PLATE_" + reward.Plate), reward.Plate, Art("plates/" + reward.Plate)};
        break;
    // Emoji sets and smokes have no names of their own in the texts: the headline and the picture tell them, and
    // their settings names are never shown to the player.
    case Kind::Emoji:
        shown = {Text("REWARDEMOJI"), "", reward.Emoji, EmojiFace(reward.Emoji)};
        break;
    case Kind::Smoke:
        shown = {Text("REWARDSMOKE"), "", reward.Smoke, FromSet(Game::tireSmokes, reward.Smoke)};
        break;
    case Kind::Skin:
        shown = {Text("REWARDSKIN"), SkinName(reward.Skin), reward.Skin, FromSet(Game::cardArt, reward.Skin)};
        break;
    case Kind::Cards: {
        const std::string car = CarName(reward.Card);
        std::string title = Text("REWARDCAR");
        // Each placeholder is searched afresh, so a translation may put them in either order or
        // leave one out. With 3 cards of a car called "Safari", "x{0} {1}" becomes "x3 {1}" and
        // then "x3 Safari".
        for (const auto& [placeholder, value] :
             {std::pair{"{0}", std::to_string(reward.CardCount)}, std::pair{"{1}", Text("Car_" + car)}})
            if (const size_t at = title.find(placeholder); at != std::string::npos)
                title.replace(at, std::string_view(placeholder).size(), value);
        shown = {Text("SPECIALREWARDPOPUPTITLE"), title, car, FromSet(Game::cardArt, car)};
        break;
    }
    // The effect pictures of the offer and of the main screen's badge, so that the three agree.
    case Kind::Magnet:
        shown = {Text("SPECIALREWARDPOPUPTITLE"),
                 Formatted("REWARDMAGNET", LHelp::FormatTimeLeftStatic(reward.MagnetSeconds)), "effects/MAGNET",
                 Art("effects/MAGNET")};
        break;
    case Kind::Doubling:
        shown = {Text("SPECIALREWARDPOPUPTITLE"),
                 Formatted("REWARDDOUBLING", LHelp::FormatTimeLeftStatic(reward.DoubleSeconds)), "effects/DOUBLING",
                 Art("effects/DOUBLING")};
        break;
    // Any other kind supplies its own description and goes without a picture.
    default:
        shown = {Text("SPECIALREWARDPOPUPTITLE"), reward.GetDescription(), "", nullptr};
        break;
    }
    return shown;
}

} // namespace

void PopupSpecialReward::Assign(Data conf) {
    ui::MPBehaviour<TrophyHuntReward>::Assign(conf);
    if (!conf) return;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // The purse must be read before the credit, because a conversion is recognised only by the
    // difference afterwards.
    int64_t coinsBefore = 0, gemsBefore = 0;
    if (player) {
        coinsBefore = player->SoftCurrency;
        gemsBefore = player->HardCurrency;
    }
    // The comparison is by pointer: the same reward object assigned twice in a row is credited
    // once, while another object with equal contents is credited again.
    if (player && Game::metaGame && granted != conf) conf->CreditItem(*player, Game::settings(), *Game::metaGame);
    granted = conf;
    Show(*conf);
    // What an owned item (or the cards a car cannot use) turned into, as the purse changed.
    const int64_t gems = player ? player->HardCurrency - gemsBefore : 0;
    const int64_t coins = player ? player->SoftCurrency - coinsBefore : 0;
    // Gems take precedence, so if both currencies rose only the gems are shown. With 100 gems
    // before and 105 after, the area shows 5; if neither rose, the count of 0 hides it.
    if (gems > 0)
        BindConversion(gems, true);
    else
        BindConversion(coins, false);
}

void PopupSpecialReward::OnOk() {
    PopupSystem::HideAllPopupsEverywhere();
}

void PopupSpecialReward::ReAssign() {
    if (const std::shared_ptr<TrophyHuntReward> reward = AssignedTo()) Show(*reward);
}

void PopupSpecialReward::BindConversion(int64_t count, bool gems) {
    engine::Object* area = ConversionObject.Get();
    // Nothing converted: amount and icons keep their old state, since the area around them is
    // switched off.
    if (count <= 0) {
        if (area) area->SetActive(false);
        return;
    }
    if (ConvesionResult) CodeExtensions::SetText(ConvesionResult.Get(), LHelp::FormatCurrency(count));
    if (engine::Object* icon = ConversionResultHC.Get()) icon->SetActive(gems);
    if (engine::Object* icon = ConversionResultSC.Get()) icon->SetActive(!gems);
    // The area is switched on last, when its amount and the one fitting currency icon are already
    // set.
    if (area) area->SetActive(true);
}

void PopupSpecialReward::Show(const TrophyHuntReward& reward) {
    const Shown shown = Describe(reward);
    if (Title) CodeExtensions::SetText(Title.Get(), shown.title);
    if (Description) {
        CodeExtensions::SetText(Description.Get(), shown.description);
        Description->GetObject().SetActive(!shown.description.empty());
    }
    const bool cards = reward.GrantedKind() == Kind::Cards;
    // A plate is shown as the plate itself, its emblem and title drawn on its design, where there is room for it.
    const bool plateShown = reward.GrantedKind() == Kind::Plate && PlateParent;
    if (engine::Image* picture = Picture.Get()) {
        // The picture gives way to the card and plate displays. A plate reward still uses it when
        // the layout has no PlateParent.
        picture->GetObject().SetActive(shown.sprite != nullptr && !cards && !plateShown);
        if (shown.sprite) picture->SetSprite(engine::Asset<engine::Sprite>(shown.spriteName, shown.sprite));
    }
    if (PlateParent) PlateParent->GetObject().SetActive(plateShown);
    // The popup passes itself as the plate's holder; SetPlate and GetPlate below keep the
    // reference.
    if (plateShown) NamePlate::SpawnInto(*this, *this, PlateParent->GetObject(), reward.Plate, "", true);
    // Set for every kind of reward, because the same popup is reused and a card shown earlier must
    // disappear.
    if (engine::Object* frame = CarFrame.Get()) frame->SetActive(cards);
    // From here on only the card is drawn. Its rarity comes from the meta game's card table, so
    // without that table the frame keeps its earlier contents.
    if (!cards || !Game::metaGame || !Game::metaGame->_Cards) return;
    const std::string car = CarName(reward.Card);
    const std::string rarity =
        boost::describe::enum_to_string(Game::metaGame->_Cards->GetCardSafe(reward.Card).Rarity, "Tier1");
    // A name without a sprite leaves the image as it was instead of blanking it.
    auto show = [](const engine::Ref<engine::Image>& image, const std::shared_ptr<const SpriteSet>& set,
                   const std::string& name) {
        if (engine::Image* target = image.Get())
            if (std::shared_ptr<engine::Sprite> sprite = FromSet(set, name))
                target->SetSprite(engine::Asset<engine::Sprite>(name, sprite));
    };
    // Frame and decoration are looked up by the rarity's name, the icon by the car's name.
    show(CarFrameImage, Game::rarityBGs, rarity);
    show(CarDecoration, Game::rarityDecorations, rarity);
    show(CarIcon, Game::cardArt, car);
    if (CarCount) CodeExtensions::SetText(CarCount.Get(), "x" + std::to_string(reward.CardCount));
}

// The target is ignored because this popup has a single place for a plate.
void PopupSpecialReward::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* PopupSpecialReward::GetPlate(engine::Object&) {
    return plate.Get();
}
