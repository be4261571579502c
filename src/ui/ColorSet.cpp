/*
 * Looks up named colours and paints shared ones onto widgets. `SimpleColoredFont` holds the whole
 * painting logic, and `SimpleColoredImage` changes only which graphic `Target` finds, so both
 * react alike to activation and to `SetColor`.
 */
#include "ui/ColorSet.h"

#include "core/Game.h"
#include "core/SettingsAsset.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"

RECORD(ColorSetItem, FIELDS(Name, Color));
RECORD(ColorSet, FIELDS(Colors));
RECORD(SimpleColor, FIELDS(color));
RECORD(SimpleColorSet, FIELDS(Colors));
COMPONENT(SimpleColoredFont, FIELDS(OPTIONAL(m_color)));
COMPONENT(SimpleColoredImage, BASE(SimpleColoredFont));

namespace {

constexpr engine::Color Magenta{1.0f, 0.0f, 1.0f, 1.0f};

// The initialiser of this constant runs during static initialisation, which registers the three
// asset types without a call from elsewhere.
const bool registered = [] {
    core::RegisterSettingsAsset<ColorSet>();
    core::RegisterSettingsAsset<SimpleColor>();
    core::RegisterSettingsAsset<SimpleColorSet>();
    return true;
}();

} // namespace

engine::Color ColorSet::Get(std::string_view name) const {
    for (const ColorSetItem& item : Colors)
        if (item.Name == name) return item.Color;
    return Game::isDebugBuild() ? Magenta : engine::Color::Clear();
}

void SimpleColoredFont::SetColor(engine::Asset<SimpleColor> value) {
    m_color = std::move(value);
    Apply();
}

void SimpleColoredFont::OnActivate() {
    Apply();
}

engine::Graphic* SimpleColoredFont::Target() const {
    return GetComponent<engine::Text>();
}

engine::Graphic* SimpleColoredImage::Target() const {
    return GetComponent<engine::Image>();
}

// Does nothing when the object lacks the expected graphic. Setting an empty colour in a release
// build does not restore anything: the graphic keeps the colour that was applied last.
void SimpleColoredFont::Apply() {
    engine::Graphic* graphic = Target();
    if (!graphic) return;
    if (m_color) {
        const engine::Color& shared = m_color->color;
        graphic->SetColor({shared.R, shared.G, shared.B, shared.A});
    } else if (Game::isDebugBuild()) {
        graphic->SetColor({Magenta.R, Magenta.G, Magenta.B, Magenta.A});
    }
}
