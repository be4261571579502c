// Interface graphics: texture times vertex colour times tint, with the game's effects:
// - FLICKER: the press light, _FlickerColor added at _FlickerAmount;
// - ACTIONHL: a shine that sweeps along the second texture coordinates' x;
// - CURRENCYHL: the same sweep tinted with _HLTint (its alpha is the strength);
// - ALPHAPULSING: the alpha breathes;
// - _MODE_SDF: the texture's alpha is a distance field (0.5 on the edge) with a glow that grows as _GlowAmount
//   falls below 0.5.
// - PREMULTIPLIED: a picture a camera drew, whose colours are already weighed by their coverage (blended with
//   One, OneMinusSrcAlpha): a fade scales its colour with its alpha.
// _AlphaScale multiplies the alpha.
#pragma keywords FLICKER ACTIONHL CURRENCYHL ALPHAPULSING _MODE_SDF PREMULTIPLIED
#pragma queue Transparent
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma zwrite off
#pragma cull Off
#pragma default _Color 1 1 1 1
#pragma default _AlphaScale 1
#pragma default _GlowAmount 0.5
#pragma default _GlowColor 1 1 1 1
#pragma default _FlickerColor 1 1 1 1
#pragma default _HLTint 1 0.85 0.35 0.6
#include "Common.glsl"

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _AlphaScale;
uniform float _GlowAmount;
uniform vec4 _GlowColor;
uniform float _FlickerAmount;
uniform vec4 _FlickerColor;
uniform vec4 _HLTint;

in vec4 vertexColor;
in vec2 uv0;
in vec2 uv1;

out vec4 fragColor;

const float SweepSeconds = 2.2;
const float SweepWidth = 0.18;

// 1 on a diagonal band that crosses the graphic once a sweep, 0 elsewhere.
float Sweep(float along) {
    float position = fract(_Time.x / SweepSeconds) * 1.6 - 0.3;
    return 1.0 - smoothstep(0.0, SweepWidth, abs(along - position));
}

void main() {
    vec4 tint = vertexColor * _Color;
    vec4 texel = texture(_MainTex, uv0);
#ifdef _MODE_SDF
    float field = texel.a;
    float edge = fwidth(field) * 0.75 + 1e-4;
    float body = smoothstep(0.5 - edge, 0.5 + edge, field);
    float halo = smoothstep(_GlowAmount - 0.1, 0.5, field) * step(_GlowAmount, 0.499);
    vec4 colour = vec4(tint.rgb, tint.a * body);
    colour = mix(vec4(_GlowColor.rgb, _GlowColor.a * halo * tint.a), colour, body);
#else
    vec4 colour = texel * tint;
#endif
#ifdef FLICKER
    colour.rgb += _FlickerColor.rgb * _FlickerAmount;
#endif
#ifdef ACTIONHL
    colour.rgb += vec3(0.35) * Sweep(uv1.x + uv1.y * 0.3);
#endif
#ifdef CURRENCYHL
    colour.rgb = mix(colour.rgb, _HLTint.rgb, _HLTint.a * Sweep(uv1.x + uv1.y));
#endif
#ifdef ALPHAPULSING
    colour.a *= 0.6 + 0.4 * sin(_Time.x * 4.0);
#endif
    colour.a = clamp(colour.a * _AlphaScale, 0.0, 1.0);
#ifdef PREMULTIPLIED
    colour.rgb *= tint.a * _AlphaScale;
#endif
    fragColor = colour;
}
