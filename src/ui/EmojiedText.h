#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <boost/describe/enum.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Canvas;
class Graphic;
class Image;
class Text;
struct Sprite;
} // namespace engine

/// What the phone's native layer offers for texts drawn as pictures with a system font (names and chat lines
/// full of emoji that the game's fonts may lack). The native bridge installs itself as it starts; none without a
/// native layer. Each rendering is a routine that yields nothing while it waits, then the picture as a
/// `std::shared_ptr<engine::Sprite>`.
class NativeTextRenderer {
public:
    virtual ~NativeTextRenderer() = default;
    virtual engine::Routine GetTextTexture(std::string text, std::string font, glm::vec4 colour) = 0;
    /// From `secondStart` (a character index) on, the second colour at `secondScale` times the size.
    virtual engine::Routine GetTextTexture2(std::string text, std::string font, int secondStart, glm::vec4 colour,
                                            glm::vec4 secondColour, float secondScale) = 0;
    /// Wrapped into a box of `width` x `height` pixels at `size` pixels per em.
    virtual engine::Routine GetTextTextureBox(std::string text, std::string font, float size, int width, int height,
                                              glm::vec4 colour) = 0;
    virtual void DestroyTexture(const engine::Sprite& sprite) = 0;

    static NativeTextRenderer* Current;
};

/// A player's text (a name, a chat line) shown as a picture rendered by the phone, so that any emoji shows; the
/// text component `fallback` shows it where there is no native rendering. It may render only while on screen and
/// free its picture a little after it leaves, so that long lists do not keep one texture per row.
class EmojiedText : public engine::Component {
public:
    enum class DoubleColored { None, LastWord };
    BOOST_DESCRIBE_NESTED_ENUM(DoubleColored, None, LastWord)
    /// Where a text's second colour starts.
    using DoubleColoredIdx = std::function<int(std::string_view)>;
    static const std::map<DoubleColored, DoubleColoredIdx> DoubleColoredTable;

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> fallback;
    std::string systemFontName;
    /// The graphic whose colour is the text's colour; white without one.
    engine::Ref<engine::Graphic> color;
    bool RectFit = false;       ///< Render into the image's box, `TargetWidth` wide.
    float TargetWidth = 300.0f; ///< Pixels.
    bool OnlyWhenVisible = false;
    DoubleColored DoubleColorMode = DoubleColored::None;
    float DoubleColoredScale = 1.0f;
    glm::vec4 DoubleColoredColor{1.0f};
    float HideTime = 2.0f; ///< Seconds off screen before the picture is freed.

    /// Shows the text; start it on the view.
    engine::Routine SetText(std::string text);
    /// Whether the view is on the screen of its canvas's camera.
    bool IsVisible() const;
    void ReleaseSprite();
    /// The last blank, else the last capital letter from the third character on, else the last character.
    static int LastWordIdx(std::string_view text);

    bool HasSprite() const { return bool(sprite); }

    void OnCreate() override;
    void OnParentChanged() override;
    void OnCanvasChanged() override;
    void OnFrame() override;
    void OnRemoved() override;

private:
    glm::vec4 TextColour() const;
    void ShowFallback(const std::string& text);
    engine::Routine Render(NativeTextRenderer* renderer, std::string text, glm::vec4 colour);

    std::shared_ptr<engine::Sprite> sprite;
    std::string prevString;
    glm::vec4 prevColor{0.0f};
    std::string prevSystemFontName;
    engine::Canvas* canvas = nullptr;
    float prevLastTimeVisible = 0.0f;
    std::string deferredText;
};
