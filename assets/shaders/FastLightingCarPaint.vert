// Car paint is lit like the rest of the world; the ghost of a recorded opponent swaps this shader for its
// transparent twin, which it finds by this name.
#include "Lit.vert"
