#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"
#include "ui/Singleton.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class Image;
class Object;
class Text;
} // namespace engine

class UIHighlightable;

/// One page of the meta screen as its tab in the bottom bar shows it.
struct MetagamePage {
    engine::Asset<engine::Sprite> Image;
    /// Name of the key of the tab's title; it also picks the tab's badge rule ("DECK", "MAIN", "SHOP", ...).
    std::string NameLocStr;
    /// Object name of the swipe page the tab scrolls to.
    std::string PageName;
    /// Set by the bar: 1 for the first tab, counting up.
    int32_t idx = 0;
    bool first = false;
    bool last = false;
};

/// A tab of the bottom bar: the tab of the page in view is wider, its icon grows and rises, and a badge tells the
/// player that something waits on its page.
class BottomBarItem : public ui::MPBehaviour<ui::MultiAssignment<MetagamePage, GamePlayer>> {
public:
    /// Backgrounds of a first, middle and last tab, and their selected forms.
    engine::Ref<engine::Image> BGLeft, BGMiddle, BGRight;
    engine::Ref<engine::Image> BGLeftSelected, BGMiddleSelected, BGRightSelected;
    engine::Ref<engine::Image> ArrowLeft, ArrowRight;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Object> DeckBadge;
    /// Badge of a free video deal. Optional.
    engine::Ref<engine::Object> FreeBadge;
    /// Stored spelling: the templates name it so. Optional.
    engine::Ref<UIHighlightable> Hightlight;
    /// Faded in with the fourth power of the selection.
    engine::Ref<engine::CanvasGroup> SelectedGroup, ArrowGroup;
    /// Icon scale on the selected tab.
    float IconScaleUp = 1.2f;
    /// Canvas units the icon rises on the selected tab.
    float IconAnimRaiseHeight = 0;
    /// The icon's anchored position at creation, where it rests on an unselected tab.
    glm::vec2 ImageOrigAPos{0.0f};

    /// Set once the auction page has bound the servers' auctions; the social badge stays off from then on.
    static bool VisitedSocialPage;

    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<ui::MultiAssignment<MetagamePage, GamePlayer>>::Assign;
    /// Shows the tab `amount` selected (0 to 1) and answers its new width.
    float SetSelected(float amount);
    void OnTap();

    /// Whether the page of `key` has something waiting for `player`.
    static bool BadgeOn(const std::string& key, const std::shared_ptr<GamePlayer>& player);

private:
    /// The parent's child count: the tabs and the hidden template before them.
    int ChildCount() const;
};

/// The bottom bar of the meta screen: one tab per page, laid out over `Width` by how near the main pager is to
/// each page. The social tab joins last once its page is ready.
class BottomBarUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<BottomBarUI> Singleton{*this};

    /// The pages in bar order.
    std::vector<std::shared_ptr<MetagamePage>> pages;
    /// The tab views, in the same order.
    std::vector<engine::Ref<BottomBarItem>> items;
    /// The bar's width in canvas units, refreshed from its rectangle at every assignment.
    static float Width;

    void OnCreate() override;
    void OnRemoved() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    /// Lays the tabs out for the main pager's fractional page position.
    void SetSelected(float position);
    /// The tab that scrolls to `pageName`, or null.
    BottomBarItem* TabOf(const std::string& pageName) const;

private:
    void ReadWidth();
};
