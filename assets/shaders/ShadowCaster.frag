// Depth only: the shadow map keeps the nearest surface to the sun.
void main() {
}
