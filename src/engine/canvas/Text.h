#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/canvas/LayoutPass.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextSettings.h"

#include <boost/describe/enum.hpp>

#include <optional>

namespace engine {

BOOST_DESCRIBE_ENUM(HorizontalAlignment, Left, Center, Right)
BOOST_DESCRIBE_ENUM(VerticalAlignment, Top, Middle, Bottom)
BOOST_DESCRIBE_ENUM(HorizontalOverflow, Wrap, Overflow)
BOOST_DESCRIBE_ENUM(VerticalOverflow, Truncate, Overflow)

/// A text in its rectangle, set by the world's text system (shaping, fallback, markup, wrapping, best fit) into
/// glyph quads on the atlas. The quads sample the atlas pages: the page of each vertex is in its second texture
/// coordinate's x. Its preferred size is the text's: the widest line, and the height when wrapped at its width.
class Text : public Graphic, public LayoutSource {
public:
    /// UTF-8, with markup when `Markup` is on.
    std::string Content;
    std::string Font = "Sans";
    float Size = 32.0f; ///< Canvas units per em.
    bool Bold = false;
    bool Italic = false;
    HorizontalAlignment AlignHorizontal = HorizontalAlignment::Left;
    VerticalAlignment AlignVertical = VerticalAlignment::Top;
    HorizontalOverflow OverflowHorizontal = HorizontalOverflow::Wrap;
    VerticalOverflow OverflowVertical = VerticalOverflow::Overflow;
    /// Times the line height; negative stacks lines upwards.
    float LineSpacing = 1.0f;
    bool BestFit = false;
    float BestFitMinSize = 10.0f;
    float BestFitMaxSize = 40.0f;
    /// The minimum the label was made with while a language has raised `BestFitMinSize` for the text it shows;
    /// unset otherwise. Not saved: the next text starts again from it.
    std::optional<float> DesignedBestFitMinSize;
    bool Markup = true;
    /// Already shaped and in display order (prepared Arabic): drawn as it comes.
    bool VisualOrder = false;
    float OutlineWidth = 0.0f;
    glm::vec4 OutlineColour{0.0f, 0.0f, 0.0f, 1.0f};
    /// Characters drawn from the start (typing effects); -1 draws all.
    int MaxVisibleCharacters = -1;

    /// The atlas pages' texture.
    static constexpr const char* AtlasTexture = "text/atlas";

    void SetText(std::string_view text);
    /// The layout of the last rebuild.
    const TextLayout& Layout() const { return layout; }
    TextSettings Settings() const;
    std::string TextureName() const override { return AtlasTexture; }

    float PreferredSize(int axis) const override;
    void OnLateFrame() override;

protected:
    void OnBuildMesh(VertexList& mesh) override;

private:
    std::string BuildKey() const;
    TextLayout layout;
    std::string builtKey;
};

} // namespace engine
