/*
 * Fills the shop's chest tiles from rows of the chest table and keeps their free-pack countdown
 * running. A section binds one item per row and then redraws each of them. An item's Assign picks
 * between the priced, waiting and free looks, and while a free pack is still waiting it starts a
 * routine that reassigns the item every second. The shared ticking flag links the two: Assign
 * clears it when there is nothing to count, and the routine ends on that. A tap sells nothing
 * here; it hands an unowned chest to the detail popup.
 */
#include "shop/ShopChestItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/PopupChestDetail.h"
#include "model/Chest.h"
#include "model/PartsConfig.h"
#include "model/ShopFreePack.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/effects/UIParticles.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <fmt/format.h>

COMPONENT(ShopChestItem, BASE(ui::MPBehaviour<>),
          FIELDS(Icon, NameText, PriceText, OPTIONAL(particles), OPTIONAL(NextFreeGroup), OPTIONAL(NextFreeText),
                 PriceGroup, OPTIONAL(FreeGroup), OPTIONAL(Lock), OPTIONAL(UnlocksAt)),
          HANDLERS(OnBuy));
COMPONENT(ShopChestItemSection, BASE(ui::MPBehaviour<>));

namespace {

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

std::string ChestName(schema::MetaGame::EChest type) {
    return boost::describe::enum_to_string(type, "Free");
}

// The result points into the player's FSPacks, so use it at once and don't keep it. It is null
// when the player has no record of that type, which callers read as "no wait".
const ShopFreePack* FreeRecord(const GamePlayer& player, schema::MetaGame::EChest type) {
    for (const std::shared_ptr<ShopFreePack>& pack : player.FSPacks)
        if (pack && pack->type == type) return pack.get();
    return nullptr;
}

// Without a parts configuration this falls back to League1, so the league tests in Assign and
// OnBuy lock nobody out.
schema::MetaGame::League PartsLeague() {
    const GameSettings& settings = Game::settings();
    return settings.PartsConfig ? settings.PartsConfig->UnlocksAt : schema::MetaGame::League1;
}

// Leagues count from zero in code and from one on screen: value 2 reads as league 3.
std::string PartsUnlockText() {
    return fmt::format(fmt::runtime(Text("UNLOCKSAT")),
                       fmt::format(fmt::runtime(Text("LEAGUENUMBER_0NUMBER")), int(PartsLeague()) + 1));
}

} // namespace

// A moment already past gives 0 rather than a negative time, so Assign can test for "left > 0"
// alone.
double ShopChestItem::FreeTimeLeft(const GamePlayer& player, schema::MetaGame::EChest type) {
    const ShopFreePack* record = FreeRecord(player, type);
    return record ? std::max(0.0, LHelp::GetTimeLeft(record->nextFree)) : 0.0;
}

void ShopChestItem::Assign(Data conf) {
    ui::MPBehaviour<schema::MetaGame::Chest>::Assign(conf);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !player || !Game::metaGame) return;
    // The tier is the row's place in the chest table, so conf has to be a row of that table and
    // not a copy.
    Tier = LHelp::GetIndexEnum<schema::MetaGame::EChest>(conf.get(), Game::metaGame->_Chest);
    const double left = FreeTimeLeft(*player, Tier);
    bool counting = false;
    // Three looks: a row with no free interval shows just its price; a waiting one shows the
    // countdown and the price, so it can still be bought; a due one shows the free group instead
    // of the price.
    if (conf->FreeEveryDays <= 0) {
        ui::Show(NextFreeGroup, false);
        ui::Show(FreeGroup, false);
        ui::Show(PriceGroup, true);
    } else if (left > 0) {
        ui::Show(NextFreeGroup, true);
        ui::Show(FreeGroup, false);
        const ShopFreePack* record = FreeRecord(*player, Tier);
        ui::SetText(NextFreeText, fmt::format(fmt::runtime(Text("PNEXTFREEIN")),
                                              LHelp::FormatTimeLeft(record ? record->nextFree : 0)));
        ui::Show(PriceGroup, true);
        counting = true;
    } else {
        ui::Show(NextFreeGroup, false);
        ui::Show(FreeGroup, true);
        ui::Show(PriceGroup, false);
    }
    const std::string name = ChestName(Tier);
    ui::SetSpriteFrom(Icon, Game::packArt, name);
    ui::SetText(NameText, Text("Chest_" + name));
    ui::SetText(PriceText, LHelp::FormatCurrency(conf->GetCost(player->League())));
    if (UIParticles* view = particles.Get()) {
        if (engine::ParticleSystem* source = ToastSystem::GetParticles("Chest_" + name)) {
            view->sourcePS = engine::Ref<engine::ParticleSystem>(source);
            view->UpdateSourceParticleSystem();
        }
    }
    // The flag keeps the reassigning done by TimeTick from starting a second routine on each tick.
    if (counting) {
        if (!ticking) StartRoutine(TimeTick(engine::Ref<ShopChestItem>(this)));
    } else {
        ticking = false;
    }
    // The lock goes by the highest league reached, while the price above uses the current league.
    ui::Show(Lock, int(player->HighestLeague()) < int(PartsLeague()));
    if (UnlocksAt) ui::SetText(UnlocksAt, PartsUnlockText());
}

// Redraws through ReAssign, so the tick on which the wait runs out also switches the tile to free
// and clears the flag. The item is tested again after the wait, as it may be gone or switched off
// by then.
engine::Routine ShopChestItem::TimeTick(engine::Ref<ShopChestItem> item) {
    item->ticking = true;
    while (item && item->ticking) {
        co_await engine::Seconds(1.0f);
        if (item && item->ticking) item->ReAssign();
    }
}

void ShopChestItem::OnDeactivate() {
    ticking = false;
    ui::MPBehaviour<schema::MetaGame::Chest>::OnDeactivate();
}

// Reads the state that Assign left on the groups, so it is only as fresh as the last redraw.
bool ShopChestItem::ShowsFree() const {
    return FreeGroup && FreeGroup->ActiveSelf() && GetObject().ActiveSelf();
}

void ShopChestItem::OnBuy() {
    const std::shared_ptr<schema::MetaGame::Chest> row = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!row || !player) return;
    float chances = 0;
    for (double chance : row->_PartChances)
        chances += float(chance);
    // Only a pack that can hold parts and gives no cards in League1 is held back; a pack with both
    // opens the popup in any league.
    if (chances > 0 && int(player->HighestLeague()) < int(PartsLeague()) &&
        row->GetCards(schema::MetaGame::League1) <= 0) {
        ToastSystem::Show(fmt::format(fmt::runtime(Text("FEATUREUNLOCKS_0LEAGUE")),
                                      fmt::format(fmt::runtime(Text("LEAGUENUMBER_0NUMBER")), int(PartsLeague()) + 1)));
        return;
    }
    auto chest = std::make_shared<Chest>();
    chest->type = Tier;
    chest->owned = false;
    chest->league = player->League();
    ui::Singleton<PopupChestDetail>::DoIfNotNull([&](PopupChestDetail& popup) {
        popup.Assign(chest);
        popup.popup.Show();
    });
}

void ShopChestItemSection::Assign(Data conf) {
    ui::MPBehaviour<Rows>::Assign(conf);
    if (!conf) return;
    AssignSubArray<schema::MetaGame::Chest, ShopChestItem>(*conf, items, 1);
    // A pack keeps its view across rebuilds: redraw its free state and price.
    for (const engine::Ref<ShopChestItem>& item : items)
        if (item && item->AssignedTo()) item->ReAssign();
}

bool ShopChestItemSection::AnyFree() const {
    return std::ranges::any_of(items, [](const engine::Ref<ShopChestItem>& item) { return item && item->ShowsFree(); });
}
