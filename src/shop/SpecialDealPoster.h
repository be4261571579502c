#pragma once

#include "engine/assets/Asset.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
struct Sprite;
} // namespace engine
class PosterConfig;

/// An advertising panel that cycles through posters: the gem poster first, then one for every deal the shop shows
/// that has a poster in the today popup's table. Each stays a few seconds and the next fades in over it; a tap goes
/// to the shop at the gem packs or at the advertised deal. The Chinese edition shows no panel.
class SpecialDealPoster : public engine::Component {
public:
    /// 0 the poster on display, 1 the next one fading in over it.
    std::vector<engine::Ref<engine::Image>> Images;
    /// The gem poster; its deal list holds "GEMS".
    std::shared_ptr<PosterConfig> GemAds;
    float StayTime = 5.0f; ///< Seconds a poster stays.
    float FadeTime = 1.0f; ///< Seconds of the cross-fade.
    /// Deals of the poster advertised now; the one fading in counts from the start of its fade.
    std::vector<std::string> currentDeals;
    /// The cycle has been started; cleared when the panel is switched off.
    bool running = false;

    /// Starts the cycle on the main screen, so that it goes on while the panel is hidden.
    void OnFirstFrame() override;
    void OnDeactivate() override;
    /// The tap: the shop page, at the gem packs or at the advertised deal.
    void ScrollTo();

    static engine::Routine Process(engine::Ref<SpecialDealPoster> panel);
    /// The poster picture of that art name; none for an empty or unknown name.
    static engine::Asset<engine::Sprite> PosterSprite(const std::string& name);
    /// The posters of one cycle: the gem poster, then per poster of the table every shown card's deal it lists.
    std::vector<std::shared_ptr<PosterConfig>> BuildCycle() const;
};
