#pragma once

#include "engine/scene/Component.h"

/// Marks an opaque image that fills the whole screen above the 3D world's picture (a menu's ground over the race
/// waiting behind it). While it shows whole, the cameras that draw into the main render texture are not drawn: not
/// one of their pixels could be seen. As soon as it fades, shrinks or goes, they draw again, in that same frame.
/// The image's picture must be opaque: the component trusts the scene that places it.
class WorldCover : public engine::Component {
public:
    /// The image on this object covers the whole screen with nothing showing through it.
    bool ShowsWhole() const;

    void OnCreate() override;
    void OnRemoved() override;

private:
    int coverId = 0;
};
