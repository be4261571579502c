#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "model/SkinData.h"
#include "ui/MPBehaviour.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class Button;
class Image;
class Object;
} // namespace engine
class ButtonEffect;

/// One paint job of the car on the card's Skin page: its picture, whether it is owned, previewed (the frame) and
/// equipped (the glow). An entry without a name is a coming-soon placeholder. A tap previews it on the 3D car and,
/// when it is owned, equips it.
class SkinItemUI : public ui::MPBehaviour<SkinData> {
public:
    engine::Ref<engine::Button> Button;
    engine::Ref<::ButtonEffect> ButtonEffect; ///< Optional.
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Object> SelectedFrame, OwnedBadge, Glow;
    engine::Ref<engine::Object> OverdriveBoostBadge; ///< Optional.
    std::vector<engine::Ref<engine::Object>> CommingSoonObjects;
    glm::vec4 NormalColor{1.0f}, CommingSoonColor{1.0f};
    engine::Ref<engine::Object> DiscountGroup; ///< Optional.
    engine::Ref<engine::Image> DiscountIcon;   ///< Optional.
    engine::Asset<engine::Sprite> DiscountSprite, DiscountSpriteCN;

    void Assign(Data conf) override;
    using ui::MPBehaviour<SkinData>::Assign;
    void OnSelect();

    /// The default look of a car needs no purchase; other skins are owned once bought.
    static bool IsOwned(const SkinData& skin);
};
