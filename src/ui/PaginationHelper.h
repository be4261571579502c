#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"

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

class HSnapSwiping;
class UIHighlightable;

/// One page of a tab row, as the designer sets it up.
struct PaginationPage {
    /// The page's object; its name is the page's name for the pager.
    engine::Ref<engine::Object> Page;
    /// Key name of the tab's title.
    std::string LocalizationKey;
    /// The tab shows the deck badge and its highlight.
    bool Badged = false;
    /// The tab's position in the row, 0 for the first.
    int32_t Idx = 0;
    engine::Asset<engine::Sprite> Image;
    engine::Asset<engine::Sprite> ImageHL;
};

/// A tab in a row above swiped pages: its width and its selected look follow how close the pager is to its page,
/// and a tap scrolls the pager there.
class PaginationPageUI : public ui::MPBehaviour<PaginationPage> {
public:
    /// Backgrounds of a first, middle and last tab, and their selected forms.
    engine::Ref<engine::Image> BGLeft, BGMiddle, BGRight;
    engine::Ref<engine::Image> BGLeftSelected, BGMiddleSelected, BGRightSelected;
    /// The icon as the selected tab shows it, and as the others do.
    engine::Ref<engine::Image> Icon, IconHL;
    engine::Ref<engine::Object> DeckBadge;
    /// Stored spelling: the templates name it so.
    engine::Ref<UIHighlightable> Hightlight;
    engine::Ref<engine::Text> TitleText;
    /// Faded in as a whole while the tab is selected.
    engine::Ref<engine::CanvasGroup> SelectedGroup, ArrowGroup;
    engine::Ref<engine::Image> ArrowLeft, ArrowRight;
    /// Canvas units the icon slides right when the tab is selected.
    float IconAnimSlide = 0;
    engine::Ref<HSnapSwiping> HSnapSwiping;
    /// The icon's place at creation, where it sits while unselected.
    glm::vec2 ImageOrigAPos{0.0f};

    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<PaginationPage>::Assign;
    /// Shows the tab `amount` selected (0 to 1) and answers its new width.
    float SetSelected(float amount);
    /// Scrolls the pager to this tab's page.
    void OnTap();

private:
    /// The tabs of the row this one is in (its pages), its hidden template not counted.
    int TabCount() const;
};

/// A row of tabs, one per page of a pager, sharing `Width`: the pager whose `PageHelper` it is hands it its position
/// every frame.
class PaginationHelper : public ui::MPBehaviour<> {
public:
    /// The width that the tabs share, in canvas units.
    static float Width;

    std::vector<std::shared_ptr<PaginationPage>> Pages;
    std::vector<engine::Ref<PaginationPageUI>> items;

    /// Makes one tab per page and selects the first; the row's owner calls it when it shows the pages.
    void Setup();
    /// Lays the tabs out for the pager's fractional page position `which`.
    void SetSelected(float which);
};
