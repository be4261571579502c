#pragma once

#include "ui/plates/NamePlate.h"

#include <cstdint>
#include <string>

/// One line of a challenge's chat.
class ChatData {
public:
    NamePlateSerialization NamePlate; ///< The sender's name and plate.
    std::string Message;
    int32_t Id = 0;     ///< Message id; lines sort by it.
    bool Right = false; ///< The sender races on the right side.
    bool Debug = false; ///< A local line, such as a network error shown in the chat.
    /// Not stored: the chat sets it on a line whose sender differs from the line before (or follows a share link).
    bool IsFirst = false;
    std::string ownerID; ///< The sender's record id.
    bool IsMine = false; ///< Sent by the player's own entry.

    ChatData() = default;
    /// A line as the server sends it: the plate comes as its serialised text.
    ChatData(int32_t id, std::string_view serializedPlate, std::string message);

    /// The same sender's name and plate with the same message.
    bool IsSame(const ChatData& other) const;
};
