// Line 3 calls something that does not exist.
vec4 Tint() {
    return undefinedColour * 2.0;
}
