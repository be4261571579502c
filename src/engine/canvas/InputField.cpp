/*
 * Keeps an edited line of text in step with its display and its listeners. On each focused frame
 * OnFrame applies Backspace, then typed text, cuts the result to the limit and hands it to Change,
 * as SetText does. Change stores the text, redraws it and only then raises OnValueChanged, so
 * listeners find the display already updated. Text equal to the current one stops there, without
 * an event.
 */
#include "engine/canvas/InputField.h"

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

COMPONENT(InputField, BASE(Selectable),
          FIELDS(Text, CharacterLimit, OnValueChanged, OnSubmit, OPTIONAL(Display), OPTIONAL(Masked)));

namespace {

/// Bytes of the UTF-8 sequence that starts with `lead`.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1; // A stray byte counts alone.
}

} // namespace

int InputField::Utf16Length(std::string_view text) {
    int units = 0;
    for (size_t at = 0; at < text.size();) {
        size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        // Four-byte sequences lie beyond U+FFFF and take a surrogate pair, so "a" and an emoji
        // make five bytes but three units.
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return units;
}

std::string InputField::Limited(std::string_view text) const {
    if (CharacterLimit <= 0) return std::string(text);
    int units = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        int needed = length == 4 ? 2 : 1;
        // Stops before a character that does not fit whole: with one unit left, an emoji is
        // dropped, not split.
        if (units + needed > CharacterLimit) break;
        units += needed;
        at += std::min(length, text.size() - at);
    }
    return std::string(text.substr(0, at));
}

void InputField::SetText(std::string_view text) {
    Change(Limited(text));
}

void InputField::Change(std::string text) {
    if (text == Text) return;
    Text = std::move(text);
    ShowText();
    OnValueChanged.Invoke(Value(Text));
}

void InputField::OnCreate() {
    Selectable::OnCreate();
    // Assigned directly, not through Change, so trimming the initial text raises no
    // OnValueChanged.
    Text = Limited(Text);
    ShowText();
}

void InputField::ShowText() {
    engine::Text* display = Display.Get();
    if (!display) return;
    if (!Masked) return display->SetText(Text);
    std::string dots;
    // Skips UTF-8 continuation bytes, so a two-byte letter gives one dot.
    for (const char byte : Text)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) dots += "\u2022";
    display->SetText(dots);
}

void InputField::OnFrame() {
    if (!IsFocused()) return;
    Input& input = Input::Of(World::Current());
    std::string text = Text;
    if (input.KeyDown(Key::Backspace) && !text.empty()) {
        size_t cut = text.size() - 1;
        // Steps back over continuation bytes to the lead byte, so that erasing leaves valid UTF-8.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.erase(cut);
    }
    text += input.TypedText();
    Change(Limited(text));
    if (input.KeyDown(Key::Return)) {
        OnSubmit.Invoke(Value(Text));
        if (EventSystem* events = EventSystem::Current(); events && events->Selected() == &GetObject())
            events->SetSelected(nullptr);
    }
}

} // namespace engine
