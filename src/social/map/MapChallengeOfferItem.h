#pragma once

#include "engine/assets/Asset.h"
#include "engine/scene/Ref.h"
#include "model/MapChallengeSettings.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class Button;
class Image;
class Object;
struct Sprite;
class Text;
} // namespace engine

/// The map challenge's tile among the challenge page's offers (template `map/OfferTile`): the team battle's
/// picture, ready to join or locked until a league. A tap makes the profile's map entry, and the page shows the map.
class MapChallengeOfferItem : public ui::MPBehaviour<MapChallengeSettings> {
public:
    /// Status bar colours; entry 1 is not used.
    enum BarColour : size_t { OpenColour = 0, LockedColour = 2 };

    engine::Ref<engine::Text> TypeText;
    engine::Ref<engine::Text> StatusText;
    engine::Ref<engine::Image> StatusBar;
    engine::Ref<engine::Object> Lock;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Object> NoConnection; ///< The page's cover while offline, as on the duel and daily tiles.
    engine::Ref<engine::Object> ConnectionNotReadyButton;
    std::vector<glm::vec4> TopBarColors;
    engine::Ref<engine::Image> LockIcon, LockBanner;
    engine::Ref<engine::Text> LockText;
    engine::Ref<engine::Text> LockedName; ///< Optional: the kind's name on the lock cover, in place of the status bar.
    engine::Ref<engine::Image> BGImage;
    engine::Asset<engine::Sprite> BGSprite, BGSPriteCN; ///< Stored spelling; layouts depend on it.

    void Assign(Data conf) override;
    using ui::MPBehaviour<MapChallengeSettings>::Assign;
    void OnClick();
    void ConnectionNotReady();
};
