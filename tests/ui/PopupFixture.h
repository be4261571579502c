/*
 * Sets up a world in which popups can be opened and driven frame by frame without the game
 * running. The constructor prepares assets, settings, screen and event system. A test then calls
 * MakeRoot, AddPopup for each popup and OpenRoot, in that order, because each step uses what the
 * one before it stored. After that, Step and TapKey move the world on.
 */
#pragma once

#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UiSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ui/PopupCapability.h"
#include "ui/PopupSystem.h"
#include "ui/UIAnim.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testsupport {

/// A world with the game's assets under the popup tests' own settings (straight curves), a hub, an overlay canvas
/// of 750x1334 and an event system. Frames are 1/60 s.
class PopupFixture : public testing::Test {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    PopupFixture() {
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{
            SKARVOLE_SOURCE_ASSETS, std::filesystem::path(SKARVOLE_TEST_ASSETS) / "popups"}));
        // The settings and the animation state are static and outlive a fixture, so they are reset
        // before the world is filled; otherwise a test would start with what an earlier one in the
        // same process left.
        Game::ResetSettings();
        UIAnim::config = nullptr;
        UIAnim::blocks.clear();
        input = &engine::Input::Of(world);
        input->SetScreen({750.0f, 1334.0f});
        hub = world.CreateObject("Game")->AddComponent<Game>();
        screen = world.CreateObject("Screen");
        screen->AddComponent<engine::RectTransform>();
        screen->AddComponent<engine::Canvas>();
        world.CreateObject("Events")->AddComponent<engine::EventSystem>();
        engine::UiSystem::Of(world);
    }
    ~PopupFixture() override {
        Game::ResetSettings();
        UIAnim::config = nullptr;
    }

    /// A full-size rectangle under `parent`.
    engine::Object* Panel(const std::string& name, engine::Object* parent) {
        // Anchors at the parent's opposite corners with a SizeDelta of zero make the rectangle as
        // large as its parent, whatever size that has.
        engine::Object* object = world.CreateObject(name, parent);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->AnchorMin = glm::vec2(0.0f);
        rect->AnchorMax = glm::vec2(1.0f);
        rect->SizeDelta = glm::vec2(0.0f);
        return object;
    }

    /// A popup root with its overlay; popups are added with `AddPopup` before `Open`.
    engine::Object* MakeRoot() {
        rootObject = Panel("Popups", screen);
        // The root stays inactive while popups are put under it; OpenRoot switches it on when the
        // references are in place.
        rootObject->SetActive(false);
        rootCanvas = rootObject->AddComponent<engine::Canvas>();
        overlay = Panel("Overlay", rootObject)->AddComponent<engine::Image>();
        return rootObject;
    }

    /// A popup view of class V on its own canvas under the root.
    template <class V>
    V* AddPopup(const std::string& name) {
        // V must be a component with a member `popup` that derives from PopupCapabilityBase. The
        // address of that member is kept until OpenRoot, so the view has to live at least that
        // long.
        engine::Object* object = Panel(name, rootObject);
        auto* popupCanvas = object->AddComponent<engine::Canvas>();
        V* view = object->AddComponent<V>();
        view->popup.canvas = engine::Ref<engine::Canvas>(popupCanvas);
        popupCapabilities.push_back(&view->popup);
        return view;
    }

    /// Creates the root once its popups are in place.
    PopupSystem* OpenRoot() {
        // The system gets its canvas and overlay, and each capability its system, before the root
        // is activated, so the components find these references set when they wake.
        root = rootObject->AddComponent<PopupSystem>();
        root->canvas = engine::Ref<engine::Canvas>(rootCanvas);
        root->Overlay = engine::Ref<engine::Image>(overlay);
        for (PopupCapabilityBase* capability : popupCapabilities)
            capability->popupSystem = engine::Ref<PopupSystem>(root);
        rootObject->SetActive(true);
        return root;
    }

    // One call to world.Frame is one frame of 1/60 s; wall clock time is not moved here.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }
    // Rounds to the nearest whole frame: 1.5 s is 90 frames, while cutting off the fraction could
    // give 89, since the float quotient may fall just short of 90.
    void StepSeconds(float seconds) { Step(int(std::lround(seconds / Frame))); }
    // Press and release get a frame each, so that the world sees both states; a tap therefore
    // takes two frames.
    void TapKey(engine::Key key) {
        input->FeedKey(key, true);
        Step();
        input->FeedKey(key, false);
        Step();
    }

    engine::World world;
    engine::Input* input = nullptr;
    Game* hub = nullptr;
    engine::Object* screen = nullptr;
    // The root's object, canvas and overlay are null until MakeRoot, and `root` is null until
    // OpenRoot. The world owns what these pointers refer to.
    engine::Object* rootObject = nullptr;
    engine::Canvas* rootCanvas = nullptr;
    engine::Image* overlay = nullptr;
    PopupSystem* root = nullptr;
    std::vector<PopupCapabilityBase*> popupCapabilities;
};

} // namespace testsupport
