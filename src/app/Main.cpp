// Entry point of the game: ./play opens a window, ./drive runs the same game headless from a script.
#include "engine/app/Application.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = engine::ParseOptions(argc, argv, SKARVOLE_SOURCE_ASSETS, exitCode);
    if (!options) return exitCode;
    engine::Application application(std::move(*options));
    return application.Run();
}
