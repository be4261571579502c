// The blend pragma on line 2 names no real factor.
#pragma blend Sideways One
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
