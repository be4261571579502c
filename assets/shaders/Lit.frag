// The low-poly look: vertex colours times a tint, one normal a triangle (flat shading) unless SMOOTH_NORMALS,
// ambient harmonics, the sun with shadows, nearby lights, height fog and fog into the sky's colour.
// _NormalModifier scales the normal: (1, -1, 1) on a copy mirrored in a floor lights it as its original is lit.
#pragma keywords SMOOTH_NORMALS TEXTURED
#pragma default _Color 1 1 1 1
#pragma default _NormalModifier 1 1 1 1
#include "Common.glsl"
#include "Lighting.glsl"

uniform vec4 _Color;
uniform vec4 _NormalModifier;
uniform sampler2D _MainTex;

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
    // Screen x runs right and y up, so this cross product faces the camera.
    vec3 n = normalize(cross(dFdy(worldPosition), dFdx(worldPosition)));
#endif
    n *= _NormalModifier.xyz;
    float viewDistance = length(worldPosition - _CameraPosition.xyz);
    vec3 colour = LightingWithBounce(albedo.rgb, worldPosition, n, viewDistance, groundBounce);
    fragColor = vec4(ApplyFog(ApplyHeightFog(colour, worldPosition.y), viewDistance), albedo.a);
}
