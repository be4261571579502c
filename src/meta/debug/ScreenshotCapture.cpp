/*
 * Saves the drawn screen to a picture file on request, and sets up scene objects for a special
 * replay mode. For the screenshot, OnFrame turns a key press into the takeScreenShot flag and
 * starts a routine, which waits for the end of the frame, saves and clears the flag. The replay
 * part is separate and acts once, on its first frame.
 */
#include "meta/debug/ScreenshotCapture.h"

#include "core/DeveloperTools.h"
#include "core/LoadingUI.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "raceui/RaceRecordingUI.h"

COMPONENT(ScreenshotCapture, FIELDS(OPTIONAL(takeScreenShot)));
COMPONENT(RRSpecialsMode, FIELDS(OPTIONAL(SpecialMode), OPTIONAL(OnlyInThisMode), OPTIONAL(NeverInThisMode)));

std::filesystem::path ScreenshotCapture::FilePath() {
    engine::World* world = engine::World::TryCurrent();
    const engine::DataFolder* data = world ? world->Get<engine::DataFolder>() : nullptr;
    // Without a world or a data folder, the working directory takes its place.
    const std::filesystem::path folder = data ? data->Path() : std::filesystem::current_path();
    return folder / ".." / "Screenshot.png";
}

void ScreenshotCapture::OnFrame() {
    if (DeveloperTools::Enabled() && engine::Input::Of(engine::World::Current()).KeyUp(engine::Key::P))
        takeScreenShot = true;
    if (takeScreenShot) StartRoutine(TakeScreenShot());
}

engine::Routine ScreenshotCapture::TakeScreenShot() {
    co_await engine::EndOfFrame{};
    // The flag may have been cleared during the wait, for instance by another routine started for
    // the same request; then there is nothing left to save.
    if (!takeScreenShot) co_return;
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current()) {
        // A driven run draws only the frames it looks at.
        if (!renderer->DrawsEveryFrame) renderer->DrawFrame();
        renderer->SaveScreenshot(FilePath());
    }
    // Cleared even when there was no renderer, so a request isn't repeated every frame.
    takeScreenShot = false;
}

void RRSpecialsMode::OnFirstFrame() {
    // Unless both the replay mode and the special mode match, the objects keep the state the scene
    // gave them.
    if (LoadingUI::Mode != LoadingUI::GameMode::RACEREPLAY || SpecialMode != RaceRecordingUI::SpecialMode) return;
    for (const engine::Ref<engine::Object>& object : OnlyInThisMode)
        if (engine::Object* shown = object.Get()) shown->SetActive(true);
    // Comes second, so an object named in both lists ends up hidden.
    for (const engine::Ref<engine::Object>& object : NeverInThisMode)
        if (engine::Object* hidden = object.Get()) hidden->SetActive(false);
}
