#pragma once

#include <string>

/// The settings popup with support tickets and the chat-bot reports. The reports are what the rest of the game
/// needs of it now: one line posted to the team's support channel.
class PopupSettings {
public:
    /// Posts `text` to the support channel, to the purchases channel when `purchase` is set. The channel is the
    /// support hook the game installs; with none installed the line goes to the game's log, so nothing is lost.
    static void Report(const std::string& text, bool purchase);
};
