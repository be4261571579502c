#pragma once

#include "engine/scene/Component.h"

namespace engine {

/// Limits what its children draw and where they take hits to the shape of this object's graphic (through the
/// stencil), and may hide that graphic itself.
class Mask : public Component {
public:
    bool ShowMaskGraphic = true;
};

/// Limits its children to this object's rectangle, by clipping rather than the stencil: cheaper, and graphics wholly
/// outside are left out of drawing.
class RectMask : public Component {};

} // namespace engine
