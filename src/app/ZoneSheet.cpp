// The zone sheet: renders every zone in each of its lightings from the race camera into one contact sheet, and
// prints what each picture cost to draw. With --zone and --at it renders one zone from a chosen place instead.
// With --pictures it writes the league pictures of the eight zones, taken in each zone's first lighting.
#include "engine/animation/Animator.h"
#include "engine/app/Application.h"
#include "engine/assets/Scenes.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/ForwardRenderer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsContext.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"
#include "race/car/Car.h"
#include "race/track/ZoneTrackProps.h"
#include "render/SkyboxSetter.h"
#include "render/TrackLighting.h"
#include "render/cars/CarPhotographer.h"
#include "render/targets/MainRenderTexture.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;
/// Frames a lighting needs before its picture: the shadow culling rebuilds three frames after a switch.
constexpr int SettleFrames = 6;
/// Frames timed per picture while the camera drives down the road at race speed.
constexpr int TimedFrames = 30;
constexpr float DriveSpeed = 30.0f;
/// Metres behind a circuit's middle that its picture is taken from.
constexpr float LoopViewBack = 40.0f;
/// Pixels of a zone's league picture (3:2, the shape of the league widget and the list rows; declared at half this).
constexpr glm::ivec2 PictureSize{480, 320};
/// How far along the first course a zone's picture is taken: past the start, where the zone shows its props.
constexpr float PictureAlong = 0.45f;
/// The picture's camera under the race camera's rig, and its lens.
constexpr glm::vec3 PicturePosition{0.0f, 22.0f, -40.0f};
constexpr glm::vec3 PictureAngles{22.0f, 0.0f, 0.0f};
constexpr float PictureFieldOfView = 45.0f;

struct Shot {
    std::string Scene;
    std::string Lighting;
    engine::Bitmap Picture;
};

using Clock = std::chrono::steady_clock;

void Step(engine::World& world, int frames) {
    for (int i = 0; i < frames; ++i)
        world.Frame(FrameSeconds);
}

/// The waypoints of the scene's first track, in order.
std::vector<engine::Object*> FirstTrackWaypoints(engine::World& world) {
    engine::Object* tracks = world.ActiveScene().Find("Race/Tracks");
    if (!tracks || tracks->ChildCount() == 0) return {};
    return tracks->Child(0)->Children();
}

/// Puts the current lighting's camera rig on the first track, `along` of the way from its start.
/// With `alongRoad` the rig also turns to look along the course there.
void PlaceRig(TrackLighting& lighting, const std::vector<engine::Object*>& waypoints, float along, float ahead,
              bool alongRoad = false) {
    SkyboxSetter* current = lighting.Current.Get();
    if (!current || !current->cameraParent || waypoints.empty()) return;
    current->ResetCamera();
    const bool loops = glm::distance(waypoints.front()->WorldPosition(), waypoints.back()->WorldPosition()) < 20.0f;
    if (loops && !alongRoad) {
        // A circuit is seen from behind its middle, so that the picture shows the ground it encloses.
        glm::vec3 middle(0.0f);
        for (const engine::Object* waypoint : waypoints)
            middle += waypoint->WorldPosition();
        middle /= float(waypoints.size());
        current->cameraParent->SetWorldPosition(middle + glm::vec3(0.0f, 0.0f, ahead - LoopViewBack));
        return;
    }
    const float index = std::clamp(along, 0.0f, 1.0f) * float(waypoints.size() - 1);
    const size_t below = size_t(index);
    const size_t above = std::min(below + 1, waypoints.size() - 1);
    glm::vec3 position =
        glm::mix(waypoints[below]->WorldPosition(), waypoints[above]->WorldPosition(), index - float(below));
    position += glm::vec3(0.0f, 0.0f, ahead);
    current->cameraParent->SetWorldPosition(position);
    if (alongRoad) {
        // Looking up the road from a little way back along it.
        const size_t back = below >= 4 ? below - 4 : 0;
        const glm::vec3 heading = waypoints[above]->WorldPosition() - waypoints[back]->WorldPosition();
        current->cameraParent->SetWorldRotation(
            glm::angleAxis(std::atan2(heading.x, heading.z), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

engine::Bitmap Downscale(const engine::Bitmap& source, int factor) {
    engine::Bitmap result(source.Width() / factor, source.Height() / factor);
    for (int y = 0; y < result.Height(); ++y)
        for (int x = 0; x < result.Width(); ++x) {
            glm::vec4 sum(0.0f);
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const engine::Color32 pixel = source.Pixel(x * factor + dx, y * factor + dy);
                    sum += glm::vec4(pixel.R, pixel.G, pixel.B, pixel.A);
                }
            sum /= float(factor * factor);
            result.SetPixel(x, y, engine::Color32(uint8_t(sum.r), uint8_t(sum.g), uint8_t(sum.b), 255));
        }
    return result;
}

engine::Bitmap ContactSheet(const std::vector<Shot>& shots, int columns) {
    if (shots.empty()) return {};
    constexpr int Gap = 6;
    const int width = shots.front().Picture.Width();
    const int height = shots.front().Picture.Height();
    const int rows = (int(shots.size()) + columns - 1) / columns;
    engine::Bitmap sheet(columns * (width + Gap) + Gap, rows * (height + Gap) + Gap, engine::Color32(20, 22, 43, 255));
    for (size_t i = 0; i < shots.size(); ++i) {
        const int left = Gap + int(i % size_t(columns)) * (width + Gap);
        const int bottom = Gap + (rows - 1 - int(i / size_t(columns))) * (height + Gap);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                sheet.SetPixel(left + x, bottom + y, shots[i].Picture.Pixel(x, y));
    }
    return sheet;
}

/// The world alone: the race's screens and its cars go; the sheet places the lighting's camera rig itself.
void EmptyTheRoad(engine::World& world) {
    // The race controller goes too, so that no car is loaded and no countdown starts later.
    for (const char* name : {"RaceUI", "Race"})
        if (engine::Object* part = world.ActiveScene().Find(name)) part->SetActive(false);
    for (engine::Object* root : world.ActiveScene().Roots()) {
        for (Car* car : root->GetComponentsInChildren<Car>())
            car->GetObject().SetActive(false);
        for (ZoneTrackProps* props : root->GetComponentsInChildren<ZoneTrackProps>())
            if (engine::Animator* countdown = props->CountDown.Get()) countdown->GetObject().SetActive(false);
    }
}

/// The 3D view's picture at the window's full width, so that a zone picture is as sharp as it is drawn.
void FullWidthWorldView(engine::World& world, int width) {
    engine::Object* view = world.ActiveScene().Find("WorldView");
    MainRenderTexture* target = view ? view->GetComponent<MainRenderTexture>() : nullptr;
    if (!target) return;
    target->width = width;
    target->SetRenderTextureResolution();
}

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): an error in setting up ends the program with its message
int main(int argc, char** argv) {
    CLI::App app{"Renders every zone in each of its lightings from the race camera into a contact sheet."};
    std::filesystem::path out = "zones.png";
    std::vector<std::string> scenes = {"Scenes/Zone1",       "Scenes/Zone2",   "Scenes/Zone3", "Scenes/Zone4",
                                       "Scenes/Zone5",       "Scenes/Zone6",   "Scenes/Zone7", "Scenes/Zone8",
                                       "Scenes/ZoneParking", "Scenes/Tutorial"};
    float along = 0.3f;
    int width = 540;
    int height = 960;
    int shrink = 2;
    app.add_option("--out", out, "the contact sheet (PNG)");
    app.add_option("--zone", scenes, "scenes to render (default: every race scene)");
    app.add_option("--at", along, "how far along the first course the camera stands, 0 to 1");
    app.add_option("--width", width, "pixels of each picture as drawn");
    app.add_option("--height", height, "pixels of each picture as drawn");
    app.add_option("--shrink", shrink, "each picture is this many times smaller on the sheet");
    std::filesystem::path pictures;
    app.add_option("--pictures", pictures, "write the zones' league pictures under this folder (art/zones/<zone>.svg)");
    CLI11_PARSE(app, argc, argv);
    if (!pictures.empty()) {
        // Landscape postcards, drawn at twice the picture's size and shrunk for smooth edges; the SVG declares
        // half of that again, as the card pictures do.
        scenes = {"Scenes/Zone1", "Scenes/Zone2", "Scenes/Zone3", "Scenes/Zone4",
                  "Scenes/Zone5", "Scenes/Zone6", "Scenes/Zone7", "Scenes/Zone8"};
        width = PictureSize.x * 2;
        height = PictureSize.y * 2;
        shrink = 2;
        along = PictureAlong;
    }

    // A folder of this run's own: builds of other checkouts may render their pictures at the same time.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / fmt::format("skarvole-zone-sheet-{}", ::getpid());
    std::filesystem::create_directories(data);
    engine::Options options;
    options.Drive = true;
    // Every frame is drawn: the pictures and the timings are of what the screen shows.
    options.DrawEveryFrame = true;
    options.Width = width;
    options.Height = height;
    options.DataFolder = data;
    options.AssetFolders = {SKARVOLE_SOURCE_ASSETS};
    try {
        const engine::DataFolder folder = engine::DataFolder::Open(options.DataFolder);
        engine::Application application(options);
        engine::World& world = application.GetWorld();
        world.Set(std::make_shared<engine::KeyValueStore>(folder));
        host::Host::Install(world, folder, host::HostOptions{});
        auto* scenesLoader = world.Get<engine::Scenes>();
        auto* renderer = engine::RenderWorld::Current();
        std::vector<Shot> shots;
        for (const std::string& scene : scenes) {
            const auto loadStart = Clock::now();
            scenesLoader->LoadAsync(scene);
            do {
                Step(world, 1);
            } while (!scenesLoader->Idle() || scenesLoader->ActiveSceneName() != scene);
            const float loadSeconds = std::chrono::duration<float>(Clock::now() - loadStart).count();
            Step(world, 2);
            TrackLighting* lighting = ui::Singleton<TrackLighting>::Instance().Get();
            if (!lighting) {
                std::fprintf(stderr, "%s has no lighting alternatives\n", scene.c_str());
                continue;
            }
            const std::vector<engine::Object*> waypoints = FirstTrackWaypoints(world);
            EmptyTheRoad(world);
            if (!pictures.empty()) {
                SkyboxSetter* first = lighting->Alternatives.empty() ? nullptr : lighting->Alternatives[0].Get();
                if (!first) continue;
                FullWidthWorldView(world, width);
                lighting->SetAlternative(*first);
                PlaceRig(*lighting, waypoints, along, 0.0f, true);
                // A postcard rather than the race view: lower and further back, looking up the road to the horizon.
                if (engine::Camera* camera = first->MainCamera.Get()) {
                    camera->GetObject().SetLocalPosition(PicturePosition);
                    camera->GetObject().SetLocalEulerAngles(PictureAngles);
                    camera->FieldOfView = PictureFieldOfView;
                }
                Step(world, SettleFrames);
                const std::filesystem::path shot = data / "shot.png";
                renderer->SaveScreenshot(shot);
                const std::filesystem::path folder = pictures / "art" / "zones";
                std::filesystem::create_directories(folder);
                const std::string zone = std::filesystem::path(scene).filename().string();
                std::ofstream(folder / (zone + ".svg"))
                    << CarPhotographer::CardDocument(Downscale(engine::Bitmap::LoadPng(shot), shrink));
                std::printf("picture %s\n", (folder / (zone + ".svg")).string().c_str());
                continue;
            }
            for (const engine::Ref<SkyboxSetter>& alternative : lighting->Alternatives) {
                SkyboxSetter* setter = alternative.Get();
                if (!setter) continue;
                lighting->SetAlternative(*setter);
                PlaceRig(*lighting, waypoints, along, 0.0f);
                Step(world, SettleFrames);
                std::vector<float> milliseconds;
                int triangles = 0;
                int draws = 0;
                for (int frame = 0; frame < TimedFrames; ++frame) {
                    PlaceRig(*lighting, waypoints, along, DriveSpeed * FrameSeconds * float(frame));
                    const auto started = Clock::now();
                    Step(world, 1);
                    engine::GraphicsContext::Finish();
                    milliseconds.push_back(std::chrono::duration<float, std::milli>(Clock::now() - started).count());
                    const engine::RenderStats& stats = renderer->GetGraphics().Renderer().Stats();
                    triangles = std::max(triangles, stats.Triangles + stats.ShadowTriangles);
                    draws = std::max(draws, stats.DrawCalls + stats.ShadowDrawCalls);
                }
                PlaceRig(*lighting, waypoints, along, 0.0f);
                Step(world, 2);
                std::sort(milliseconds.begin(), milliseconds.end());
                const std::filesystem::path picture = data / "shot.png";
                renderer->SaveScreenshot(picture);
                const std::string name = setter->GetObject().Name;
                std::printf("%s %s load_s %.2f triangles %d draw_calls %d frame_ms %.1f p99_ms %.1f\n", scene.c_str(),
                            name.c_str(), loadSeconds, triangles, draws, milliseconds[milliseconds.size() / 2],
                            milliseconds.back());
                shots.push_back({scene, name, Downscale(engine::Bitmap::LoadPng(picture), std::max(shrink, 1))});
            }
        }
        if (pictures.empty()) {
            ContactSheet(shots, 6).SavePng(out);
            std::printf("sheet %s\n", out.string().c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skarvole_zones: %s\n", error.what());
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        return 1;
    }
    // Only once the game has shut down: it keeps its clock in the folder as it ends.
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return 0;
}
