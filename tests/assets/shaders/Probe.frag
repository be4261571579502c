// Paints one value the tests can read back: a keyword's colour, a parameter, or an entry of a global array.
#pragma keywords RED GREEN FROM_BLOCK FROM_ARRAY
#include "Common.glsl"

uniform vec4 _ProbeColor;
uniform int _ProbeIndex;
uniform vec4 _PlainArray[4];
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
#else
    fragColor = _ProbeColor;
#endif
}
