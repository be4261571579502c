// Paints one value the tests can read back: a keyword's colour, a parameter, an entry of a global array or a
// sample of a volume.
#pragma keywords RED GREEN FROM_BLOCK FROM_ARRAY FROM_VOLUME
#include "Common.glsl"

uniform vec4 _ProbeColor;
uniform int _ProbeIndex;
uniform vec4 _PlainArray[4];
uniform highp sampler3D _Volume;
uniform vec4 _VolumePoint;
uniform ProbeBlock {
    vec4 ProbeBlockValues[216];
};

out vec4 fragColor;

void main() {
#if defined(RED)
    fragColor = vec4(1.0, 0.0, 0.0, 1.0);
#elif defined(GREEN)
    fragColor = vec4(0.0, 1.0, 0.0, 1.0);
#elif defined(FROM_BLOCK)
    fragColor = ProbeBlockValues[_ProbeIndex];
#elif defined(FROM_ARRAY)
    fragColor = _PlainArray[_ProbeIndex];
#elif defined(FROM_VOLUME)
    fragColor = texture(_Volume, _VolumePoint.xyz);
#else
    fragColor = _ProbeColor;
#endif
}
