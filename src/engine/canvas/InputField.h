#pragma once

#include "engine/canvas/Selectable.h"
#include "engine/scene/Event.h"

#include <string>

namespace engine {

class Text;

/// A line of text the player types into once it is selected (tapped): typed text from the input layer is added,
/// Backspace takes the last character away, Return submits and lets go of the focus. The limit counts UTF-16 units,
/// as the server does (an emoji outside the basic plane takes two).
class InputField : public Selectable {
public:
    /// UTF-8.
    std::string Text;
    /// Most UTF-16 units the text may hold; 0 for no limit.
    int CharacterLimit = 0;
    /// Called with the new text when it changes.
    Event OnValueChanged;
    /// Called with the text when the player presses Return.
    Event OnSubmit;
    /// Shows the text as it is typed. Optional.
    Ref<engine::Text> Display;
    /// The display shows one dot per character (passwords).
    bool Masked = false;

    /// Sets the text, cut to the limit at a character boundary.
    void SetText(std::string_view text);
    void Clear() { SetText({}); }
    bool IsFocused() const { return IsSelected() && IsInteractable(); }
    static int Utf16Length(std::string_view text);

    void OnCreate() override;
    void OnFrame() override;

private:
    std::string Limited(std::string_view text) const;
    void ShowText();
    void Change(std::string text);
};

} // namespace engine
