/*
 * Lists the volume's fields for scene data and hands the renderer's shadow fitting the values of
 * this volume or its replacement.
 */
#include "engine/graphics/components/ShadowVolume.h"

#include "engine/reflect/Reflect.h"

namespace engine {

COMPONENT(ShadowVolume,
          FIELDS(OPTIONAL(ReplacementVolume), DistanceOffset, FovModifier, NearBottom, FarTop, Resolution, Oblique));

ShadowFit ShadowVolume::Fit() const {
    const ShadowVolume& used = ReplacementVolume ? *ReplacementVolume : *this;
    // Values go by position: keep their order matched to `ShadowFit`.
    return {used.DistanceOffset, used.FovModifier, used.NearBottom, used.FarTop, used.Resolution, used.Oblique};
}

} // namespace engine
