#include "Common.glsl"
#include "Lighting.glsl"
// Only lit particles take light: the others are the same program by day and night, in or out of shadow.
#pragma keywords-need LIT _SHADOWS _LIGHTS CARSPOTLIGHTS

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec2 inUv0;
layout(location = 4) in vec2 inUv1;

out vec3 worldPosition;
out vec4 vertexColor;
out vec3 light;
out float visibility;
out vec2 uv;
out float fadeHeight;

void main() {
    // Particle quads are built in world space, already facing the camera.
    vec4 world = _ObjectToWorld * vec4(inPosition, 1.0);
    worldPosition = world.xyz;
    float viewDistance = length(world.xyz - _CameraPosition.xyz);
    fadeHeight = inUv1.x;
    // Light and fog are worked out at the corners: smoke is soft enough that nobody sees the difference, and piled-up
    // puffs would otherwise pay for the sun, its shadow and the harmonics in every covered pixel of every layer.
#ifdef LIT
    // Corners of big puffs dip below the ground their emitter stands on, where the ground's own shadow would black
    // them out: they take the light found at that height instead.
    vec3 litAt = vec3(world.x, max(world.y, fadeHeight + 0.05), world.z);
    light = Lighting(vec3(1.0), litAt, normalize(mat3(_ObjectToWorld) * inNormal), viewDistance);
#else
    light = vec3(1.0);
#endif
    visibility = _FogParams.w > 0.5 ? clamp((_FogParams.y - viewDistance) * _FogParams.z, 0.0, 1.0) : 1.0;
    vertexColor = inColor;
    uv = inUv0;
    gl_Position = _ViewProjection * world;
}
