#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Object;
class Text;
} // namespace engine
class SinkEffect;

/// The interface showcase scene's buttons: a toast, a reward popup whose button sends coins flying into the top bar
/// while its number counts, the skip-the-wait countdown and the gems-or-advert choice. For looking at the look of
/// the popups, toasts and animation chains together.
class UiShowcase : public engine::Component {
public:
    engine::Ref<engine::Text> CoinAmount;
    engine::Ref<SinkEffect> CoinSink;
    engine::Ref<engine::Text> GemAmount;
    engine::Ref<SinkEffect> GemSink;
    /// Where won coins fly from.
    engine::Ref<engine::Object> RewardSource;
    int64_t Coins = 1250;
    int64_t Gems = 85;
    /// Coins of the reward, and how many icons carry them.
    int64_t Reward = 250;
    int Icons = 12;
    /// Seconds of the countdown the skip offer starts with.
    int WaitSeconds = 95;

    void OnFirstFrame() override;
    void ShowToast();
    void ShowReward();
    void ShowSpeedUp();
    void ShowGemOrAd();

private:
    void FlyCoins();
};
