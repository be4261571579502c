#include "Common.glsl"

// A triangle that covers the screen, given in device coordinates, at the far plane.
layout(location = 0) in vec3 inPosition;

out vec2 deviceXY;

void main() {
    deviceXY = inPosition.xy;
    gl_Position = vec4(inPosition.xy, 1.0, 1.0);
}
