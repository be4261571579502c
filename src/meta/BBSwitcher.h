#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/scene/Component.h"

/// Shows, hides or re-skins its object by edition, once, on its first frame. In the Chinese edition (or only in
/// its review build, with `OnlyApplyInReviewVersion`) it hides the object with `DisableGameObject` and gives its
/// image `CNSprite` when set; in every other case it hides the object with `OnlyEnableInCNVersion`.
class BBSwitcher : public engine::Component {
public:
    bool OnlyApplyInReviewVersion = false;
    bool DisableGameObject = false;
    bool OnlyEnableInCNVersion = false;
    engine::Asset<engine::Sprite> CNSprite;

    void OnFirstFrame() override;
};
