// A shader with a mistake in an included file, for the compiler-message test.
#include "Common.glsl"
#include "BrokenPart.glsl"

out vec4 fragColor;

void main() {
    fragColor = Tint();
}
