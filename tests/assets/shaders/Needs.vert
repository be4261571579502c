#include "Common.glsl"

layout(location = 0) in vec3 inPosition;

void main() {
    gl_Position = _ViewProjection * (_ObjectToWorld * vec4(inPosition, 1.0));
}
