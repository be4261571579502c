// Writes the data files the game servers read ("Server/..."), from the shipped assets:
//     skarvole_export [--assets DIR]... [--out DIR]
#include "core/ServerExport.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Value.h"
#include "engine/scene/World.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    // Folders given with --assets are added after the shipped assets; they do not replace them.
    std::vector<std::filesystem::path> roots{SKARVOLE_SOURCE_ASSETS};
    std::filesystem::path out = std::filesystem::current_path();
    for (int index = 1; index < argc; ++index) {
        // An option that comes last without its value falls through to the usage message and exit
        // code 2, so argv is not read past its end. When --out is repeated, the last one counts.
        const bool hasValue = index + 1 < argc;
        if (std::strcmp(argv[index], "--assets") == 0 && hasValue) {
            roots.emplace_back(argv[++index]);
        } else if (std::strcmp(argv[index], "--out") == 0 && hasValue) {
            out = argv[++index];
        } else {
            std::fprintf(stderr, "usage: %s [--assets DIR]... [--out DIR]\n", argv[0]);
            return 2;
        }
    }
    try {
        engine::World world;
        engine::Assets& assets = world.Set(std::make_shared<engine::Assets>(roots));
        ServerExport::WriteAll(assets, out);
        // Printed only once WriteAll has returned without throwing. Errors go to stderr with exit
        // code 1, so a script can take the folder from stdout.
        std::printf("%s\n", (out / "Server").c_str());
        return 0;
    } catch (const engine::DataError& error) {
        std::fprintf(stderr, "skarvole_export: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skarvole_export: %s\n", error.what());
        return 1;
    }
}
