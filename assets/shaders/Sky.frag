// The sky behind everything: a gradient from the ground colour through the horizon to the zenith, the sun's
// disc and glow, and the fog colour along the horizon so that distant ground melts into it.
#pragma queue Background
#pragma zwrite off
#pragma cull Off
#pragma default _SkyTop 0.18 0.42 0.78 1
#pragma default _SkyHorizon 0.72 0.82 0.9 1
#pragma default _SkyGround 0.42 0.45 0.5 1
#pragma default _SunSize 2.5
#pragma default _HorizonFog 0.12
#include "Common.glsl"

uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyGround;
uniform float _SunSize;    // disc radius, degrees
uniform float _HorizonFog; // height of the fog band, as the sine of the elevation

in vec2 deviceXY;

out vec4 fragColor;

void main() {
    vec4 farPoint = _InverseViewProjection * vec4(deviceXY, 1.0, 1.0);
    vec3 direction = normalize(farPoint.xyz / farPoint.w - _CameraPosition.xyz);
    float elevation = direction.y;
    vec3 colour = elevation >= 0.0 ? mix(_SkyHorizon.rgb, _SkyTop.rgb, sqrt(elevation))
                                   : mix(_SkyHorizon.rgb, _SkyGround.rgb, sqrt(-elevation));
    if (_SunDirection.w > 0.5) {
        float towardSun = dot(direction, _SunDirection.xyz);
        float radius = radians(_SunSize);
        float disc = smoothstep(cos(radius), cos(radius * 0.7), towardSun);
        float glow = pow(max(towardSun, 0.0), 48.0) * 0.35;
        colour += _SunColor.rgb * (disc + glow);
    }
    if (_FogParams.w > 0.5) {
        colour = mix(_FogColor.rgb, colour, smoothstep(0.0, _HorizonFog, abs(elevation)));
    }
    fragColor = vec4(colour, 1.0);
}
