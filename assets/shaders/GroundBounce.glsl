// The ground bounce light under the view: a 12 x 18 grid of the ground's colours over the area the main camera
// sees (column j, row k at j + 12 k; alpha 0 under a cloud), placed by (minimum x, minimum z, 1 / size x,
// 1 / size z). Read per vertex: the grid changes slowly across a car or a prop.
#pragma default _GroundBounceLightParams 0 0 1 1
uniform _GroundBounceLight {
    vec4 _GroundBounceLightValues[216];
};
uniform vec4 _GroundBounceLightParams;
uniform vec4 _GroundBounceLightParams2;

vec4 GroundBounceAt(vec3 p) {
    vec2 across = clamp((p.xz - _GroundBounceLightParams.xy) * _GroundBounceLightParams.zw, 0.0, 1.0);
    vec2 cell = min(across * vec2(12.0, 18.0), vec2(11.0, 17.0));
    ivec2 low = ivec2(floor(cell));
    ivec2 high = min(low + 1, ivec2(11, 17));
    vec2 t = cell - vec2(low);
    vec4 bottom = mix(_GroundBounceLightValues[low.x + 12 * low.y], _GroundBounceLightValues[high.x + 12 * low.y], t.x);
    vec4 top = mix(_GroundBounceLightValues[low.x + 12 * high.y], _GroundBounceLightValues[high.x + 12 * high.y], t.x);
    vec4 bounce = mix(bottom, top, t.y);
    // The grid holds the ground's own colours: what it throws back is that times the light falling on it, so a
    // night ground bounces little.
    vec3 onGround = _SunColor.rgb * max(_SunDirection.y, 0.0) * _SunDirection.w;
    onGround += max(_AmbientSH[0].rgb * 0.282095 + _AmbientSH[1].rgb * 0.488603 - _AmbientSH[6].rgb * 0.315392 -
                        _AmbientSH[8].rgb * 0.546274,
                    vec3(0.0));
    bounce.rgb *= onGround;
    // High above the ground the bounce fades.
    bounce.rgb /= 1.0 + max(p.y - _GroundBounceLightParams2.y, 0.0) * 0.03;
    return bounce;
}
