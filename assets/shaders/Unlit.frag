// Colour without light: vertex colour times tint times texture, with fog unless NO_FOG.
#pragma keywords NO_FOG
#pragma default _Color 1 1 1 1
#include "Common.glsl"
#include "Fog.glsl"

uniform vec4 _Color;
uniform sampler2D _MainTex;

in vec3 worldPosition;
in vec4 vertexColor;
in vec2 uv;

out vec4 fragColor;

void main() {
    vec4 colour = vertexColor * _Color * texture(_MainTex, uv);
#ifndef NO_FOG
    colour.rgb = ApplyFog(colour.rgb, length(worldPosition - _CameraPosition.xyz));
#endif
    fragColor = colour;
}
