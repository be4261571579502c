/*
 * Runs a BBSwitcher on an object with an image under different editions and switcher flags, and
 * checks whether the object stays active and whether its sprite is replaced. Each case builds a
 * new world, installs edited settings, sets up the component and lets two frames pass before it
 * looks at the result.
 */
#include "core/HubWorld.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/scene/Object.h"
#include "meta/BBSwitcher.h"

#include <gtest/gtest.h>

using testsupport::HubWorld;

namespace {

TEST(EditionSwitch, AnObjectIsHiddenOrReskinnedOnceByEditionAndReviewBuild) {
    struct Case {
        bool cn, review, onlyReview, disable, onlyCN;
        bool shown, reskinned;
    };
    const Case cases[] = {
        // Chinese edition: hide with DisableGameObject, reskin with the sprite.
        {true, false, false, true, false, false, true},
        {true, false, false, false, true, true, true},
        // Only in the review build: the plain Chinese edition is left as it is, except where CN-only.
        {true, false, true, true, false, true, false},
        {true, true, true, true, false, false, true},
        // Elsewhere: only the CN-only objects go.
        {false, false, false, true, false, true, false},
        {false, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        HubWorld game;
        // The edition flags go on a copy that is installed before the object exists, so the
        // switcher meets them from its first frame.
        auto settings = std::make_shared<GameSettings>(Game::settings());
        settings->CNVersion = c.cn;
        settings->CNVersionReview = c.review;
        Game::SetSettings(settings);
        engine::Object* object = game.World.CreateObject("Badge");
        auto* image = object->AddComponent<engine::Image>();
        auto* switcher = object->AddComponent<BBSwitcher>();
        // Set after AddComponent but before the first frame, so the switcher has to read its flags
        // when it starts, not when it is added.
        switcher->OnlyApplyInReviewVersion = c.onlyReview;
        switcher->DisableGameObject = c.disable;
        switcher->OnlyEnableInCNVersion = c.onlyCN;
        switcher->CNSprite = engine::Asset<engine::Sprite>("ui/sale-cn", std::make_shared<engine::Sprite>());
        game.Frames(2);
        // The distance from the start of the array is the case's index, which names the failing
        // row.
        const std::string at = std::to_string(&c - cases);
        EXPECT_EQ(object->ActiveSelf(), c.shown) << at;
        EXPECT_EQ(image->Sprite.Get() == switcher->CNSprite.Get(), c.reskinned) << at;
        // Undoes the edition flags, so that the next case does not copy them from this one.
        Game::ResetSettings();
    }
}

} // namespace
