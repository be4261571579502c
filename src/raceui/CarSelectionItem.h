#pragma once

#include "engine/scene/Ref.h"
#include "model/Card.h"
#include "ui/MPBehaviour.h"

#include <memory>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// One car tile of car selection: the car's picture in its rarity frame, its level and class, and badges for a
/// car never driven, a broken car and a boost skin. The tile shows the profile's own card, so what is written
/// through it reaches the profile.
class CarSelectionItem : public ui::MPBehaviour<Card> {
public:
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> CountText; ///< Optional: a count in place of the level.
    engine::Ref<engine::Text> NameText;  ///< Optional: the car's name under its level.
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Object> Selected; ///< The selection mark.
    engine::Ref<engine::Object> New;      ///< Never driven.
    engine::Ref<engine::Object> InRepair; ///< Worn out.
    engine::Ref<engine::Image> Frame;
    engine::Ref<engine::Image> CarTypeIcon;
    engine::Ref<engine::Image> Decoration;      ///< Optional.
    engine::Ref<engine::Object> OverdriveBoost; ///< Optional: the car wears a boost skin.

    void Assign(std::shared_ptr<Card> card) override;
    /// The tile's tap.
    void OnChooseCar();
    void SetSelected(bool selected);
};
