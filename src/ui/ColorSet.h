#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Graphic.h"
#include "engine/math/Color.h"

#include <string>
#include <string_view>
#include <vector>

/// One named colour of a `ColorSet`.
struct ColorSetItem {
    std::string Name;
    engine::Color Color;
};

/// Named colours (rarity colours, chest glows), looked up by their exact, case-sensitive names. A settings asset.
class ColorSet {
public:
    std::vector<ColorSetItem> Colors;

    /// The colour of the first item called `name`; a name it lacks is magenta in a debug build, so that it is seen
    /// at once, and transparent black in a release build.
    engine::Color Get(std::string_view name) const;
};

/// One colour shared by many widgets, so that a restyle is one edit. A settings asset.
class SimpleColor {
public:
    engine::Color color;
};

/// A palette of colours picked by index (mesh images). A settings asset.
class SimpleColorSet {
public:
    std::vector<engine::Color> Colors;
};

/// Gives the text on its object the colour of a shared `SimpleColor` when it activates and whenever the colour is
/// set. Without one, a debug build shows magenta; a release build leaves the text's own colour.
class SimpleColoredFont : public engine::Component {
public:
    engine::Asset<SimpleColor> m_color;

    const engine::Asset<SimpleColor>& color() const { return m_color; }
    void SetColor(engine::Asset<SimpleColor> value);
    void OnActivate() override;

protected:
    virtual engine::Graphic* Target() const;
    void Apply();
};

/// The same for the image on its object.
class SimpleColoredImage : public SimpleColoredFont {
protected:
    engine::Graphic* Target() const override;
};
