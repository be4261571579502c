#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Slider;
class Text;
} // namespace engine
class LeagueWidgetUI;
class PopupZoneList;
class SinkEffect;

/// The league showcase scene: a profile back from a won league race, so that the widget shows its collect, the
/// currencies fly into the bar above it, the counter fills and the chest is awarded; a button opens the league list
/// as after a promotion. For looking at the league screens without the main screen.
class LeagueShowcase : public engine::Component {
public:
    engine::Ref<LeagueWidgetUI> Widget;
    engine::Ref<PopupZoneList> List;
    engine::Ref<SinkEffect> CoinSink, GemSink, TrophySink, TokenSink;
    engine::Ref<engine::Text> CoinAmount, GemAmount, TrophyAmount, TokenAmount;
    engine::Ref<engine::Object> ChestSlot;
    /// Trophies of the profile before the race; the pending result adds `WonTrophies`.
    int32_t Trophies = 300;
    int32_t WonTrophies = 28;

    void OnFirstFrame() override;
    /// Opens the league list with the promotion into the profile's league.
    void ShowPromotion();
};
