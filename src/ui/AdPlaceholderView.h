#pragma once

#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

namespace engine {
class Canvas;
class Object;
class Text;
} // namespace engine

/// The advert stand-in as this machine draws it: while the phone layer "shows" an advert, a full-screen card says
/// plainly that no real advert is shown and lets the player watch it to its end (a rewarded one then pays) or
/// close it early. Kept across scenes.
class AdPlaceholderView : public ui::MPBehaviour<> {
public:
    ui::Singleton<AdPlaceholderView> Singleton{*this, true, false};

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> Label;   ///< The stand-in's own words.
    engine::Ref<engine::Object> Watch; ///< Ends the advert as watched.

    void OnLateFrame() override;
    void OnWatched();
    void OnClose();
};
