#pragma once

#include "engine/scene/Ref.h"
#include "model/PartDefinition.h"
#include "model/PartInstance.h"
#include "ui/MPBehaviour.h"

#include <vector>

namespace engine {
class Image;
class Object;
} // namespace engine
class PartWidget;

/// The icon of one car part: its kind's picture on the background of its rarity, with the badge of the car class
/// it fits. A tap opens the floating part card next to it. The screen that lists it sets the two markers.
class PartItem : public ui::MPBehaviour<PartInstance> {
public:
    /// Canvas units kept between a tapped item and the edge of its list when the list scrolls it into view.
    static constexpr float PartSelectionOffset = 20;

    engine::Ref<engine::Image> BG, TypeIcon, Icon;
    engine::Ref<engine::Image> Shadow;     ///< Optional; the layout's own.
    engine::Ref<engine::Object> Installed; ///< Optional: the part is fitted to a car.
    engine::Ref<engine::Object> Locked;    ///< Optional: the part cannot be picked here.
    engine::Ref<PartWidget> Widget;        ///< Optional: the card a tap opens.

    void Assign(Data conf) override;
    using ui::MPBehaviour<PartInstance>::Assign;
    void OnClick();

    /// The class badge a definition of `type` shows: its one class, or "Special" for several or any.
    static std::string ClassIconName(PartType type);

private:
    void ScrollIntoView();
};

/// A list of part icons, one per part, after the list's fixed children.
class PartSection : public ui::MPBehaviour<std::vector<std::shared_ptr<PartInstance>>> {
public:
    std::vector<engine::Ref<PartItem>> items;
    int32_t Offset = 0; ///< Sibling place of the first icon.

    void Assign(Data conf) override;
    using ui::MPBehaviour<std::vector<std::shared_ptr<PartInstance>>>::Assign;
};
