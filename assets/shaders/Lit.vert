// Scenery placement; with WIND, parts whose vertex alpha is below 1 (canopies, palm leaves) sway in the lighting's
// wind: the less alpha, the more they move. The phase wraps every 2 pi seconds, so its multiples stay smooth.
#pragma keywords WIND
#include "Common.glsl"
#include "GroundBounce.glsl"

uniform vec4 _WindDirection; // xyz: where the wind blows
uniform vec4 _WindSettings;  // strength (m), whole cycles per phase turn, gustiness, phase (radians)

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec2 inUv0;

out vec3 worldPosition;
out vec3 worldNormal;
out vec4 vertexColor;
out vec2 uv;
out vec4 groundBounce;

void main() {
    vec4 world = _ObjectToWorld * vec4(inPosition, 1.0);
    vertexColor = inColor;
#ifdef WIND
    float sway = 1.0 - inColor.a;
    float phase = _WindSettings.w * max(floor(_WindSettings.y), 1.0) + dot(world.xz, vec2(0.05, 0.07));
    float gust = 1.0 + _WindSettings.z * sin(2.0 * _WindSettings.w);
    vec3 along = _WindDirection.xyz / max(length(_WindDirection.xyz), 1e-4);
    world.xyz += along * (sin(phase) * _WindSettings.x * gust * sway);
    vertexColor.a = 1.0;
#endif
    worldPosition = world.xyz;
    groundBounce = GroundBounceAt(world.xyz);
#ifdef SMOOTH_NORMALS
    worldNormal = transpose(inverse(mat3(_ObjectToWorld))) * inNormal;
#else
    worldNormal = vec3(0.0, 1.0, 0.0);
#endif
    uv = inUv0;
    gl_Position = _ViewProjection * world;
}
