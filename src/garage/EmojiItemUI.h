#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Ref.h"
#include "model/SkinData.h"
#include "ui/MPBehaviour.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Object;
} // namespace engine
class ButtonEffect;
class SpriteSet;

/// One emoji set on the card's Emoji page, shown by its faces. A tap previews it and, when it is free or owned,
/// equips it on the car. The race screens find a player's faces through `GetEmojiSet`.
class EmojiItemUI : public ui::MPBehaviour<EmojiData> {
public:
    /// The faces of a set, in the order of the emotions after the two that are no faces.
    static constexpr const char* Faces[] = {"KISS", "COOL", "HAPPY", "DISDAIN", "TEARS", "ANGRY", "SHAME", "DESPAIR"};

    engine::Ref<engine::Image> BG; ///< Optional.
    std::vector<engine::Ref<engine::Image>> Icon;
    engine::Ref<engine::Object> SelectedFrame, OwnedBadge, Glow; ///< Optional.
    engine::Ref<::ButtonEffect> ButtonEffect;                    ///< Optional.
    engine::Ref<engine::Object> DiscountGroup;                   ///< Optional.
    engine::Ref<engine::Image> DiscountIcon;                     ///< Optional.
    engine::Asset<engine::Sprite> DiscountSprite, DiscountSpriteCN;

    void Assign(Data conf) override;
    using ui::MPBehaviour<EmojiData>::Assign;
    void Select();

    /// Free (both prices 0) or bought.
    static bool IsOwned(const EmojiData& emoji);
    /// The loaded emoji set named `name` in the settings' `emojis`, or null when there is none of that name.
    static std::shared_ptr<const SpriteSet> GetEmojiSet(std::string_view name);
    /// Shows the set's faces in `images`, as many as there are images and faces.
    static void ShowFaces(const std::vector<engine::Ref<engine::Image>>& images, std::string_view set);
};
