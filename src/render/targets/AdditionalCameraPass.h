#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ForwardRenderer;
struct RenderCamera;
} // namespace engine

/// The game's own pass of the renderer, queued for every camera between the start and the end of the shadows.
/// It records only its named marker and draws nothing: it is where camera-specific work would go.
class ACPassImpl {
public:
    /// After the mark at which shadows begin (50), before the one at which they end (100).
    static constexpr int PassEvent = 60;
    static constexpr const char* ProfilingName = "Render AdditionalCamera";
    /// Layers the pass would draw: 0 to 15, every render queue.
    static constexpr unsigned int LayerMask = 0xffffu;

    std::vector<std::string> ShaderTags;
    /// How many times the pass ran, for the frame statistics.
    int Executions = 0;

    void Execute(const engine::RenderCamera& camera);
};

class AdditionalCameraPass {
public:
    std::unique_ptr<ACPassImpl> pass;

    /// Makes the pass once.
    void Create();
    /// Queues the pass for every camera the renderer draws from now on.
    void AddRenderPasses(engine::ForwardRenderer& renderer);

    /// The feature of the renderer in use.
    static AdditionalCameraPass& Instance();

private:
    engine::ForwardRenderer* addedTo = nullptr;
    int listener = -1; ///< The notice the pass runs from on `addedTo`.
};
