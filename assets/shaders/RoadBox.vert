// The box under a car. Both passes are pulled towards the camera by _ZOffset (negative is nearer), scaled by
// the car code for the screen, so that they lie over the road and under the car.
#pragma keywords _MODE_BLEND _MODE_REFLECT
#include "Common.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 3) in vec2 inUv0;

uniform float _ZOffset;
uniform vec4 _BBoxPos;
uniform vec4 _BBoxSize;

out vec3 worldPosition;
out vec2 boxPoint; // -1..1 across the box

const float DepthPerOffset = 0.00004;

void main() {
    vec4 world = _ObjectToWorld * vec4(inPosition, 1.0);
    worldPosition = world.xyz;
#ifdef _MODE_REFLECT
    vec2 size = max(_BBoxSize.xz, vec2(0.01));
    boxPoint = (inPosition.xz - _BBoxPos.xz) / size * 2.0;
#else
    boxPoint = inUv0 * 2.0 - 1.0;
#endif
    gl_Position = _ViewProjection * world;
    gl_Position.z += _ZOffset * DepthPerOffset * gl_Position.w;
}
