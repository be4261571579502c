// A lens flare element or a glowing source: a soft round glow in the tint, added to what lies behind and drawn
// over everything (whether the source is hidden is the flare component's own test). "_Emissive" is the pulse a
// source's flare animates; elements leave it white.
#pragma queue Overlay
#pragma blend SrcAlpha One
#pragma zwrite off
#pragma ztest Always
#pragma cull Off
#pragma default _Color 1 1 1 1
#pragma default _Emissive 1 1 1 1
#include "Common.glsl"

uniform vec4 _Color;
uniform vec4 _Emissive;

in vec3 worldPosition;
in vec4 vertexColor;
in vec2 uv;

out vec4 fragColor;

void main() {
    float radius = length(uv - vec2(0.5)) * 2.0;
    float glow = 1.0 - smoothstep(0.0, 1.0, radius);
    glow *= glow;
    vec4 tint = _Color * _Emissive;
    fragColor = vec4(tint.rgb, tint.a * glow);
}
