#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"

namespace engine {
class Canvas;
}

/// A full-screen canvas (a page of the main screen) that popups covering the whole screen switch off while they
/// are open, so that nothing is drawn twice; every close of the popups switches it on again.
class CoverableCanvas : public ui::MPBehaviour<> {
public:
    ui::Multiton<CoverableCanvas> Multiton{*this};
    /// Its own canvas, taken at creation.
    engine::Ref<engine::Canvas> canvas;

    bool CreateWhileInactive() const override { return true; }
    void OnCreate() override;
};
