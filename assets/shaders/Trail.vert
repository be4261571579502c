// Tyre marks and boost streaks: world-space vertices with their colour; uv.x is the boost level the point was
// laid with. Drawn a hair towards the camera so that marks lying on the road never flicker into it.
#include "Common.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec2 inUv0;

out vec3 worldPosition;
out vec4 vertexColor;
out float boost;

const float DepthPull = 0.0004;

void main() {
    vec4 world = _ObjectToWorld * vec4(inPosition, 1.0);
    worldPosition = world.xyz;
    vertexColor = inColor;
    boost = inUv0.x;
    gl_Position = _ViewProjection * world;
    gl_Position.z -= DepthPull * gl_Position.w;
}
