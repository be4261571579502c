/*
 * Copies a light's fields and its object's pose into the description the renderer reads, and keeps
 * the light registered with the current RenderWorld while it is active.
 */
#include "engine/graphics/components/Light.h"

#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

#include <boost/describe/enum.hpp>

namespace engine {

BOOST_DESCRIBE_ENUM(LightKind, Directional, Point, Spot)

COMPONENT(Light, FIELDS(Kind, Color, Intensity, Range, SpotAngle, CullingMask, Shadows, ShadowStrength, Baked));

// Refills one mutable member and returns a reference to it, so field and pose changes show only
// after another call, and that call overwrites what earlier references see.
const RenderLight& Light::Description() const {
    const Object& object = GetObject();
    description.Kind = Kind;
    description.Enabled = IsActiveAndEnabled();
    description.Baked = Baked;
    description.Position = object.WorldPosition();
    description.Direction = object.Forward();
    description.Color = Color;
    description.Intensity = Intensity;
    description.Range = Range;
    description.SpotAngle = SpotAngle;
    description.CullingMask = CullingMask;
    description.CastsShadows = Shadows;
    description.ShadowStrength = ShadowStrength;
    return description;
}

void Light::OnActivate() {
    if (RenderWorld* renderer = RenderWorld::Current()) renderer->Register(*this);
}

void Light::OnDeactivate() {
    if (RenderWorld* renderer = RenderWorld::Current()) renderer->Unregister(*this);
}

} // namespace engine
