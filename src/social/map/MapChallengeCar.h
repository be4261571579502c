#pragma once

#include "engine/scene/Ref.h"
#include "model/MapChallenge.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <memory>

namespace engine {
class Image;
class Object;
class Slider;
class Text;
} // namespace engine
class UIAnim;

/// One car type of the team garage on the map screen (template `map/GarageCar`): the garage level that the cards
/// the player claimed buy, the progress to the next level, a badge of the team's cards still to claim, and a mark
/// when the player's own card of the type is held back by the garage. A tap on the badge claims every waiting card
/// with a count, one garage level a step.
class MapChallengeCar : public ui::MPBehaviour<MapChallenge::CarInfo> {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Slider> Count;
    engine::Ref<engine::Text> CountText;
    engine::Ref<engine::Object> LevelCapObject;
    engine::Ref<engine::Image> Frame;
    engine::Ref<engine::Image> CarTypeIcon;
    engine::Ref<engine::Image> Decoration;
    engine::Ref<engine::Image> UpgradeIcon;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Object> LockObject;
    engine::Ref<engine::Object> Collected;
    engine::Ref<engine::Text> CollectedText;
    glm::vec4 NormalColor{1.0f}; ///< Tint of picture, frame and decoration from garage level 1.
    glm::vec4 LockedColor{1.0f}; ///< Their tint at level 0.

    std::shared_ptr<UIAnim> anim; ///< The running claim; none at creation.

    bool IsAnimating() const;
    void Assign(Data conf) override;
    using ui::MPBehaviour<MapChallenge::CarInfo>::Assign;
    void OnClick();
    void Claim();

private:
    void TintAll(const glm::vec4& colour);
    int32_t OwnCardLevel() const;
    /// The level text for a garage at `garageLevel` (1 or more): the garage's level lowered to the player's card,
    /// or the garage's own when the player has no card of the type (its limit mark tells that it cannot race).
    std::string LevelLine(int32_t garageLevel) const;
};
