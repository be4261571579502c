#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "model/IndividualConfig.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class Animator;
class Image;
class Object;
class Text;
} // namespace engine
class IndividualChallengeData;
class UIParticles;

/// The header of the solo ladder in focus: the kind's banner, title and description; once the ladder is over its
/// result plays and the finish button clears it, while the back button keeps it for later.
class IndividualHeaderItem : public ui::MPBehaviour<IndividualConfig> {
public:
    engine::Ref<engine::Text> NameText, DescText;
    engine::Ref<engine::Object> FinishButton;
    engine::Ref<engine::Image> BannerIcon;
    engine::Ref<engine::Image> TopBar;
    /// Ladder over, in progress.
    std::vector<glm::vec4> TopBarColors;
    std::vector<engine::Asset<engine::Sprite>> BannerIcons, BannerIconsCN;
    /// Bool "HaveSeen", trigger "ShowLose"; its result clip calls `HaveSeenResult` before it loops.
    engine::Ref<engine::Animator> animator;
    engine::Ref<UIParticles> particles;

    void Assign(Data conf) override;
    void Finish();
    void Back();
    void HaveSeenResult();

    /// The ladder at the page's focus index, or null when the index does not fit.
    static std::shared_ptr<IndividualChallengeData> Focused();
    /// "Solo" and the kind's name.
    static std::string Title(IndividualConfig::Type type);
    static std::string Description(IndividualConfig::Type type);
};
