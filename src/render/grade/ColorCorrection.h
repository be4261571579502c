#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Bitmap;
struct Color32;
class Graphic;
class Texture;
} // namespace engine

/// The scene's colour grade: a lookup table painted as a strip, turned once into a 3D table and handed to the
/// material of the full-screen image that draws the graded 3D view. Low-end phones keep the picture ungraded.
class ColorCorrection : public ui::MPBehaviour<> {
public:
    ui::Singleton<ColorCorrection> Singleton{*this};

    /// The strip picture: N slices of N x N side by side (N squared wide, N high). Slice z holds blue level z; red
    /// grows to the right inside a slice, green downward from the top row.
    std::string LookupTable;
    /// The full-screen image whose material applies the table; authored off.
    engine::Ref<engine::Graphic> TargetImage;

    /// The last converted table, shared by every scene; null before the first conversion.
    static std::shared_ptr<engine::Texture> converted3DLut;

    /// Builds the 3D table from a strip; a strip of the wrong shape leaves the last table in force.
    static void Convert(const engine::Bitmap* strip, const std::string& name);
    /// The 3D table's texels of a strip of the right shape: entry red + N green + N squared blue.
    static std::vector<engine::Color32> VolumeTexels(const engine::Bitmap& strip);
    /// Whether a strip is N squared wide and N high.
    static bool ValidDimensions(const engine::Bitmap* strip);
    /// A 32-level table that changes nothing.
    static void SetIdentityLut();

    void OnActivate() override;

private:
    void ApplyToImage();
};
