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

using engine::Vec3;

namespace {

constexpr int Supersampling = 2;
/// Side views share one scale, so that a small car looks small: half the picture's height, metres.
constexpr float SideViewHalfHeight = 1.1f;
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

} // namespace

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
        eye = {7.4f, 4.6f, 10.5f};
        target = {0.0f, 0.65f, 0.0f};
        break;
    }
    if (view == View::Side) {
        // Long cars (a bus) are shrunk to fit; every racing car is shown at the same scale.
        engine::Bounds extent = car.GetComponentInChildren<engine::MeshRenderer>()->WorldBounds();
        for (const engine::MeshRenderer* renderer : car.GetComponentsInChildren<engine::MeshRenderer>())
            extent.Encapsulate(renderer->WorldBounds());
        const float length = extent.Max().z - extent.Min().z;
        camera->OrthographicSize = std::max({SideViewHalfHeight, length * 0.56f / aspect, extent.Max().y * 0.56f});
        target.y = camera->OrthographicSize * 0.86f;
        eye.y = target.y;
    }
    lens.SetLocalPosition(eye);
    lens.SetLocalRotation(engine::LookRotation(glm::normalize(target - eye)));
    camera->ClearFlags = engine::CameraClear::SolidColor;
    camera->Background = view == View::Card ? engine::Color(0.0f, 0.0f, 0.0f, 0.0f) : engine::Color(0.12f, 0.13f, 0.25f, 1.0f);
    ground->SetActive(view != View::Card);
    const engine::Vec2i drawn = size * Supersampling;
    if (!camera->TargetTexture || camera->TargetTexture->Size() != drawn)
        camera->TargetTexture = std::make_shared<engine::RenderTarget>(drawn.x, drawn.y);
}

engine::Bitmap CarPhotographer::Take(const std::string& name, View view, engine::Vec2i size) {
    engine::Object* car = templates.Spawn(name);
    Frame(view, *car, size);
    // One frame brings the car's renderers and the sun into the scene the camera draws.
    world.Frame(0.0f);
    camera->Render();
    engine::Bitmap picture = Shrink(camera->TargetTexture->ReadPixels(), Supersampling);
    world.DestroyImmediate(*car);
    return picture;
}
