// _MODE_BLEND darkens the road under the body, softest at the box's edge, so the car sits on the road.
// _MODE_REFLECT adds the surface's reflection colour (_Params: rgb, strength in a) and a faint sheen
// (_AdditiveColor), strongest under the middle of the car.
#pragma keywords _MODE_BLEND _MODE_REFLECT
#pragma queue 2550
#pragma zwrite off
#pragma cull Off
#pragma default _Params 1 1 1 0
#pragma default _AdditiveColor 0.05 0.05 0.06 1
#pragma default _ShadowStrength 0.55
#include "Common.glsl"

uniform vec4 _Params;
uniform vec4 _AdditiveColor;
uniform float _ShadowStrength;

in vec3 worldPosition;
in vec2 boxPoint;

out vec4 fragColor;

void main() {
    float edge = clamp(1.0 - length(boxPoint * vec2(1.0, 0.85)), 0.0, 1.0);
    float viewDistance = length(worldPosition - _CameraPosition.xyz);
    float visibility = _FogParams.w < 0.5 ? 1.0 : clamp((_FogParams.y - viewDistance) * _FogParams.z, 0.0, 1.0);
#ifdef _MODE_REFLECT
    vec3 reflection = (_Params.rgb * _Params.a * 0.35 + _AdditiveColor.rgb) * edge * edge;
    fragColor = vec4(reflection * visibility, 1.0);
#else
    fragColor = vec4(0.0, 0.0, 0.0, _ShadowStrength * smoothstep(0.0, 0.7, edge) * visibility);
#endif
}
