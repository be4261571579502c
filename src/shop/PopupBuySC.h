#pragma once

#include "engine/scene/Ref.h"
#include "model/MetaGame.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <cstdint>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// Asks before a coin pack is bought for gems. Buying closes it at once; the coins fly from the pack to the top
/// bar, whose counter runs up from the old amount.
class PopupBuySC : public ui::MPBehaviour<schema::MetaGame::Shop::SC> {
public:
    class PopupBuySCPopup : public PopupCapability<PopupBuySC> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupBuySC> Singleton{*this};
    PopupBuySCPopup popup{*this};
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> nameText, resultText, priceText;
    schema::MetaGame::SCTier Tier = schema::MetaGame::SCTier::Tier1;

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<schema::MetaGame::Shop::SC>::Assign;
    void OnBuy();

    /// Coin icons that fly for a pack of that tier.
    static int IconCount(schema::MetaGame::SCTier tier);
    /// The coin fly-in: icons fly from `start` to the top bar, whose counter runs from `previous` to the coins now.
    static void FlyCurrency(schema::MetaGame::SCTier tier, int64_t previous, engine::Object* start);
};
