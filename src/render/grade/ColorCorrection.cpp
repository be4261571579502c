#include "render/grade/ColorCorrection.h"

#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/canvas/Graphic.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

#include <cmath>
#include <optional>
#include <vector>

COMPONENT(ColorCorrection, BASE(ui::MPBehaviour<>), FIELDS(LookupTable, OPTIONAL(TargetImage)));

std::shared_ptr<engine::Texture> ColorCorrection::converted3DLut;

namespace {

constexpr const char* LogCategory = "render";
constexpr int IdentityLevels = 32;

std::optional<engine::Bitmap> LoadStrip(const std::string& name) {
    engine::Assets* assets = engine::World::Current().Get<engine::Assets>();
    if (!assets || name.empty()) return std::nullopt;
    const auto file = assets->Locate(name, {".png"});
    if (!file) {
        engine::Log::Error(LogCategory, "colour table picture \"{}\" does not exist", name);
        return std::nullopt;
    }
    return engine::Bitmap::LoadPng(*file);
}

} // namespace

void ColorCorrection::OnActivate() {
    MPBehaviour<>::OnActivate();
    if (!Game::IsLowEnd() && !LookupTable.empty()) {
        const std::optional<engine::Bitmap> strip = LoadStrip(LookupTable);
        Convert(strip ? &*strip : nullptr, LookupTable);
        if (converted3DLut) ApplyToImage();
        return;
    }
    if (TargetImage) TargetImage->SetEnabled(false);
}

void ColorCorrection::ApplyToImage() {
    if (!TargetImage) return;
    std::shared_ptr<engine::Material> material = TargetImage->MaterialObject();
    if (!material && !TargetImage->Material.empty()) {
        engine::Assets* assets = engine::World::Current().Get<engine::Assets>();
        if (auto shared = assets ? assets->Load<engine::Material>(TargetImage->Material) : nullptr)
            material = shared->Copy();
    }
    if (!material) return;
    const float levels = float(converted3DLut->Width());
    material->SetFloat("_Scale", (levels - 1.0f) / levels);
    material->SetFloat("_Offset", 1.0f / (2.0f * levels));
    material->SetTexture("_ClutTex", converted3DLut);
    TargetImage->SetMaterialObject(material);
    TargetImage->SetEnabled(true);
    TargetImage->SetDirty();
}

std::vector<engine::Color32> ColorCorrection::VolumeTexels(const engine::Bitmap& strip) {
    const int levels = strip.Height();
    std::vector<engine::Color32> texels(size_t(levels) * size_t(levels) * size_t(levels));
    for (int blue = 0; blue < levels; ++blue)
        for (int green = 0; green < levels; ++green)
            for (int red = 0; red < levels; ++red)
                texels[size_t(red) + size_t(levels) * (size_t(green) + size_t(levels) * size_t(blue))] =
                    strip.Pixel(blue * levels + red, levels - 1 - green);
    return texels;
}

bool ColorCorrection::ValidDimensions(const engine::Bitmap* strip) {
    return strip && strip->Height() > 0 && strip->Height() == int(std::sqrt(double(strip->Width())));
}

void ColorCorrection::Convert(const engine::Bitmap* strip, const std::string& name) {
    if (!strip) {
        engine::Log::Error(LogCategory, "No colour table texture is set; colour grading is off.");
        return;
    }
    if (!ValidDimensions(strip)) {
        engine::Log::Warning(LogCategory, "Colour table strip {} has the wrong shape.", name);
        return;
    }
    const int levels = strip->Height();
    const std::vector<engine::Color32> texels = VolumeTexels(*strip);
    converted3DLut.reset();
    converted3DLut = engine::Texture::Create3D(levels, levels, levels, texels);
}

void ColorCorrection::SetIdentityLut() {
    const int levels = IdentityLevels;
    std::vector<engine::Color32> texels(size_t(levels) * size_t(levels) * size_t(levels));
    const auto level = [](int step) { return uint8_t(std::lround(255.0 * step / (IdentityLevels - 1))); };
    for (int blue = 0; blue < levels; ++blue)
        for (int green = 0; green < levels; ++green)
            for (int red = 0; red < levels; ++red)
                texels[size_t(red) + size_t(levels) * (size_t(green) + size_t(levels) * size_t(blue))] =
                    engine::Color32{level(red), level(green), level(blue), 255};
    converted3DLut.reset();
    converted3DLut = engine::Texture::Create3D(levels, levels, levels, texels);
}
