// SHADE turns a lit quad from green to red; without LIT it changes nothing, as the pragma says.
#pragma keywords LIT SHADE
#pragma keywords-need LIT SHADE

out vec4 fragColor;

void main() {
#if defined(LIT) && defined(SHADE)
    fragColor = vec4(1.0, 0.0, 0.0, 1.0);
#elif defined(LIT)
    fragColor = vec4(0.0, 1.0, 0.0, 1.0);
#else
    fragColor = vec4(0.0, 0.0, 1.0, 1.0);
#endif
}
