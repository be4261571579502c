#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <string>
#include <vector>

namespace engine {
class Text;
} // namespace engine

/// What the credits popup hands the debug popup to open it: nothing but a fresh identity.
class PopupDebugsRequest {};

/// The makers' information popup of debug builds: diagnostic lines, an account report to the support channel, and
/// switches that take parts of the race screen away for the rest of the run (for clean recordings).
class PopupDebugs : public ui::MPBehaviour<PopupDebugsRequest> {
public:
    class PopupDebugsPopup : public PopupCapability<PopupDebugs> {
    public:
        using PopupCapability::PopupCapability;
    };

    ui::Singleton<PopupDebugs> Singleton{*this};
    PopupDebugsPopup popup{*this};
    /// Hidden line that the diagnostic lines are copies of, placed beside it.
    engine::Ref<engine::Text> TextTemplate;
    /// The lines shown now.
    std::vector<engine::Ref<engine::Text>> Texts;
    engine::Ref<engine::Text> EmojiText;

    static bool DrivingUIShown;  ///< The driving HUD and the arrow over the player's car.
    static bool ControlsUIShown; ///< The on-screen steering wheel and the style-point markers.
    static bool EmojiShown;      ///< The emoji reactions over the cars.

    bool CreateWhileInactive() const override { return true; }
    /// Fills the lines and shows the popup over every other one.
    void Assign(Data conf) override;
    using ui::MPBehaviour<PopupDebugsRequest>::Assign;
    void AddText(const std::string& line);

    void SaveReport();
    void HideDrivingUI();
    void HideControlsUI();
    void HideEmojis();

private:
    void ShowEmojiState();
};
