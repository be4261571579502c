// A flat colour over the whole view whose alpha the camera effects fade: the white of the finish.
#pragma queue Overlay
#pragma blend SrcAlpha OneMinusSrcAlpha
#pragma zwrite off
#pragma ztest Always
#pragma cull Off
#pragma default _Tint 1 1 1 0
#include "Common.glsl"

uniform vec4 _Tint;

out vec4 fragColor;

void main() {
    fragColor = _Tint;
}
