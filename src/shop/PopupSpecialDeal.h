#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/SpecialDealData.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// Advertises one special deal of the shop in a popup, after the player moved to another league or opened a season
/// chest: its pack, gems and coins. It only offers a deal the shop would sell now.
class PopupSpecialDeal : public ui::MPBehaviour<SpecialDealData> {
public:
    class PopupSpecialDealPopup : public PopupCapability<PopupSpecialDeal> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupSpecialDeal> Singleton{*this};
    PopupSpecialDealPopup popup{*this};
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> DescriptionText;
    engine::Ref<engine::Image> ChestImage;
    engine::Ref<engine::Image> GemImage, CoinImage;
    engine::Ref<engine::Text> GemText, CoinText;
    engine::Ref<engine::Image> SeasonIcon; ///< League emblem of a season deal.

    bool CreateWhileInactive() const override { return true; }
    /// Asks the main screen to show, once no popup shows, the first deal on offer that fits the season flag.
    static void Show(bool season);
    static engine::Routine ShowCo(bool season);
    void Assign(Data conf) override;

    /// The first deal on offer to the player that this popup may advertise: no bundle of other deals, neither
    /// unlimited nor resetting, of the asked kind, for the player's league and not bought yet. None.
    static std::shared_ptr<SpecialDealData> DealOnOffer(bool season);
};
