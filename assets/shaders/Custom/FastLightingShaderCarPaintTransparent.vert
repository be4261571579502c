// The ghost's paint: the car paint's light, seen through by GhostAlpha, which the race fades as the ghost nears
// the player's car.
#include "Lit.vert"
