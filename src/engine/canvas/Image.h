#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/LayoutPass.h"
#include "engine/canvas/Sprite.h"

#include <boost/describe/enum.hpp>

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
BOOST_DESCRIBE_ENUM(ImageType, Simple, Sliced, Filled)
enum class FillMethod { Horizontal, Vertical, Radial };
BOOST_DESCRIBE_ENUM(FillMethod, Horizontal, Vertical, Radial)

/// Draws a sprite (or a plain colour without one): stretched, nine-sliced so that corners keep their size, or
/// filled part way (a bar from one end, or a clock-like sweep from the top). Its sprite's size is its preferred
/// layout size.
class Image : public Graphic, public LayoutSource {
public:
    Asset<engine::Sprite> Sprite;
    ImageType Type = ImageType::Simple;
    /// Simple and filled: fit the sprite's proportions inside the rectangle instead of stretching.
    bool PreserveAspect = false;
    /// Simple: keep the sprite's proportions and cover the whole rectangle, cutting what overflows evenly from both
    /// ends (a landscape picture in a taller box loses its sides, not its shape).
    bool Cover = false;
    /// Sliced: draw the middle part too.
    bool FillCenter = true;
    FillMethod Fill = FillMethod::Horizontal;
    /// 0..1 of the picture shown when filled.
    float FillAmount = 1.0f;
    /// Horizontal and vertical fills grow from the far end instead (right, top).
    bool FillFromEnd = false;
    /// Radial fills sweep clockwise from the top; counter-clockwise when false.
    bool Clockwise = true;

    void SetSprite(Asset<engine::Sprite> sprite);
    void SetFillAmount(float amount);
    /// Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();
    std::string TextureName() const override;

    float PreferredSize(int axis) const override;

protected:
    void OnBuildMesh(VertexList& mesh) override;

private:
    void BuildSimple(VertexList& mesh, const Rect& rect) const;
    void BuildSliced(VertexList& mesh, const Rect& rect) const;
    void BuildFilled(VertexList& mesh, const Rect& rect) const;
    Rect Fitted(const Rect& rect) const;
    glm::vec4 CoveringUv(const Rect& rect) const;
};

/// Draws a whole texture by name (a render target, a downloaded picture) with a texture-coordinate window. Colour
/// channels reach the shader as they are.
class RawImage : public Graphic {
public:
    std::string Texture;
    /// x, y, width, height in texture coordinates.
    glm::vec4 UvRect{0.0f, 0.0f, 1.0f, 1.0f};

    std::string TextureName() const override { return Texture; }

protected:
    void OnBuildMesh(VertexList& mesh) override;
};

} // namespace engine
