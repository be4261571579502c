#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/MetaGame.h"
#include "ui/MPBehaviour.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine
class GamePlayer;
class UIParticles;

/// A pack of the shop: a chest of the table sold for gems, some of them free every few days. A tap opens the
/// chest popup, which sells the pack or hands out the free one.
class ShopChestItem : public ui::MPBehaviour<schema::MetaGame::Chest> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> NameText, PriceText;
    engine::Ref<UIParticles> particles;
    engine::Ref<engine::Object> NextFreeGroup;
    engine::Ref<engine::Text> NextFreeText;
    engine::Ref<engine::Object> PriceGroup, FreeGroup;
    /// Part packs only: locked until the player has reached the parts' league.
    engine::Ref<engine::Object> Lock;
    engine::Ref<engine::Text> UnlocksAt;
    schema::MetaGame::EChest Tier = schema::MetaGame::Free;
    bool ticking = false;

    void Assign(Data conf) override;
    using ui::MPBehaviour<schema::MetaGame::Chest>::Assign;
    void OnBuy();
    void OnDeactivate() override;
    /// The free group shows: the pack can be taken for nothing now.
    bool ShowsFree() const;

    /// Seconds until the pack of that type is free again for the player: 0 when it is free now (or has no record).
    static double FreeTimeLeft(const GamePlayer& player, schema::MetaGame::EChest type);

private:
    static engine::Routine TimeTick(engine::Ref<ShopChestItem> item);
};

/// A list of shop packs: one item per pack row.
class ShopChestItemSection : public ui::MPBehaviour<std::vector<std::shared_ptr<schema::MetaGame::Chest>>> {
public:
    using Rows = std::vector<std::shared_ptr<schema::MetaGame::Chest>>;
    std::vector<engine::Ref<ShopChestItem>> items;

    void Assign(Data conf) override;
    using ui::MPBehaviour<Rows>::Assign;
    bool AnyFree() const;
};
