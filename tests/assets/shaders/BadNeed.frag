// The pragma on line 3 names a keyword the shader does not declare.
#pragma keywords LIT
#pragma keywords-need LIT SHADE
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
