#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <vector>

namespace engine {
class Canvas;
class InputField;
class Object;
class RectTransform;
class Text;
} // namespace engine

/// The phone's modal dialog as this machine draws it: a canvas above everything that shows the phone stand-in's
/// current dialog (its style's colour and sign, title, message, a text field when asked, up to three buttons) and
/// hands the pressed button and the typed text back to it. Kept across scenes.
class SystemDialogView : public ui::MPBehaviour<> {
public:
    ui::Singleton<SystemDialogView> Singleton{*this, true, false};

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Message;
    /// The buttons in the dialog's order: confirming, second, third; each with its label.
    std::vector<engine::Ref<engine::Object>> Buttons;
    std::vector<engine::Ref<engine::Text>> Labels;
    /// One marking per style (warning, information, critical), shown for the dialog's style.
    std::vector<engine::Ref<engine::Object>> Styles;
    /// The card, which grows to make room for the text field.
    engine::Ref<engine::RectTransform> Card;
    float CardHeight = 400.0f;
    float CardHeightWithInput = 520.0f;
    float CardHeightWithMultilineInput = 600.0f;
    /// The text field, its box and the placeholder shown while it is empty.
    engine::Ref<engine::InputField> Input;
    engine::Ref<engine::RectTransform> InputBox;
    engine::Ref<engine::Text> Placeholder;
    float InputHeight = 88.0f;
    float MultilineInputHeight = 168.0f;

    void OnLateFrame() override;
    void OnFirst();
    void OnSecond();
    void OnThird();

private:
    void Press(int button);
    /// The dialog the field was filled for, so that a new one starts from its own text.
    const void* shownRequest = nullptr;
};
