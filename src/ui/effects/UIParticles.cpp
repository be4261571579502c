#include "ui/effects/UIParticles.h"

#include "engine/assets/Assets.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Sprite.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"

#include <algorithm>

COMPONENT(UIParticles, FIELDS(OPTIONAL(sourcePS), DisabledAtStart), HANDLERS(ReStartOnce));

namespace {

/// One entry per mirrored system. Held weakly: the mirrors own their wrapper, so it goes with the last of them and
/// a later mirror of the same system makes a fresh one rather than a second beside a live one.
std::vector<std::weak_ptr<ParticleSystemWrapper>>& Wrappers() {
    static std::vector<std::weak_ptr<ParticleSystemWrapper>> wrappers;
    return wrappers;
}

} // namespace

std::vector<std::shared_ptr<ParticleSystemWrapper>> UIParticles::LiveWrappers() {
    std::vector<std::shared_ptr<ParticleSystemWrapper>> live;
    std::erase_if(Wrappers(), [](const std::weak_ptr<ParticleSystemWrapper>& entry) { return entry.expired(); });
    for (const std::weak_ptr<ParticleSystemWrapper>& entry : Wrappers())
        if (auto wrapper = entry.lock(); wrapper && wrapper->ps) live.push_back(wrapper);
    return live;
}

void UIParticles::UpdateSourceParticleSystem() {
    sourcePSWrapper.reset();
    if (!sourcePS) return;
    for (const std::shared_ptr<ParticleSystemWrapper>& wrapper : LiveWrappers())
        if (wrapper->ps == sourcePS) sourcePSWrapper = wrapper;
    if (sourcePSWrapper) return;
    sourcePSWrapper = std::make_shared<ParticleSystemWrapper>(ParticleSystemWrapper{sourcePS, -1});
    Wrappers().push_back(sourcePSWrapper);
}

void UIParticles::OnCreate() {
    UpdateSourceParticleSystem();
    if (DisabledAtStart) SetShown(false);
}

void UIParticles::OnRemoved() {
    sourcePSWrapper.reset();
}

void UIParticles::SetShown(bool shown) {
    if (auto* graphic = GetComponent<engine::Graphic>()) graphic->SetEnabled(shown);
    engine::Component::SetEnabled(shown);
}

float UIParticles::GetTime() const {
    const engine::ParticleSystem* system = sourcePS.Get();
    return system ? system->Duration() : 0.0f;
}

void UIParticles::ReStart(bool disableAtEnd) {
    SetShown(true);
    if (engine::ParticleSystem* system = sourcePS.Get()) {
        system->Stop(true, true);
        // Advanced by hand from here on, so the mirrors alone move it.
        system->Simulate(0.0f, true, true);
    }
    if (disableAtEnd) StartRoutine(DisableAtEnd(GetTime()));
}

engine::Routine UIParticles::DisableAtEnd(float time) {
    co_await engine::Seconds(time);
    SetShown(false);
}

void UIParticles::OnLateFrame() {
    engine::ParticleSystem* system = sourcePS.Get();
    if (!system || !sourcePSWrapper || !system->EmissionEnabled()) return;
    auto* graphic = GetComponent<engine::Graphic>();
    if (graphic) graphic->SetDirty();
    const int64_t frame = engine::Time::FrameCount();
    if (sourcePSWrapper->lastUpdatedFrame < frame) {
        system->Simulate(engine::Time::DeltaTime(), true, false);
        sourcePSWrapper->lastUpdatedFrame = frame;
    }
    const size_t capacity = size_t(std::max(system->MaxParticles(), 0));
    if (!hasBuffer || bufferLength != capacity) {
        // The picture follows the system's own texture.
        const engine::ParticleSimulation* simulation = system->Simulation();
        auto* assets = engine::World::Current().Get<engine::Assets>();
        if (auto* raw = GetComponent<engine::RawImage>();
            raw && simulation && assets && !simulation->Effect().Texture.empty()) {
            if (std::shared_ptr<engine::Sprite> sprite = assets->Load<engine::Sprite>(simulation->Effect().Texture)) {
                raw->Texture = sprite->Texture;
                uvArea = sprite->OuterUv();
            }
        }
        bufferLength = capacity;
        hasBuffer = true;
        ps.reserve(capacity);
    }
    ps = system->Particles();
    if (ps.size() > bufferLength) ps.resize(bufferLength);
}

bool UIParticles::OnScreen() const {
    const auto* graphic = GetComponent<engine::Graphic>();
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!graphic || !rect || !graphic->GetCanvas()) return false;
    const glm::vec2 screen = engine::Input::Of(engine::World::Current()).ScreenSize();
    return rect->ScreenRect().Overlaps(engine::Rect(0.0f, 0.0f, screen.x, screen.y));
}

void UIParticles::OnMeshRebuild(engine::VertexList& mesh) {
    const auto* graphic = GetComponent<engine::Graphic>();
    if (!graphic || !graphic->Enabled() || !OnScreen()) {
        // Off screen nothing is built: the last particles stay until it is seen again.
        mesh.Vertices = lastVertices;
        mesh.Indices = lastIndices;
        return;
    }
    mesh.Clear();
    if (Enabled() && sourcePS && hasBuffer) {
        const glm::vec2 uvLow(uvArea.x, uvArea.y);
        const glm::vec2 uvHigh(uvArea.z, uvArea.w);
        for (const engine::LiveParticle& particle : ps) {
            const glm::vec2 half = glm::vec2(particle.Size) * 0.5f;
            const glm::vec4 colour(particle.Colour.R, particle.Colour.G, particle.Colour.B, particle.Colour.A);
            const float radians = glm::radians(particle.Rotation);
            const float cosine = std::cos(radians);
            const float sine = std::sin(radians);
            const glm::vec2 centre(particle.Position.x, particle.Position.y);
            auto corner = [&](glm::vec2 direction, glm::vec2 uv) {
                const glm::vec2 local = direction * half;
                engine::UiVertex vertex;
                vertex.Position = glm::vec3(
                    centre + glm::vec2(local.x * cosine - local.y * sine, local.x * sine + local.y * cosine), 0.0f);
                vertex.Color = engine::ToColour32(colour);
                vertex.Uv0 = glm::mix(uvLow, uvHigh, uv);
                return vertex;
            };
            // The texture is drawn upside down relative to the quad, as the systems are authored.
            mesh.AddQuad(corner({-1, -1}, {0, 1}), corner({-1, 1}, {0, 0}), corner({1, 1}, {1, 0}),
                         corner({1, -1}, {1, 1}));
        }
    }
    lastVertices = mesh.Vertices;
    lastIndices = mesh.Indices;
}
