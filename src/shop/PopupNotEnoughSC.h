#pragma once

#include "engine/scene/Ref.h"
#include "shop/SCAmount.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <cstdint>

namespace engine {
class Text;
}

/// Catches a coin spend the player cannot afford: it sells the missing coins for gems at the coin packs' rate and,
/// once bought, tries the spend again, which then finds exactly enough coins.
class PopupNotEnoughSC : public ui::MPBehaviour<SCAmount> {
public:
    class PopupNotEnoughSCPopup : public PopupCapability<PopupNotEnoughSC> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupNotEnoughSC> Singleton{*this};
    PopupNotEnoughSCPopup popup{*this};
    int64_t Price = 0; ///< Gems asked for the missing coins.
    engine::Ref<engine::Text> PriceText;
    engine::Ref<engine::Text> AmountText; ///< Optional: the coins missing.

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<SCAmount>::Assign;
    void OnBuy();

    /// Gems for `coins` at the rate of the largest coin pack not bigger than them (the smallest pack's rate when
    /// even that is bigger), rounded up to whole gems; 0 without coin packs.
    static int64_t SCtoHC(int64_t coins);
    /// Closes every popup and offers the missing coins of `amount`; nothing when the popup is not loaded.
    static void Offer(SCAmount amount);
};
