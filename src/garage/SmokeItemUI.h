#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "model/SkinData.h"
#include "ui/MPBehaviour.h"

namespace engine {
class Image;
class Object;
} // namespace engine
class ButtonEffect;

/// One tyre smoke on the card's Smoke page. A tap previews it as a puff on the 3D car and, when it is free or
/// owned, equips it on the car.
class SmokeItemUI : public ui::MPBehaviour<SmokeData> {
public:
    engine::Ref<engine::Image> BG;
    engine::Ref<engine::Object> SelectedFrame, OwnedBadge, Glow;
    engine::Ref<::ButtonEffect> ButtonEffect;  ///< Optional.
    engine::Ref<engine::Object> DiscountGroup; ///< Optional.
    engine::Ref<engine::Image> DiscountIcon;   ///< Optional.
    engine::Asset<engine::Sprite> DiscountSprite, DiscountSpriteCN;

    void Assign(Data conf) override;
    using ui::MPBehaviour<SmokeData>::Assign;
    void Select();

    /// Free (both prices 0) or bought.
    static bool IsOwned(const SmokeData& smoke);
};
