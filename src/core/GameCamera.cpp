// The main-camera registry and random draws that leave the shared generator's sequence alone.
#include "core/Game.h"
#include "core/MainCameraChangable.h"
#include "engine/graphics/components/Camera.h"
#include "engine/scene/Time.h"

#include <algorithm>

engine::Ref<engine::Camera> Game::_mainCamera;
int64_t Game::_mainCameraFrame = -1;
std::vector<MainCameraChangable*> Game::MainCameraChangables;
engine::Ref<engine::Camera> Game::LoadingMainCamera;
engine::RandomState::State Game::indepedentRandomState;
bool Game::indepedentRandomStateInited = false;

namespace {

void TellListeners(engine::Camera* camera) {
    // A copy: a listener's answer must not disturb the pass, even though none may register from inside it.
    const std::vector<MainCameraChangable*> listeners = Game::MainCameraChangables;
    for (MainCameraChangable* listener : listeners)
        listener->MainCameraChanged(camera);
}

} // namespace

// Camera::Main() is asked at most once per frame, on the first call; later calls in that frame
// reuse its answer. If the kept camera is empty, LoadingMainCamera is returned and no listener is
// told. Listeners hear of a lookup only when it yields a camera other than the one held before.
engine::Camera* Game::MainCamera() {
    const int64_t frame = engine::Time::FrameCount();
    if (_mainCameraFrame == frame && _mainCamera) return _mainCamera.Get();
    engine::Camera* previous = _mainCamera.Get();
    if (_mainCameraFrame != frame) {
        _mainCamera = engine::Ref<engine::Camera>(engine::Camera::Main());
        _mainCameraFrame = frame;
    }
    engine::Camera* current = _mainCamera.Get();
    if (!current) return LoadingMainCamera.Get();
    if (current != previous) TellListeners(current);
    return current;
}

// The frame stamp stays as it was, so this choice holds only until MainCamera() next looks the
// camera up. Listeners are told even when the camera is null or unchanged.
void Game::SetMainCamera(engine::Camera* camera) {
    _mainCamera = engine::Ref<engine::Camera>(camera);
    TellListeners(camera);
}

void Game::RegisterForMainCameraChange(MainCameraChangable* listener) {
    // Keeps a raw pointer without checking for duplicates: a listener must unregister before it is
    // destroyed, and one registered twice is told twice and has to unregister twice.
    MainCameraChangables.push_back(listener);
}

void Game::UnregisterForMainCameraChange(MainCameraChangable* listener) {
    auto found = std::find(MainCameraChangables.begin(), MainCameraChangables.end(), listener);
    if (found != MainCameraChangables.end()) MainCameraChangables.erase(found);
}

// Swaps the private state in, runs the draws and swaps the shared state back, so other users of
// the generator see the same sequence as if nothing had been drawn. The first use seeds from the
// frame count; later ones continue where the last stopped.
void Game::DrawIndependently(const std::function<void()>& draws) {
    const engine::RandomState::State shared = engine::Random::GetState();
    if (indepedentRandomStateInited) {
        engine::Random::SetState(indepedentRandomState);
    } else {
        engine::Random::Seed(int32_t(engine::Time::FrameCount()));
        indepedentRandomStateInited = true;
    }
    draws();
    indepedentRandomState = engine::Random::GetState();
    engine::Random::SetState(shared);
}

float Game::RandomRange(float from, float to) {
    float drawn = 0.0f;
    DrawIndependently([&] { drawn = engine::Random::Range(from, to); });
    return drawn;
}

int32_t Game::RandomRange(int32_t from, int32_t to) {
    int32_t drawn = 0;
    DrawIndependently([&] { drawn = engine::Random::Range(from, to); });
    return drawn;
}
