// Pictures of every car from the models the game builds: the contact sheet of all cars, skins and traffic cars
// (the race camera's view and a side view of each), and the card pictures of the cars and skins.
//
//     skarvole_cars --sheet docs/cars.png
//     skarvole_cars --cards DIR        (DIR/art/cards/<name>.svg, each holding its rendered picture)
//     skarvole_cars --stats            (triangles and build time of every design under assets/cars/)
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsContext.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/scene/World.h"
#include "model/MetaGame.h"
#include "model/SkinData.h"
#include "render/cars/CarDesign.h"
#include "render/cars/CarModelBuilder.h"
#include "render/cars/CarPhotographer.h"

#include <CLI/CLI.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using engine::Bitmap;
using engine::Color32;
using engine::Vec2i;

// Both views are 320 wide, so they stack in one column of the sheet; with the label a cell is 220
// + 110 + 30 = 360 high. Changing one width means changing the other.
constexpr Vec2i RaceView{320, 220};
constexpr Vec2i SideView{320, 110};
constexpr int LabelHeight = 30;
constexpr int Columns = 10;
const Color32 SheetGround{31, 35, 71, 255};

// Template is the name the photographer is asked for; Label is the text under the picture, in the
// timing line and in the card's file name.
struct Entry {
    std::string Template;
    std::string Label;
};

// The order of the list is the order of the cells on the sheet: cars by their enum value, then
// skins as the settings list them, then traffic.
std::vector<Entry> Cars(bool withTraffic) {
    std::vector<Entry> entries;
    for (int car = 0; car < schema::MetaGame::CarCount; ++car) {
        const std::string name = boost::describe::enum_to_string(schema::MetaGame::ECard(car), "?");
        entries.push_back({"Car/" + name, name});
    }
    const std::shared_ptr<GameSettings> settings = GameSettings::Prepare();
    for (const auto& skin : settings->skins)
        entries.push_back({"Car/" + skin->SkinName, skin->SkinName});
    if (withTraffic)
        for (const char* traffic : {"Hatch", "Saloon", "Van", "Pickup", "Bus"})
            entries.push_back({std::string("Traffic/") + traffic, traffic});
    return entries;
}

/// Lays `picture` over `sheet` with its bottom left at (x, y) from the sheet's bottom left, blending by alpha.
void Paste(Bitmap& sheet, const Bitmap& picture, int left, int bottom) {
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const int sx = left + x;
            const int sy = bottom + y;
            // Whatever falls outside the sheet is skipped, so a picture may overhang an edge.
            if (sx < 0 || sy < 0 || sx >= sheet.Width() || sy >= sheet.Height()) continue;
            const Color32 over = picture.Pixel(x, y);
            const Color32 under = sheet.Pixel(sx, sy);
            // Straight alpha in whole numbers, rounded down: 200 over 31 at alpha 128 gives (25600
            // + 3937) / 255 = 115. The products are ints, so they do not overflow the bytes. The
            // result is written opaque, which fits a sheet whose ground is opaque from the start.
            const auto mix = [&](uint8_t a, uint8_t b) { return uint8_t((a * over.A + b * (255 - over.A)) / 255); };
            sheet.SetPixel(sx, sy, {mix(over.R, under.R), mix(over.G, under.G), mix(over.B, under.B), 255});
        }
    }
}

// The SVG draws no background, so once pasted the sheet's ground shows around the letters. SVG
// counts y downwards: at a height of 30 the baseline lies at 21, nine pixels above the bottom
// edge.
Bitmap Label(const std::string& text, Vec2i size) {
    const std::string svg = fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}"><text x="{2}" y="{3}" )"
        R"(font-family="sans-serif" font-weight="bold" font-size="17" fill="#F4F6FF" text-anchor="middle">{4}</text></svg>)",
        size.x, size.y, size.x / 2, size.y - 9, text);
    return Bitmap::RasteriseSvgText(svg, size.x, size.y);
}

void WriteSheet(CarPhotographer& photographer, const std::filesystem::path& file) {
    const std::vector<Entry> entries = Cars(true);
    const int cellHeight = RaceView.y + SideView.y + LabelHeight;
    // Rounds up so that a part-filled last row gets its space: 23 entries make (23 + 9) / 10 = 3
    // rows.
    const int rows = int((entries.size() + Columns - 1) / Columns);
    Bitmap sheet(Columns * RaceView.x, rows * cellHeight, SheetGround);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int left = int(i % Columns) * RaceView.x;
        // Rows fill from the top while Paste counts from the bottom, hence the subtraction. With 3
        // rows the sheet is 1080 high; entry 12 has left 640 and top 720, so its race view starts
        // at 500, its side view at 390 and its label at 360.
        const int top = sheet.Height() - int(i / Columns) * cellHeight;
        const auto started = std::chrono::steady_clock::now();
        Paste(sheet, photographer.Take(entries[i].Template, CarPhotographer::View::Race, RaceView), left,
              top - RaceView.y);
        Paste(sheet, photographer.Take(entries[i].Template, CarPhotographer::View::Side, SideView), left,
              top - RaceView.y - SideView.y);
        Paste(sheet, Label(entries[i].Label, {RaceView.x, LabelHeight}), left, top - cellHeight);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cout << fmt::format("{} {:.3f} s\n", entries[i].Label, seconds);
    }
    // A bare file name has an empty parent path, which cannot be created as a folder; the current
    // folder stands in for it.
    std::filesystem::create_directories(file.parent_path().empty() ? "." : file.parent_path());
    sheet.SavePng(file);
}

/// Card pictures as the sprite sets read them: an SVG document per car under art/cards/, holding the picture.
void WriteCards(CarPhotographer& photographer, const std::filesystem::path& folder) {
    const std::filesystem::path cards = folder / "art" / "cards";
    std::filesystem::create_directories(cards);
    // Traffic cars get no card, so they are left out here.
    for (const Entry& entry : Cars(false)) {
        const Bitmap picture =
            photographer.Take(entry.Template, CarPhotographer::View::Card, CarPhotographer::CardSize);
        std::ofstream out(cards / (entry.Label + ".svg"));
        out << CarPhotographer::CardDocument(picture);
    }
}

/// One line a design: its triangles (of its budget) and how long building it takes, averaged over many builds.
void PrintStatistics(engine::Assets& assets, const std::filesystem::path& assetFolder) {
    constexpr int Builds = 50;
    std::vector<std::string> names;
    // Every entry in the folder is taken for a design by its stem, whatever its extension, so a
    // stray file here would be loaded as one too.
    for (const auto& entry : std::filesystem::directory_iterator(assetFolder / "cars"))
        names.push_back(entry.path().stem().string());
    // A directory is read in no set order; sorting keeps the output comparable between runs.
    std::ranges::sort(names);
    for (const std::string& name : names) {
        // Loaded before the clock starts, so reading the design is not part of the build time.
        const std::shared_ptr<CarDesign> design = assets.Load<CarDesign>("cars/" + name);
        const auto started = std::chrono::steady_clock::now();
        int triangles = 0;
        for (int build = 0; build < Builds; ++build)
            triangles = CarModelBuilder::Build(*design).TriangleCount();
        // Covers all the builds together; the printed figure is milliseconds for one, so 0.1 s
        // over 50 builds prints as 2.000.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cout << fmt::format("{} {} {} {:.3f}\n", name, triangles, design->TriangleBudget,
                                 seconds * 1000.0 / Builds);
    }
}

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): an error in setting up ends the program with its message
int main(int argc, char** argv) {
    CLI::App app{"Pictures of every car, rendered from the models the game builds."};
    std::string sheet;
    std::string cards;
    std::string assetFolder = SKARVOLE_SOURCE_ASSETS;
    app.add_option("--sheet", sheet, "write the contact sheet of all cars to this PNG file");
    app.add_option("--cards", cards, "write the card pictures under this folder (art/cards/<car>.svg)");
    bool statistics = false;
    app.add_flag("--stats", statistics, "print each design's triangles, budget and build time in milliseconds");
    app.add_option("--assets", assetFolder, "the game's assets");
    // Returns from main by itself on --help or a bad option, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);
    if (sheet.empty() && cards.empty() && !statistics) {
        std::cerr << app.help();
        return 2;
    }
    // Declared first and therefore destroyed last: the photographer and the references below
    // depend on it until the end.
    engine::World world;
    engine::Assets& assets =
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{assetFolder}));
    auto context = std::make_unique<engine::HeadlessContext>(Vec2i(64, 64));
    auto graphics = std::make_shared<engine::Graphics>(
        std::move(context), std::vector<std::filesystem::path>{std::filesystem::path(assetFolder) / "shaders"});
    engine::RenderWorld::Install(world, graphics);
    engine::Templates& templates = world.Set(std::make_shared<engine::Templates>(world, assets));
    CarPhotographer photographer(world, templates);
    // The three tasks are independent and can be asked for in one run. The statistics need only
    // the assets, yet the graphics are set up before them all the same.
    if (statistics) PrintStatistics(assets, assetFolder);
    if (!sheet.empty()) WriteSheet(photographer, sheet);
    if (!cards.empty()) WriteCards(photographer, cards);
    return 0;
}
