#pragma once

/// The debug popup's switches for what the race shows; all on until a tester turns one off.
class PopupDebugs {
public:
    static bool DrivingUIShown;  ///< The driving HUD and the arrow over the player's car.
    static bool ControlsUIShown; ///< The on-screen steering wheel.
    static bool EmojiShown;      ///< The emoji reactions over the cars.
};
