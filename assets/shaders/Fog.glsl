// Linear and height fog over a finished colour. Shaders that take fog but no light include this alone: the lighting's
// keywords would give them variants that differ in nothing.

// Height fog of the lighting alternative: strength, the height where it starts to thin, a mask offset and
// 1 / the metres over which it thins. Low ground takes the fog colour; a strength of 0 leaves it out.
uniform vec4 _HeightFogParams;

vec3 ApplyHeightFog(vec3 colour, float worldHeight) {
    float below = clamp((_HeightFogParams.y - worldHeight) * _HeightFogParams.w + _HeightFogParams.z, 0.0, 1.0);
    return mix(colour, _FogColor.rgb, clamp(_HeightFogParams.x * below, 0.0, 1.0) * _FogParams.w);
}

vec3 ApplyFog(vec3 colour, float viewDistance) {
    if (_FogParams.w < 0.5) return colour;
    float visible = clamp((_FogParams.y - viewDistance) * _FogParams.z, 0.0, 1.0);
    return mix(_FogColor.rgb, colour, visible);
}
