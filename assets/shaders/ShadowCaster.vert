#include "Common.glsl"

layout(location = 0) in vec3 inPosition;

uniform mat4 _ShadowViewProjection;

void main() {
    gl_Position = _ShadowViewProjection * (_ObjectToWorld * vec4(inPosition, 1.0));
}
