#pragma once

#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UiSystem.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace testsupport {

/// A world with a 400x200 pixel screen, one overlay canvas at one pixel per unit and an event system.
class UiFixture : public testing::Test {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    UiFixture() {
        input = &engine::Input::Of(world);
        input->SetScreen({400.0f, 200.0f});
        root = world.CreateObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        canvas = root->AddComponent<engine::Canvas>();
        events = world.CreateObject("Events")->AddComponent<engine::EventSystem>();
        ui = &engine::UiSystem::Of(world);
        ui->Update();
    }

    /// A child rectangle placed by its bottom-left corner and size in canvas pixels (the parent must fill the
    /// screen or be another such box).
    engine::RectTransform* Box(const std::string& name, engine::Object* parent, glm::vec2 corner, glm::vec2 size) {
        engine::Object* object = world.CreateObject(name, parent);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->AnchorMin = rect->AnchorMax = glm::vec2(0.0f);
        rect->Pivot = glm::vec2(0.0f);
        rect->AnchoredPosition = corner;
        rect->SizeDelta = size;
        rect->Apply();
        return rect;
    }
    template <class T>
    T* Widget(const std::string& name, engine::Object* parent, glm::vec2 corner, glm::vec2 size) {
        return Box(name, parent, corner, size)->GetObject().template AddComponent<T>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Frame(Frame);
    }
    /// Holds or lifts the pointer at a screen point (y up) and runs a frame.
    void Pointer(glm::vec2 at, bool held) {
        input->FeedMouse(at, held);
        Step();
    }

    engine::World world;
    engine::Input* input = nullptr;
    engine::Object* root = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
    engine::UiSystem* ui = nullptr;
};

} // namespace testsupport
