#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Object;
class RectTransform;
class ScrollArea;
class Text;
} // namespace engine

/// A coin pack of the shop: coins for gems.
class ShopSCItem : public ui::MPBehaviour<schema::MetaGame::Shop::SC> {
public:
    engine::Ref<engine::Text> AmountText, PriceText;
    engine::Ref<engine::Image> Icon;
    /// The pack's place in the table, which picks its picture.
    int Tier = 0;

    void Assign(Data conf) override;
    using ui::MPBehaviour<schema::MetaGame::Shop::SC>::Assign;
    void OnBuy();
};

/// A gem pack of the shop as the platform store lists it.
class ShopHCItem : public ui::MPBehaviour<schema::MetaGame::Shop::HC> {
public:
    engine::Ref<engine::Text> AmountText, PriceText;
    engine::Ref<engine::Image> Icon;
    int Tier = 0;

    void Assign(Data conf) override;
    using ui::MPBehaviour<schema::MetaGame::Shop::HC>::Assign;
};

/// The shop page of the main screen: special deals, then the gem packs and the coin packs. The top bar's counters
/// lead here and scroll the page to their section.
class ShopUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<ShopUI> Singleton{*this};

    /// The page's vertical scroll area and the tops of its sections.
    engine::Ref<engine::ScrollArea> scroll;
    engine::Ref<engine::RectTransform> SCSection, HCSection, SpecialDealSection;
    std::vector<engine::Ref<ShopSCItem>> scItems;
    std::vector<engine::Ref<ShopHCItem>> hcItems;
    /// The special-deal cards of the page, each active while its deal is offered.
    std::vector<engine::Ref<engine::Object>> specialDealInternal;
    /// Product id of the free-gem video pack.
    static std::string videoAdId;

    bool CreateWhileInactive() const override { return true; }
    /// The page binds itself to the profile once the main screen is ready, unless the start-up bound it first.
    void OnFirstFrame() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;

    void ScrollToSC();
    void ScrollToHC();
    /// The lucky wheel opens from the shop's wheel banner and from the top bar's tokens.
    void OnLuckyWheel();
    /// Some special-deal card of the page is active.
    bool AnySpecialDealActive() const;

    /// The normalised vertical position (1 at the top) that brings a section's top to the top of the view, for a
    /// section `offset` units below the content's top, with `range` units of content beyond the view.
    static float SectionPosition(float offset, float range);

private:
    static engine::Routine AssignWhenReady(engine::Ref<ShopUI> page);
    void ScrollToSection(const engine::Ref<engine::RectTransform>& section);
    static engine::Routine ScrollCo(engine::Ref<engine::ScrollArea> area, float target, float seconds);
};
