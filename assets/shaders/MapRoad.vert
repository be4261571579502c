#include "Common.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec2 inUv0;
layout(location = 4) in vec2 inUv1;

out vec4 vertexColor;
out vec2 uv0;
out vec2 uv1;

void main() {
    vertexColor = inColor;
    uv0 = inUv0;
    uv1 = inUv1;
    gl_Position = _ViewProjection * (_ObjectToWorld * vec4(inPosition, 1.0));
}
