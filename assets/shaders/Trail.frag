// Rubber stays dark and takes the fog; a boosted streak glows, brightest along its core.
#pragma queue 2600
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma zwrite off
#pragma cull Off
#pragma default _GlowGain 1.6
#include "Common.glsl"
#include "Fog.glsl"

uniform float _GlowGain;

in vec3 worldPosition;
in vec4 vertexColor;
in float boost;

out vec4 fragColor;

void main() {
    vec4 colour = vertexColor;
    colour.rgb *= 1.0 + boost * _GlowGain * colour.a;
    // Rubber is laid down thinner than the slide's strength; a boost's glow is lighter still at its edges.
    colour.a *= mix(0.72, 0.65, boost);
    colour.rgb = ApplyFog(colour.rgb, length(worldPosition - _CameraPosition.xyz));
    fragColor = colour;
}
