#include "render/cars/CarPhotographer.h"

#include "engine/assets/Templates.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/Light.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderEnvironment.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/math/Rotation.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <fmt/format.h>

using engine::Vec3;

namespace {

constexpr int Supersampling = 2;
/// Side views share one scale, so that a small car looks small: half the picture's height, metres.
constexpr float SideViewHalfHeight = 1.1f;
/// Half the length of the longest car the race view shows at the race camera's distance, metres.
constexpr float RaceViewHalfLength = 2.7f;
/// How far the card camera stands, as a share of the distance at which the car's bounding sphere just fits.
constexpr float CardFill = 0.68f;
const engine::Color32 Asphalt{92, 96, 110, 255};

/// Averages each square of `factor` pixels into one.
engine::Bitmap Shrink(const engine::Bitmap& large, int factor) {
    engine::Bitmap small(large.Width() / factor, large.Height() / factor);
    for (int y = 0; y < small.Height(); ++y) {
        for (int x = 0; x < small.Width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const engine::Color32 pixel = large.Pixel(x * factor + dx, y * factor + dy);
                    sum[0] += pixel.R * pixel.A;
                    sum[1] += pixel.G * pixel.A;
                    sum[2] += pixel.B * pixel.A;
                    sum[3] += pixel.A;
                }
            }
            const int alpha = sum[3];
            const auto channel = [&](int total) { return uint8_t(alpha > 0 ? total / alpha : 0); };
            small.SetPixel(x, y,
                           {channel(sum[0]), channel(sum[1]), channel(sum[2]), uint8_t(alpha / (factor * factor))});
        }
    }
    return small;
}

/// Base64 of bytes, for a picture embedded in an SVG document.
std::string Base64(const std::vector<uint8_t>& bytes) {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const bool second = i + 1 < bytes.size();
        const bool third = i + 2 < bytes.size();
        const uint32_t chunk = (uint32_t(bytes[i]) << 16) | (second ? uint32_t(bytes[i + 1]) << 8 : 0u) |
                               (third ? uint32_t(bytes[i + 2]) : 0u);
        text += Alphabet[(chunk >> 18) & 63];
        text += Alphabet[(chunk >> 12) & 63];
        text += second ? Alphabet[(chunk >> 6) & 63] : '=';
        text += third ? Alphabet[chunk & 63] : '=';
    }
    return text;
}

} // namespace

std::string CarPhotographer::CardDocument(const engine::Bitmap& picture) {
    const int width = picture.Width() / 2;
    const int height = picture.Height() / 2;
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                       R"(width="{0}" height="{1}" viewBox="0 0 {0} {1}"><image width="{0}" height="{1}" )"
                       R"(xlink:href="data:image/png;base64,{2}"/></svg>)"
                       "\n",
                       width, height, Base64(picture.EncodePng()));
}

CarPhotographer::CarPhotographer(engine::World& world, engine::Templates& templates)
    : world(world), templates(templates) {
    engine::Object* studio = world.CreateObject("Studio");
    auto* environment = studio->AddComponent<engine::RenderEnvironment>();
    environment->Fog = false;
    environment->AmbientSky = {0.62f, 0.68f, 0.82f, 1.0f};
    environment->AmbientEquator = {0.5f, 0.5f, 0.54f, 1.0f};
    environment->AmbientGround = {0.3f, 0.28f, 0.26f, 1.0f};
    environment->ShadowDistance = 20.0f;
    environment->Apply();

    engine::Object* sun = world.CreateObject("Sun", studio);
    // A warm sun high from the front left, so the tops and the cars' left sides catch it.
    sun->SetLocalEulerAngles({55.0f, 150.0f, 0.0f});
    auto* light = sun->AddComponent<engine::Light>();
    light->Color = {1.0f, 0.94f, 0.84f, 1.0f};
    light->Intensity = 1.1f;
    light->Shadows = true;

    engine::Object* floor = world.CreateObject("Ground", studio);
    auto* floorRenderer = floor->AddComponent<engine::MeshRenderer>();
    floorRenderer->SetMesh(engine::Primitives::Plane(40.0f, 4, Asphalt));
    floorRenderer->SetSharedMaterial(
        std::make_shared<engine::Material>(engine::RenderWorld::Current()->GetGraphics().Shaders().Find("Lit")));
    ground = floor;

    engine::Object* lens = world.CreateObject("Camera", studio);
    camera = lens->AddComponent<engine::Camera>();
    camera->FarClip = 100.0f;
    camera->NearClip = 0.3f;
    camera->SetEnabled(false);
}

void CarPhotographer::Frame(View view, const engine::Object& car, engine::Vec2i size) {
    engine::Object& lens = camera->GetObject();
    const float aspect = float(size.x) / float(size.y);
    Vec3 eye;
    Vec3 target;
    camera->Orthographic = false;
    switch (view) {
    case View::Race:
        // As the race camera follows: high behind, a little to the left, looking down the car's length.
        camera->FieldOfView = 26.0f;
        eye = {-2.8f, 6.2f, -7.6f};
        target = {0.0f, 0.4f, 0.4f};
        break;
    case View::Side:
        camera->Orthographic = true;
        camera->OrthographicSize = SideViewHalfHeight;
        eye = {-30.0f, 1.2f, 0.0f};
        target = {0.0f, 1.2f, 0.0f};
        break;
    case View::Card:
        camera->FieldOfView = 24.0f;
        eye = {4.7f, 2.9f, 6.6f};
        target = {0.0f, 0.7f, 0.1f};
        break;
    }
    engine::Bounds extent = car.GetComponentInChildren<engine::MeshRenderer>()->WorldBounds();
    for (const engine::MeshRenderer* renderer : car.GetComponentsInChildren<engine::MeshRenderer>())
        extent.Encapsulate(renderer->WorldBounds());
    if (view == View::Race && extent.Extents.z > RaceViewHalfLength) {
        // A bus or lorry of the traffic steps the camera back until it fits.
        eye = target + (eye - target) * (extent.Extents.z / RaceViewHalfLength);
    }
    if (view == View::Card) {
        // A card is mostly its car: the camera comes as close as the car's size allows.
        const Vec3 direction = glm::normalize(eye - target);
        target = extent.Center;
        const float radius = glm::length(extent.Extents);
        eye = target + direction * (radius * CardFill / std::sin(glm::radians(camera->FieldOfView * 0.5f)));
    }
    if (view == View::Side) {
        // Long cars (a bus) are shrunk to fit; every racing car is shown at the same scale.
        const float length = extent.Max().z - extent.Min().z;
        camera->OrthographicSize = std::max({SideViewHalfHeight, length * 0.56f / aspect, extent.Max().y * 0.56f});
        target.y = camera->OrthographicSize * 0.86f;
        eye.y = target.y;
    }
    lens.SetLocalPosition(eye);
    lens.SetLocalRotation(engine::LookRotation(glm::normalize(target - eye)));
    camera->ClearFlags = engine::CameraClear::SolidColor;
    camera->Background =
        view == View::Card ? engine::Color(0.0f, 0.0f, 0.0f, 0.0f) : engine::Color(0.12f, 0.13f, 0.25f, 1.0f);
    ground->SetActive(view != View::Card);
    const engine::Vec2i drawn = size * Supersampling;
    if (!camera->TargetTexture || camera->TargetTexture->Size() != drawn)
        camera->TargetTexture = std::make_shared<engine::RenderTarget>(drawn.x, drawn.y);
}

engine::Bitmap CarPhotographer::Take(const std::string& name, View view, engine::Vec2i size) {
    // The studio's light is its own. The shader globals belong to the graphics, not to this world: what a scene
    // drawn before left there (the garage's light probe, a zone's ground bounce light) would tint the picture.
    engine::RenderWorld::Current()->GetGraphics().Globals().Clear();
    engine::Object* car = templates.Spawn(name);
    Frame(view, *car, size);
    // One frame brings the car's renderers and the sun into the scene the camera draws.
    world.Frame(0.0f);
    camera->Render();
    engine::Bitmap picture = Shrink(camera->TargetTexture->ReadPixels(), Supersampling);
    world.DestroyImmediate(*car);
    return picture;
}
