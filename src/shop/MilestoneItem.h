#pragma once

#include "engine/scene/Ref.h"
#include "model/MilestoneConfig.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine
class RewardUIHelper;
class UIHighlightable;

/// One trophy milestone on the league list: the trophies that reach it and what it pays. Below the requirement it is
/// locked; reached and unclaimed it glows in its league's colour, and a tap pays it once; collected it is ticked and
/// dimmed.
class MilestoneItem : public ui::MPBehaviour<MilestoneStep> {
public:
    engine::Ref<engine::Text> RequirementText;
    engine::Ref<RewardUIHelper> Reward;
    engine::Ref<engine::Object> LockedObject;    ///< Shown while the trophies are below the requirement.
    engine::Ref<engine::Object> CollectedObject; ///< Shown once collected.
    engine::Ref<engine::Image> Glow;             ///< Lit while the milestone waits to be claimed.
    engine::Ref<UIHighlightable> HL;             ///< Optional: sweeps while claimable.
    engine::Ref<engine::Object> CurrencyBG;      ///< Behind a gem or coin reward.
    engine::Ref<engine::Image> BG;               ///< The league's gradient.
    std::vector<engine::Ref<engine::Image>> BGObjects;
    glm::vec4 NormalBGColor{1.0f}, CollectedBGColor{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Ref<engine::Object> Line; ///< The road's line up to the item; hidden with `HideLine`.

    void Assign(Data conf) override;
    using ui::MPBehaviour<MilestoneStep>::Assign;
    void OnClick();
};
