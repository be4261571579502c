/*
 * Reads the edition flags from the game settings on the first frame and applies the component's
 * switches to its own object.
 */
#include "meta/BBSwitcher.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"

COMPONENT(BBSwitcher, FIELDS(OPTIONAL(OnlyApplyInReviewVersion), OPTIONAL(DisableGameObject),
                             OPTIONAL(OnlyEnableInCNVersion), OPTIONAL(CNSprite)));

void BBSwitcher::OnFirstFrame() {
    const GameSettings& settings = Game::settings();
    engine::Object& object = GetObject();
    // With OnlyApplyInReviewVersion set, an ordinary Chinese build takes the else branch too,
    // where OnlyEnableInCNVersion hides the object.
    if (settings.CNVersion && (!OnlyApplyInReviewVersion || settings.CNVersionReview)) {
        if (DisableGameObject) object.SetActive(false);
        if (engine::Image* image = object.GetComponent<engine::Image>(); image && CNSprite) image->SetSprite(CNSprite);
    } else if (OnlyEnableInCNVersion) {
        object.SetActive(false);
    }
}
