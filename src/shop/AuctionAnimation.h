#pragma once

#include "ui/MPBehaviour.h"
#include "ui/MappedResourceMap.h"

#include <string>

/// The animated picture of an auction prize, spawned by the prize's name ("AuctionAnimation/<plate or paint job>")
/// in place of its still picture on the auction card. Prizes without one show the still picture.
class AuctionAnimation : public ui::MPBehaviour<std::string> {
public:
    ui::MappedResource Variant; ///< The prize it was spawned for.
};
