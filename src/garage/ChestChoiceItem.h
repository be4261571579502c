#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

/// The pictures of one side of a choice pair in the reveal: the car, the light behind it and the flash over a new or
/// legendary car. The reveal fills them; this only names them for the layout.
class ChestChoiceItem : public engine::Component {
public:
    engine::Ref<engine::Image> Icon, Glow, ChoiceGlow;
};
