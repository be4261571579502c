// The graded 3D view: the world's picture looked up in the colour table (a 3D texture of N levels a channel).
// _Scale and _Offset move a colour onto the centres of the table's texels: (N - 1) / N and 1 / (2N).
#pragma queue Transparent
#pragma blend One Zero
#pragma zwrite off
#pragma ztest Always
#pragma cull Off
#pragma default _Scale 0.96875
#pragma default _Offset 0.015625
#include "Common.glsl"

uniform sampler2D _MainTex;
uniform highp sampler3D _ClutTex;
uniform float _Scale;
uniform float _Offset;

in vec4 vertexColor;
in vec2 uv0;
in vec2 uv1;

out vec4 fragColor;

void main() {
    vec3 colour = clamp(texture(_MainTex, uv0).rgb, 0.0, 1.0);
    fragColor = vec4(texture(_ClutTex, colour * _Scale + vec3(_Offset)).rgb, 1.0);
}
