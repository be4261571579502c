#pragma once

#include "net/GameMessage.h"

#include <string_view>

/// The names of the message types, as the network client's log lines and reports show them.
class GameMessageNames {
public:
    /// "Unknown" for a value the type table does not hold.
    static std::string_view Name(GameMessage::Type type);
};
