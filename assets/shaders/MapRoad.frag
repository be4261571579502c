// A road of the map board, drawn along its strip: uv0.x is reference points along the road / 100, uv1.x the
// position along it (0 to 1), uv0.y and uv1.y 0 to 1 across. The vertex colour is not a colour but the road's
// parameters (MapRoad):
// - red: 1 open, 0 blocked (blocked roads are a dim dotted track);
// - green: 0.9 the own travel runs towards the end at position 1, 0.1 towards position 0, with the proposed
//   route's highlight 0.7 and 0.3 (0.5 plain);
// - blue: how fast the lane dashes drift towards the travel's end (0 holds them still);
// - alpha: the position the own travel has reached; 1 when nobody of ours travels the road.
#pragma queue Transparent
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma zwrite off
#pragma cull Off
#pragma default _OpenColor 0.30 0.33 0.58 1
#pragma default _EdgeColor 0.61 0.63 0.83 1
#pragma default _BlockedColor 0.17 0.19 0.38 1
#pragma default _RouteColor 1 0.72 0.12 1
#pragma default _TravelColor 0.18 0.83 1 1
#include "Common.glsl"

uniform vec4 _OpenColor;
uniform vec4 _EdgeColor;
uniform vec4 _BlockedColor;
uniform vec4 _RouteColor;
uniform vec4 _TravelColor;

in vec4 vertexColor;
in vec2 uv0;
in vec2 uv1;

out vec4 fragColor;

// Soft-edged band across the strip: 1 inside [from, to], fading over a pixel's width.
float Band(float across, float from, float to) {
    float edge = fwidth(across) * 1.2 + 1e-4;
    return smoothstep(from - edge, from + edge, across) * (1.0 - smoothstep(to - edge, to + edge, across));
}

void main() {
    float open = step(0.5, vertexColor.r);
    float code = vertexColor.g;
    bool highlighted = abs(code - 0.5) > 0.1 && abs(code - 0.5) < 0.3;
    bool directed = code > 0.5;
    bool travelling = vertexColor.a < 0.995;
    float along = uv0.x;
    float across = uv1.y;
    float drift = vertexColor.b * _Time.x * (directed ? -1.0 : 1.0);

    // Open: a paved band with light kerbs and a dashed centre line. Blocked: a narrow dotted track.
    float body = Band(across, 0.12, 0.88);
    float kerb = Band(across, 0.12, 0.22) + Band(across, 0.78, 0.88);
    float dash = Band(across, 0.44, 0.56) * step(0.5, fract(along * 2.0 + drift));
    vec3 paved = mix(_OpenColor.rgb, _EdgeColor.rgb, clamp(kerb, 0.0, 1.0));
    paved = mix(paved, vec3(0.96, 0.96, 1.0), dash * 0.8);
    float dots = Band(across, 0.36, 0.64) * step(0.55, fract(along * 2.5));
    vec3 colour = mix(_BlockedColor.rgb, paved, open);
    float alpha = mix(dots * 0.9 + Band(across, 0.30, 0.70) * 0.35, body, open);

    // A proposed route glows amber with chevrons running towards its target.
    if (highlighted) {
        float chevron = step(0.55, fract(along * 2.0 - abs(across - 0.5) * 0.8 + _Time.x * (directed ? -1.2 : 1.2)));
        vec3 route = mix(_RouteColor.rgb * 0.85, vec3(1.0, 0.93, 0.7), chevron * Band(across, 0.25, 0.75));
        colour = route;
        alpha = max(body, Band(across, 0.0, 1.0) * 0.55);
    }

    // The stretch the own travel has covered is lit in the travel colour.
    if (travelling) {
        float reached = directed ? step(uv1.x, vertexColor.a) : step(1.0 - vertexColor.a, uv1.x);
        vec3 lit = mix(_TravelColor.rgb, vec3(0.9, 1.0, 1.0), dash);
        colour = mix(colour, lit, reached * Band(across, 0.14, 0.86));
        alpha = max(alpha, reached * body);
    }
    fragColor = vec4(colour, alpha);
}
