#pragma once

#include "engine/scene/Ref.h"
#include "model/MapChallenge.h"
#include "ui/MPBehaviour.h"
#include "ui/MultiAssignment.h"

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// The holder's or the attacker's card in the details of a selected spot (template `map/DetailsPlayer`): the
/// player's letter pin in the team colour, the race time, the car's picture on its rarity and the car's level.
class NodeDetailsPlayer : public ui::MPBehaviour<ui::MultiAssignment<MapChallenge::Node, MapChallenge>> {
public:
    engine::Ref<engine::Object> MarkerBlue, MarkerRed;
    engine::Ref<engine::Text> MarkerBlueText, MarkerRedText;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> SubText; ///< A static caption; never written.
    engine::Ref<engine::Image> CarIcon, CarBG;
    engine::Ref<engine::Text> LevelText;

    void Assign(Data conf) override;
    using ui::MPBehaviour<ui::MultiAssignment<MapChallenge::Node, MapChallenge>>::Assign;
};
