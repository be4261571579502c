// Fragment lighting: ambient harmonics, the sun with its shadow map, point and spot lights; fog from Fog.glsl.
// The renderer picks two variants itself, per draw: _SHADOWS when the object takes the sun's shadow, _LIGHTS when
// point or spot lights reach it. Code a variant leaves out costs nothing, which a branch on a software rasteriser
// does not promise.
#pragma keywords _SHADOWS _LIGHTS
// CARSPOTLIGHTS: the night lightings switch on the two cars' headlight slots.
#pragma keywords CARSPOTLIGHTS

uniform highp sampler2DShadow _ShadowMap;
// The light probe's share of the ambient light and the sun's extra brightness; how much the cloud shadows carried
// by the ground bounce light dim the sun (0 not at all).
#pragma default _LightProbeOverflow 1
uniform float _MainLightOverflow;
uniform float _LightProbeOverflow;
uniform float _GBLMaskParams;
// The ground bounce light's (overflow, height of the ground copy, angle, 1 / (overflow + 1)).
#pragma default _GroundBounceLightParams2 0 0 1 1
uniform vec4 _GroundBounceLightParams2;
// Bits 0-7: point and spot lights that reach this object; bit 8: the sun lights it; bit 9: it takes shadows.
uniform int _LightMask;

const int SunBit = 256;

vec3 AmbientLight(vec3 n) {
    vec3 light = _AmbientSH[0].rgb * 0.282095;
    light += _AmbientSH[1].rgb * (0.488603 * n.y);
    light += _AmbientSH[2].rgb * (0.488603 * n.z);
    light += _AmbientSH[3].rgb * (0.488603 * n.x);
    light += _AmbientSH[4].rgb * (1.092548 * n.x * n.y);
    light += _AmbientSH[5].rgb * (1.092548 * n.y * n.z);
    light += _AmbientSH[6].rgb * (0.315392 * (3.0 * n.z * n.z - 1.0));
    light += _AmbientSH[7].rgb * (1.092548 * n.x * n.z);
    light += _AmbientSH[8].rgb * (0.546274 * (n.x * n.x - n.y * n.y));
    return max(light, vec3(0.0));
}

// 1 where the sun reaches the point, 0 in full shadow; fades out towards the shadow distance.
float SunShadow(vec3 worldPosition, vec3 n, float viewDistance) {
    vec4 coordinates = _ShadowMatrix * vec4(worldPosition + n * _ShadowParams.y, 1.0);
    vec3 s = coordinates.xyz / coordinates.w;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    // Four filtered taps half a texel apart soften the edge over about two texels.
    vec2 texel = vec2(0.5) / vec2(textureSize(_ShadowMap, 0));
    float lit = texture(_ShadowMap, vec3(s.xy + vec2(-texel.x, -texel.y), s.z));
    lit += texture(_ShadowMap, vec3(s.xy + vec2(texel.x, -texel.y), s.z));
    lit += texture(_ShadowMap, vec3(s.xy + vec2(-texel.x, texel.y), s.z));
    lit += texture(_ShadowMap, vec3(s.xy + vec2(texel.x, texel.y), s.z));
    lit *= 0.25;
    float fade = clamp((viewDistance - _ShadowParams.z) / max(_ShadowParams.w - _ShadowParams.z, 0.001), 0.0, 1.0);
    return mix(lit, 1.0, fade);
}

vec3 PointAndSpotLight(int index, vec3 worldPosition, vec3 n) {
    vec3 toLight = _LightPosition[index].xyz - worldPosition;
    float distanceSquared = dot(toLight, toLight);
    vec3 direction = toLight * inversesqrt(max(distanceSquared, 1e-6));
    float falloff = clamp(1.0 - distanceSquared * _LightColor[index].w, 0.0, 1.0);
    falloff *= falloff;
    if (_LightPosition[index].w > 1.5) {
        float cosine = dot(-direction, _LightSpot[index].xyz);
        float outer = _LightSpot[index].w;
        falloff *= smoothstep(outer, mix(outer, 1.0, 0.2), cosine);
    }
    return _LightColor[index].rgb * (max(dot(n, direction), 0.0) * falloff);
}

#ifdef CARSPOTLIGHTS
// The two headlight slots: colour; position; the direction it shines; (square root of the full cone angle in
// degrees, intensity, range, 1 / square root of the angle). Slot 1 (the player's car) carries the range itself,
// slot 2 its reciprocal. A black colour switches a slot off.
uniform vec4 _SpotLightColor1;
uniform vec4 _SpotLightPosition1;
uniform vec4 _SpotLightDirection1;
uniform vec4 _SpotLightConfig1;
uniform vec4 _SpotLightColor2;
uniform vec4 _SpotLightPosition2;
uniform vec4 _SpotLightDirection2;
uniform vec4 _SpotLightConfig2;

vec3 CarSpotLight(vec4 colour, vec4 position, vec4 direction, vec4 config, float inverseRange, vec3 p, vec3 n) {
    vec3 toLight = position.xyz - p;
    float distance = length(toLight);
    vec3 towards = toLight / max(distance, 1e-4);
    float halfAngle = radians(config.x * config.x * 0.5);
    float cosine = dot(-towards, normalize(direction.xyz + vec3(1e-6)));
    float outer = cos(halfAngle);
    float cone = smoothstep(outer, mix(outer, 1.0, 0.35), cosine);
    float falloff = clamp(1.0 - distance * inverseRange, 0.0, 1.0);
    // Light from low headlights grazes the road: half of it reaches a surface whatever its facing, so the tarmac
    // ahead of the car glows instead of staying black.
    float facing = 0.5 + 0.5 * max(dot(n, towards), 0.0);
    return colour.rgb * (config.y * cone * falloff * falloff * facing);
}

vec3 CarSpotLights(vec3 p, vec3 n) {
    vec3 light = CarSpotLight(_SpotLightColor1, _SpotLightPosition1, _SpotLightDirection1, _SpotLightConfig1,
                              1.0 / max(_SpotLightConfig1.z, 1e-4), p, n);
    light += CarSpotLight(_SpotLightColor2, _SpotLightPosition2, _SpotLightDirection2, _SpotLightConfig2,
                          _SpotLightConfig2.z, p, n);
    return light;
}
#endif

// What reaches a surface of normal n: albedo times (ambient + sun in or out of shadow + light bounced up from the
// ground + nearby lights). `bounce` is the ground's colour under the point, its alpha 0 under a cloud.
vec3 LightingWithBounce(vec3 albedo, vec3 worldPosition, vec3 n, float viewDistance, vec4 bounce) {
    vec3 light = AmbientLight(n) * _LightProbeOverflow;
    if (_SunDirection.w > 0.5 && (_LightMask & SunBit) != 0) {
        float facing = max(dot(n, _SunDirection.xyz), 0.0) * (1.0 + _MainLightOverflow);
        facing *= mix(1.0, bounce.a, _GBLMaskParams);
#ifdef _SHADOWS
        float shadow = facing > 0.0 ? SunShadow(worldPosition, n, viewDistance) : 1.0;
        light += _SunColor.rgb * facing * mix(1.0, shadow, _SunColor.a);
#else
        light += _SunColor.rgb * facing;
#endif
    }
    // Faces turned from the sky catch the ground's colour; the angle decides how far up the sides it reaches.
    float angle = _GroundBounceLightParams2.z;
    float below = clamp((angle - n.y) / (1.0 + angle), 0.0, 1.0);
    light += bounce.rgb * (bounce.a * below * (1.0 + _GroundBounceLightParams2.x));
#ifdef _LIGHTS
    for (int i = 0; i < 8; ++i) {
        if ((_LightMask & (1 << i)) != 0) light += PointAndSpotLight(i, worldPosition, n);
    }
#endif
#ifdef CARSPOTLIGHTS
    light += CarSpotLights(worldPosition, n);
#endif
    return albedo * light;
}

vec3 Lighting(vec3 albedo, vec3 worldPosition, vec3 n, float viewDistance) {
    return LightingWithBounce(albedo, worldPosition, n, viewDistance, vec4(0.0, 0.0, 0.0, 1.0));
}

#include "Fog.glsl"
