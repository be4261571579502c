#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/ChallengeConfig.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class Text;
} // namespace engine
class UIHighlightable;

/// The daily challenge's tile among the offers: locked by league, ready to join, running with its time left, or
/// waiting for the player to see the result. Its zone picture shows the day's track.
class DailyOfferItem : public ui::MPBehaviour<DailyChallengeConfig> {
public:
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Text> VSText;
    engine::Ref<engine::Image> StatusBar;
    engine::Ref<engine::Text> StatusText;
    engine::Ref<engine::Object> NoConnection;             ///< The page's cover while offline.
    engine::Ref<engine::Object> ConnectionNotReadyButton; ///< Shown by the page while the sign-in is not done.
    engine::Ref<engine::Object> Lock;
    /// Ready or result, running, locked.
    std::vector<glm::vec4> StatusSprites;
    engine::Ref<engine::Image> ZoneImage, Badge;
    engine::Ref<UIHighlightable> StatusHL;
    engine::Ref<engine::Image> LockIcon, LockBanner;
    engine::Ref<engine::Text> LockText;
    engine::Ref<engine::Image> BGImage;
    engine::Asset<engine::Sprite> BGSprite, BGSPriteCN;
    bool isActive = false;
    bool ticking = false;

    void Assign(Data conf) override;
    void OnActivate() override;
    void OnDeactivate() override;
    /// The lock mark shows: the kind is not open to the player yet.
    bool Locked() const;

    void OnClick();
    void Join();
    void View();
    void ConnectionNotReady();

    /// The id the next daily challenge will have: the unix time of the next UTC midnight after `now` (the next
    /// full hour in debug builds).
    static int64_t NextDailyId(int64_t nowUnixSeconds, bool hourly);

private:
    static engine::Routine Tick(engine::Ref<DailyOfferItem> tile);
};
