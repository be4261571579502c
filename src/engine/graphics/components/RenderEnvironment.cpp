#include "engine/graphics/components/RenderEnvironment.h"

#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"

namespace engine {

COMPONENT(RenderEnvironment, FIELDS(OPTIONAL(Sky), Fog, FogColor, FogStart, FogEnd, AmbientSky, AmbientEquator,
                                    AmbientGround, ShadowDistance));

namespace {

Vec3 Rgb(Color colour) {
    return {colour.R, colour.G, colour.B};
}

} // namespace

void RenderEnvironment::Apply() const {
    RenderWorld* renderer = RenderWorld::Current();
    if (!renderer) return;
    RenderSettings& settings = renderer->Settings;
    settings.Sky = Sky.Shared();
    settings.Fog = Fog;
    settings.FogColor = FogColor;
    settings.FogStart = FogStart;
    settings.FogEnd = FogEnd;
    settings.ShadowDistance = ShadowDistance;
    // An even light plus one from straight above and one from below. A directional light of colour c gives
    // 1.0625 c facing it, 0.09375 c side on and 0.0625 c facing away; solving for the three directions makes the
    // top, the sides and the bottom receive exactly the sky, equator and ground colours.
    const Vec3 sky = Rgb(AmbientSky);
    const Vec3 equator = Rgb(AmbientEquator);
    const Vec3 ground = Rgb(AmbientGround);
    const Vec3 fromBelow = (0.03125f * sky - equator + 0.96875f * ground) / 0.9375f;
    const Vec3 fromAbove = fromBelow + sky - ground;
    const Vec3 even = equator - 0.09375f * (fromAbove + fromBelow);
    settings.Ambient.Clear();
    settings.Ambient.AddAmbient(even);
    settings.Ambient.AddDirectionalLight(Axis::Up, fromAbove);
    settings.Ambient.AddDirectionalLight(-Axis::Up, fromBelow);
}

void RenderEnvironment::OnActivate() {
    Apply();
}

} // namespace engine
