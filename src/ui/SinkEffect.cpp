/*
 * Draws a pulse for each landed icon by replacing the graphic's mesh with scaled, fading copies.
 * Bump queues the seconds a pulse has to live and starts the Process routine if none runs. Process
 * counts all pulses down each frame and marks the graphic dirty, which leads to OnMeshRebuild,
 * where the remaining times become scale and alpha.
 */
#include "ui/SinkEffect.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ui/UiSounds.h"

#include <algorithm>

COMPONENT(SinkEffect);

void SinkEffect::OnCreate() {
    if (engine::Graphic* graphic = GetGraphic()) graphic->SetEnabled(false);
}

void SinkEffect::OnDeactivate() {
    // The pulse routine has been dropped with the object: start afresh at the next landing.
    Processing = {};
    times.clear();
    if (engine::Graphic* graphic = GetGraphic()) graphic->SetEnabled(false);
}

void SinkEffect::Bump(bool skipSound) {
    LastBump = engine::Time::GameTime();
    scaleTime = Game::settings().SinkEffectScale.Length();
    // With a scaleTime of 0.5 the limit is 0.45 seconds: a newest pulse with 0.47 left absorbs
    // this bump, sound included, while one with 0.40 left lets a new pulse start. LastBump has
    // moved on in both cases.
    if (!times.empty() && times.back() >= SamePulseShare * scaleTime) return;
    // The first pulse rings unless told not to; those that overlap others ring about half the
    // time, which thins out the sound of a quick series.
    if (!skipSound && (times.empty() || engine::Random::Range(0, 100) < 50)) ui::sounds::Play("Ring", RingVolume);
    times.push_back(scaleTime);
    if (!Processing.IsRunning() && GetObject().ActiveInHierarchy())
        Processing = StartRoutine(Process(engine::Ref<SinkEffect>(this)));
}

engine::Routine SinkEffect::Process(engine::Ref<SinkEffect> effect) {
    if (engine::Graphic* graphic = effect ? effect->GetGraphic() : nullptr) graphic->SetEnabled(true);
    while (SinkEffect* alive = effect.Get()) {
        engine::Graphic* graphic = alive->GetGraphic();
        // Once the last pulse has run out the graphic is off, and the routine ends here on its
        // next frame.
        if (!graphic || !graphic->Enabled()) {
            alive->Processing = {};
            co_return;
        }
        const float step = engine::Time::DeltaTime();
        for (float& left : alive->times)
            left -= step;
        std::erase_if(alive->times, [](float left) { return left < 0; });
        graphic->SetDirty();
        if (alive->times.empty()) graphic->SetEnabled(false);
        co_await engine::NextFrame();
    }
}

void SinkEffect::OnMeshRebuild(engine::VertexList& mesh) {
    engine::Graphic* graphic = GetGraphic();
    if (!graphic || !IsActiveAndEnabled()) return;
    const std::vector<engine::UiVertex> source = mesh.TriangleList();
    const GameSettings& settings = Game::settings();
    std::vector<engine::UiVertex> copies;
    copies.reserve(source.size() * times.size());
    for (float left : times) {
        // Turns time left into time passed: 0.3 left of 1.2 gives 0.75. The clamp matters because
        // scaleTime is read anew at each bump, so an older pulse may have more left than the
        // present length.
        const float progress = scaleTime > 0 ? std::clamp(1.0f - left / scaleTime, 0.0f, 1.0f) : 1.0f;
        const float scale = settings.SinkEffectScale.Evaluate(progress);
        const float alpha = settings.SinkEffectAlpha.Evaluate(progress);
        glm::vec4 colour = graphic->Color;
        colour.a *= alpha;
        const glm::u8vec4 bytes = engine::ToColour32(colour);
        for (engine::UiVertex vertex : source) {
            vertex.Position *= scale;
            vertex.Color = bytes;
            copies.push_back(vertex);
        }
    }
    // The original triangles are not kept, so without pending pulses the mesh is empty.
    mesh.SetTriangleList(copies);
}
