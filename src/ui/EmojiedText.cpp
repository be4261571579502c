/*
 * Shows a string as a picture made by the current `NativeTextRenderer`, or as plain text in
 * `fallback` when there is no renderer or no picture arrives. `SetText` skips a request equal to
 * the last rendered one, otherwise drops the old picture and waits for `Render` to deliver the new
 * one. With `OnlyWhenVisible`, hidden text is only remembered; the frame hook renders it once it
 * shows and releases the picture after it has been hidden for long enough.
 */
#include "ui/EmojiedText.h"

#include "engine/base/Text.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "ui/CodeExtensions.h"

#include <cctype>
#include <cmath>

NativeTextRenderer* NativeTextRenderer::Current = nullptr;

// A mode without an entry here is rendered in a single colour by `Render`.
const std::map<EmojiedText::DoubleColored, EmojiedText::DoubleColoredIdx> EmojiedText::DoubleColoredTable = {
    {EmojiedText::DoubleColored::LastWord, &EmojiedText::LastWordIdx},
};

COMPONENT(EmojiedText,
          FIELDS(OPTIONAL(image), OPTIONAL(fallback), systemFontName, OPTIONAL(color), RectFit, TargetWidth,
                 OnlyWhenVisible, DoubleColorMode, DoubleColoredScale, DoubleColoredColor, HideTime));

// Finds where the second colour starts: at the last blank, else at the last ASCII capital from
// index 2 on, else at the last unit. "Ann Lee" gives 3, "JohnSmith" 4, "john" 3 and an empty text
// 0.
int EmojiedText::LastWordIdx(std::string_view text) {
    // Indices count UTF-16 code units, as the native side does.
    const std::u16string units = engine::ToUtf16(text);
    const size_t blank = units.rfind(u' ');
    // A blank at index 0 does not count, as it would leave nothing before the split.
    if (blank != std::u16string::npos && blank > 0) return int(blank);
    for (int index = int(units.size()) - 1; index >= 2; --index) {
        const char16_t unit = units[size_t(index)];
        // The range check comes first because `std::isupper` is undefined for values that do not
        // fit an unsigned char.
        if (unit < 0x80 && std::isupper(int(unit))) return index;
    }
    return std::max(int(units.size()) - 1, 0);
}

void EmojiedText::OnCreate() {
    if (image) image->SetEnabled(false);
    if (fallback) fallback->SetEnabled(false);
    canvas = GetObject().GetComponentInParent<engine::Canvas>();
}

// The canvas is cached for the visibility test, so it has to be looked up again whenever the
// parent or the canvas changes.
void EmojiedText::OnParentChanged() {
    canvas = GetObject().GetComponentInParent<engine::Canvas>();
}

void EmojiedText::OnCanvasChanged() {
    canvas = GetObject().GetComponentInParent<engine::Canvas>();
}

bool EmojiedText::IsVisible() const {
    if (!canvas || !canvas->IsShown()) return false;
    const auto* rect = GetObject().GetComponent<engine::RectTransform>();
    if (!rect) return false;
    // A canvas without a camera is tested like an overlay, since `IsVisibleFrom` needs a camera to
    // project the corners.
    if (canvas->GetMode() == engine::CanvasMode::Overlay || !canvas->Camera()) {
        // An overlay canvas lays out in screen units: the text shows where its rectangle meets the root canvas's.
        const auto* screen = canvas->RootCanvas()->GetObject().GetComponent<engine::RectTransform>();
        return screen && rect->ScreenRect().Overlaps(screen->ScreenRect());
    }
    return CodeExtensions::IsVisibleFrom(*rect, &*canvas->Camera());
}

glm::vec4 EmojiedText::TextColour() const {
    return color ? color->Color : glm::vec4(1.0f);
}

void EmojiedText::ShowFallback(const std::string& text) {
    if (image) image->SetEnabled(false);
    if (!fallback) return;
    // Names and chat lines are the players' own words: shown as typed, never as markup.
    CodeExtensions::SetText(fallback.Get(), text, TextAuthor::Player);
    fallback->SetEnabled(true);
}

void EmojiedText::ReleaseSprite() {
    // Forgetting the text lets a later `SetText` with the same string render again instead of
    // being skipped as a repeat.
    prevString.clear();
    if (sprite && NativeTextRenderer::Current && !sprite->Texture.empty())
        NativeTextRenderer::Current->DestroyTexture(*sprite);
    sprite.reset();
    if (image) {
        image->SetSprite({});
        image->SetEnabled(false);
    }
}

engine::Routine EmojiedText::SetText(std::string text) {
    // Stored before any early return, so that the frame hook has the latest text to render.
    deferredText = text;
    if (OnlyWhenVisible && !IsVisible()) co_return; // the frame hook renders it once it shows
    const glm::vec4 colour = TextColour();
    if (text == prevString && colour == prevColor && systemFontName == prevSystemFontName) co_return;
    NativeTextRenderer* renderer = NativeTextRenderer::Current;
    if (!renderer) {
        ShowFallback(text);
        co_return;
    }
    // Must come before the three assignments below, because it clears `prevString`. Those in turn
    // precede the wait, so that a repeated request returns early while the first is still
    // rendering.
    ReleaseSprite();
    prevString = text;
    prevColor = colour;
    prevSystemFontName = systemFontName;
    co_await Render(renderer, text, colour);
    // Without a picture the remembered text stays, so the same request is not sent to the renderer
    // again until `ReleaseSprite` clears it.
    if (!sprite || !image) {
        ShowFallback(text);
        co_return;
    }
    image->PreserveAspect = true;
    image->SetSprite(engine::Asset<engine::Sprite>(sprite->Name, sprite));
    if (fallback) fallback->SetEnabled(false);
    image->SetEnabled(true);
}

engine::Routine EmojiedText::Render(NativeTextRenderer* renderer, std::string text, glm::vec4 colour) {
    // `RectFit` wins over the colour mode. Its box is rounded down, so a `TargetWidth` of 200.7
    // asks for 200; the height is 0 when the image has no rectangle.
    engine::Routine rendering = [&] {
        if (RectFit) {
            const float size = fallback ? fallback->Size : 32.0f;
            const auto* rect = image ? image->GetObject().GetComponent<engine::RectTransform>() : nullptr;
            const int height = rect ? int(std::floor(rect->Size().y)) : 0;
            return renderer->GetTextTextureBox(text, systemFontName, size, int(std::floor(TargetWidth)), height,
                                               colour);
        }
        if (const auto mode = DoubleColoredTable.find(DoubleColorMode); mode != DoubleColoredTable.end()) {
            return renderer->GetTextTexture2(text, systemFontName, mode->second(text), colour, DoubleColoredColor,
                                             DoubleColoredScale);
        }
        return renderer->GetTextTexture(text, systemFontName, colour);
    }();
    // A picture that arrives is taken in the same frame; a step without one waits for the next.
    auto takeNewPicture = [&] {
        const auto picture = rendering.Value<std::shared_ptr<engine::Sprite>>();
        // The routine may still hold the picture taken at an earlier step; only a different one
        // counts as new.
        if (!picture || !*picture || *picture == sprite) return false;
        sprite = *picture;
        return true;
    };
    while (rendering.Step()) {
        if (!takeNewPicture()) co_await engine::NextFrame();
    }
    // The step that finishes the routine ends the loop without running its body, so a picture
    // delivered by that step is picked up here.
    takeNewPicture();
}

void EmojiedText::OnFrame() {
    if (!OnlyWhenVisible) return;
    const float now = engine::Time::GameTime();
    if (IsVisible()) {
        // Restarts the hiding period on each visible frame: with a `HideTime` of 2, a picture last
        // seen at 10 is released on the first frame past 12.
        prevLastTimeVisible = now;
        // While a rendering is under way this starts `SetText` again each frame, and its check for
        // repeats ends those calls at once.
        if (!sprite && !deferredText.empty()) StartRoutine(SetText(deferredText));
    } else if (sprite && now - prevLastTimeVisible > HideTime) {
        ReleaseSprite();
    }
}

// Gives the texture back to the renderer, which dropping the sprite reference alone would not
// request.
void EmojiedText::OnRemoved() {
    ReleaseSprite();
}
