// Particle quads: vertex colour times tint times picture. LIT smoke takes the ambient light and the sun (with its
// shadow) through a rounded normal, so it is bright on the sunny side and grey in the shade, never glowing.
// ADDITIVE sparks add light, and fog takes their light away rather than tinting it. SOFT quads fade out over
// _SoftRange metres as they come down to the height their emitter sits at, so that puffs which dip into the
// ground show no hard edge where they cut it.
#pragma keywords LIT SOFT ADDITIVE
#pragma default _Color 1 1 1 1
#pragma default _SoftRange 0.5
#include "Common.glsl"

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _SoftRange;

in vec3 worldPosition;
in vec4 vertexColor;
in vec3 light;
in float visibility;
in vec2 uv;
in float fadeHeight;

out vec4 fragColor;

void main() {
    vec4 colour = vertexColor * _Color * texture(_MainTex, uv);
    colour.rgb *= light;
#ifdef SOFT
    colour.a *= clamp((worldPosition.y - fadeHeight) / max(_SoftRange, 0.001), 0.0, 1.0);
#endif
#ifdef ADDITIVE
    colour.a *= visibility;
#else
    colour.rgb = mix(_FogColor.rgb, colour.rgb, visibility);
#endif
    fragColor = colour;
}
