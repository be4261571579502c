#include "Common.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec2 inUv0;

out vec3 worldPosition;
out vec4 vertexColor;
out vec2 uv;

void main() {
    vec4 world = _ObjectToWorld * vec4(inPosition, 1.0);
    worldPosition = world.xyz;
    vertexColor = inColor;
    uv = inUv0;
    gl_Position = _ViewProjection * world;
}
