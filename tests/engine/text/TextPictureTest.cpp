/*
 * Draws a sheet of sample texts in many scripts and styles and saves it as a PNG to be looked at.
 * TextSystem turns a text into a layout, TextToPixels turns the layout into a picture, and Sheet
 * blends that picture onto an opaque ground. The automatic check covers missing glyphs in the
 * texts that go through the draw lambda; those made by Line, TwoPart and Box are there for the
 * eye. Panels must be filled before their text is pasted, since Fill overwrites what is there.
 */
#include "engine/text/TextTestSupport.h"

#include "engine/text/TextSystem.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

const Color32 Ground{0x14, 0x16, 0x2B, 255};
const Color32 Panel{0x2C, 0x31, 0x66, 255};
const Color32 Text{0xF4, 0xF6, 0xFF, 255};
const Color32 Amber{0xFF, 0xB8, 0x1F, 255};

/// An opaque picture to paste rendered text onto, as a screen would show it.
class Sheet {
public:
    // Four bytes per pixel, with the size widened before multiplying. The ground fill also sets
    // each alpha to 255, which Paste relies on.
    Sheet(int width, int height) {
        pixels.Width = width;
        pixels.Height = height;
        pixels.Rgba.resize(static_cast<size_t>(width) * height * 4);
        Fill(0, 0, width, height, Ground);
    }

    // Clips the rectangle to the sheet and overwrites without blending. With left -10 and width 30
    // it fills columns 0 to 19; a rectangle wholly outside draws nothing.
    void Fill(int left, int top, int width, int height, Color32 colour) {
        for (int y = std::max(0, top); y < std::min(pixels.Height, top + height); ++y) {
            for (int x = std::max(0, left); x < std::min(pixels.Width, left + width); ++x) {
                uint8_t* pixel = At(x, y);
                pixel[0] = colour.R;
                pixel[1] = colour.G;
                pixel[2] = colour.B;
                pixel[3] = colour.A;
            }
        }
    }

    void Paste(const TextPixels& text, int left, int top) {
        for (int y = 0; y < text.Height; ++y) {
            for (int x = 0; x < text.Width; ++x) {
                // Pixels that fall outside the sheet are skipped one by one, so a picture may hang
                // over any edge.
                if (left + x < 0 || top + y < 0 || left + x >= pixels.Width || top + y >= pixels.Height) continue;
                const Color32 source = text.At(x, y);
                uint8_t* target = At(left + x, top + y);
                const float alpha = source.A / 255.0f;
                const uint8_t channels[3] = {source.R, source.G, source.B};
                // Blends by the source's alpha and adds 0.5 to round: 255 at alpha 51 over 20
                // gives 51 + 16 = 67. The target's alpha is left alone, so the sheet stays opaque.
                for (int channel = 0; channel < 3; ++channel) {
                    target[channel] =
                        static_cast<uint8_t>(channels[channel] * alpha + target[channel] * (1 - alpha) + 0.5f);
                }
            }
        }
    }

    const TextPixels& Pixels() const { return pixels; }

private:
    // Rows are stored without padding, top row first. The callers must clip x and y beforehand.
    uint8_t* At(int x, int y) { return &pixels.Rgba[(static_cast<size_t>(y) * pixels.Width + x) * 4]; }
    TextPixels pixels;
};

TEST(TextPicture, SampleSheetInEveryScriptHasNoMissingGlyph) {
    TextSystem text(texttest::Fonts());
    TextToPixels renderer(text);
    Sheet sheet(750, 1100);
    int missing = 0;
    auto draw = [&](std::string_view content, const TextSettings& settings, glm::ivec2 box) {
        // The layout box and the picture get the same size, so aligned text lands where the box is
        // pasted.
        const TextLayout layout = text.Layout(content, settings, glm::vec2(box));
        missing += layout.MissingGlyphCount;
        return renderer.Draw(layout, box.x, box.y);
    };

    TextSettings title;
    title.Font = "Display";
    title.Size = 76;
    title.Colour = Amber;
    title.OutlineWidth = 3;
    title.OutlineColour = {0x0A, 0x0B, 0x1A, 255};
    sheet.Paste(draw("DRIFT KING 1:02.<color=#2FD4FF>34</color> ГОНКА", title, {702, 90}), 24, 24);

    TextSettings body;
    body.Size = 30;
    body.Colour = Text;
    const std::string sample =
        "Latin: quick drift through the harbour, <b>bold</b> and <i>italic</i>.\n"
        "Кириллица: быстрый дрифт в гавани.\n"
        "العربية: انجراف سريع في الميناء\n"
        "中文：在港口快速漂移，广东省和四川省。\n"
        "Emoji: 🏎️💨🔥😀👍🏽👨‍👩‍👧 Flags: 🇫🇷🇯🇵🇧🇷🇺🇦\n"
        "<size=40><color=#3DDC84>Size 40 green</color></size> and <color=#FF5A5FCC>coral</color>";
    sheet.Paste(draw(sample, body, {702, 420}), 24, 120);

    // A panel whose text is fitted to it, centred both ways.
    TextSettings fitted = body;
    fitted.BestFit = true;
    fitted.BestFitMinSize = 10;
    fitted.BestFitMaxSize = 48;
    fitted.AlignHorizontal = HorizontalAlignment::Center;
    fitted.AlignVertical = VerticalAlignment::Middle;
    // The two panels share the sheet's 24 pixel margins: the left one starts at 24, and the right
    // one ends at 386 + 340 = 726, which is 750 - 24.
    sheet.Fill(24, 560, 340, 170, Panel);
    sheet.Paste(draw("Win three races in a row to open the golden chest 🎁", fitted, {340, 170}), 24, 560);

    // Prepared Arabic in display order, two lines stacked upwards and aligned right, as the game sets it.
    TextSettings prepared = body;
    prepared.VisualOrder = true;
    prepared.LineSpacing = -1;
    prepared.AlignHorizontal = HorizontalAlignment::Right;
    sheet.Fill(386, 560, 340, 170, Panel);
    sheet.Paste(draw("\uFEDA\uFE91 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3\n\uFEE1\uFEFC\uFEB3", prepared, {340, 170}), 386,
                560);

    // Pictures made on the fly: one line, a title with a smaller second part, and a wrapped box.
    sheet.Paste(renderer.Line("Player_42 🏁", "Sans", Text, 36), 24, 760);
    sheet.Paste(renderer.TwoPart("LEAGUE 7 Harbour sprint", "Display", Amber, {0x2F, 0xD4, 0xFF, 255}, 0.55f, 9, 64),
                24, 820);
    sheet.Fill(24, 910, 702, 150, Panel);
    sheet.Paste(renderer.Box("Шлифуйте дрифт на каждом повороте: очки за стиль удваиваются ночью. 夜间双倍积分！",
                             "Sans", 28, 702, 150, Text),
                24, 910);

    // EXPECT instead of ASSERT lets the test go on and write the sheet even when a glyph is
    // missing, which is when it is most useful.
    EXPECT_EQ(missing, 0);
    const std::string path = texttest::WritePng("text-sample-sheet.png", sheet.Pixels());
    std::printf("sample sheet: %s\n", path.c_str());
}

} // namespace
} // namespace engine
