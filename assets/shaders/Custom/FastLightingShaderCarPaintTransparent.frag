#pragma keywords SMOOTH_NORMALS TEXTURED
#pragma default _Color 1 1 1 1
#pragma default GhostAlpha 0.5
#pragma queue 3000
#pragma blend SrcAlpha OneMinusSrcAlpha
#include "Common.glsl"
#include "Lighting.glsl"

uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float GhostAlpha;

in vec3 worldPosition;
in vec3 worldNormal;
in vec4 vertexColor;
in vec2 uv;
in vec4 groundBounce;

out vec4 fragColor;

void main() {
    vec4 albedo = vertexColor * _Color;
#ifdef TEXTURED
    albedo *= texture(_MainTex, uv);
#endif
#ifdef SMOOTH_NORMALS
    vec3 n = normalize(worldNormal);
    if (!gl_FrontFacing) n = -n;
#else
    vec3 n = normalize(cross(dFdy(worldPosition), dFdx(worldPosition)));
#endif
    float viewDistance = length(worldPosition - _CameraPosition.xyz);
    vec3 colour = LightingWithBounce(albedo.rgb, worldPosition, n, viewDistance, groundBounce);
    // A cool tint keeps the ghost readable as a ghost against warm roads.
    colour = mix(colour, vec3(0.55, 0.85, 1.0), 0.25);
    fragColor = vec4(ApplyFog(colour, viewDistance), albedo.a * GhostAlpha);
}
