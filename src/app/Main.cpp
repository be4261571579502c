// Entry point of the game: ./play opens a window, ./drive runs the same game headless from a script.
#include <cstdio>

int main(int argc, char** argv) {
    std::puts("Skarvole");
    return 0;
}
