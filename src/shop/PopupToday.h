#pragma once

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

/// The start-up advert of the main screen: once per run of the app it shows what is on sale today, the gem sale
/// (while one runs) or the shop's first deal below and the deal featured for the player's league above. Its button
/// takes the player to the shop page.
class PopupToday : public ui::MPBehaviour<> {
public:
    class PopupTodayPopup : public PopupCapability<PopupToday> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupToday> Singleton{*this};
    PopupTodayPopup popup{*this};
    /// The lower half while a gem sale runs, else the shop's deal.
    engine::Ref<engine::Object> GemSale, SpecialDeal;
    /// The gem sale's bonus ("+50%") and its time left. Optional.
    engine::Ref<engine::Text> GemSaleBonus, GemSaleTime;
    /// Discount and poster of the deal featured for the player's league (above) and of the shop's deal (below).
    engine::Ref<engine::Text> DiscountTop, DiscountBottom;
    engine::Ref<engine::Image> PosterTop, PosterBottom;
    /// The names of those two deals, over their posters. Optional.
    engine::Ref<engine::Text> NameTop, NameBottom;
    /// The poster table: the poster of each group of deals. The main screen's poster panel uses it too.
    std::vector<std::shared_ptr<PosterConfig>> Posters;

    /// The popup was shown in this run of the app; not saved.
    static bool shown;

    /// Whether the start-up shows the popup: never in the store-selling Chinese edition, once per run, only with a
    /// profile, and only while a gem sale runs or the shop shows an unbought deal that is no league offer.
    static bool ShouldBeShown();
    static void SetShown() { shown = true; }

    bool CreateWhileInactive() const override { return true; }
    void OnCreate() override;
    /// Fills the popup each time it is shown.
    void OnShow();
    /// The popup's button: closes the popups and glides to the shop page.
    void OnGotoStore();

private:
    /// The upper half: the last featured deal of the player's league whose poster differs from the lower one.
    void ShowFeatured(const std::string& lowerPoster);
};
