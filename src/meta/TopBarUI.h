#pragma once

#include "engine/scene/Ref.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

namespace engine {
class Object;
class Text;
} // namespace engine

class SinkEffect;
class UIHighlightable;

/// The top bar of the meta screen: the player's gems, coins and spin tokens, each a button into the shop, and the
/// places where flying coins, gems and tokens land.
class TopBarUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<TopBarUI> Singleton{*this};

    engine::Ref<engine::Text> HardCurrency, SoftCurrency;
    /// Stored spelling: the templates name it so.
    engine::Ref<engine::Text> Spinktokens;
    /// Shown in place of the token count while the player has none.
    engine::Ref<engine::Object> SpintokensVideo;
    /// Lit while the player has tokens to spin. Optional.
    engine::Ref<UIHighlightable> SpintokenHL;
    /// Where flying coins, gems and tokens land.
    engine::Ref<SinkEffect> SCTarget, HCTarget, SpintokensTarget;

    /// Lends its counters and sinks to the league widget's fly-outs.
    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;
    void OnSC();
    void OnHC();
    void OnSpintoken();

    /// A counter's text: "0" for nothing, else the currency format.
    static std::string CounterText(int64_t amount);
};
