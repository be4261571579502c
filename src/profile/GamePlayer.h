#pragma once

#include "ui/Localization.h"

/// The player's whole saved state.
class GamePlayer {
public:
    // The profile's stored fields follow here.
    schema::Localization::Lang Language = schema::Localization::English;
};
