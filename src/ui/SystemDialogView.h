#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <vector>

namespace engine {
class Canvas;
class Object;
class Text;
} // namespace engine

/// The phone's modal dialog as this machine draws it: a canvas above everything that shows the phone stand-in's
/// current dialog (title, message, up to three buttons) and hands the pressed button back to it. Kept across scenes.
class SystemDialogView : public ui::MPBehaviour<> {
public:
    ui::Singleton<SystemDialogView> Singleton{*this, true, false};

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Text> Message;
    /// The buttons in the dialog's order: confirming, second, third; each with its label.
    std::vector<engine::Ref<engine::Object>> Buttons;
    std::vector<engine::Ref<engine::Text>> Labels;

    void OnLateFrame() override;
    void OnFirst();
    void OnSecond();
    void OnThird();

private:
    void Press(int button);
};
