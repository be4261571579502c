// The pool a headlight throws on the road at night, added to what lies below: brightest a little ahead of the
// lamp, widening and fading with distance. The quad's v runs from the lamp (0) to the far end (1).
#pragma queue Transparent
#pragma blend SrcAlpha One
#pragma zwrite off
#pragma cull Off
#pragma default _Color 1 0.95 0.82 0.35
#include "Common.glsl"

uniform vec4 _Color;

in vec3 worldPosition;
in vec4 vertexColor;
in vec2 uv;

out vec4 fragColor;

void main() {
    float along = uv.y;
    float across = abs(uv.x - 0.5) * 2.0;
    float width = mix(0.3, 1.0, along);
    float edge = 1.0 - smoothstep(width * 0.55, width, across);
    float fade = smoothstep(0.0, 0.15, along) * (1.0 - along) * (1.0 - along);
    fragColor = vec4(_Color.rgb, _Color.a * edge * fade);
}
