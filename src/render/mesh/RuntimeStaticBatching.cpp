/*
 * Collects the enabled renderers below this object that qualify and passes their render items to
 * the engine in one call. The first frame starts a routine that checks the phone's memory and then
 * batches without waiting in between. Calling `Batch` directly skips the memory check.
 */
#include "render/mesh/RuntimeStaticBatching.h"

#include "engine/base/Log.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "render/mesh/ShadowMerger.h"

#include <chrono>
#include <vector>

COMPONENT(RuntimeStaticBatching, FIELDS(OPTIONAL(ShadowMerger)));

namespace {

/// Phones with this much memory or less batch nothing: the merged copies would not fit beside the originals.
constexpr int MinimumMemoryMb = 1024;

// The limit itself is too little: 1024 is refused, 1025 passes. Without a host to ask, memory
// counts as sufficient.
bool EnoughMemory() {
    const host::Host* phone = engine::World::Current().Get<host::Host>();
    return !phone || phone->Device.MemoryMb() > MinimumMemoryMb;
}

} // namespace

void RuntimeStaticBatching::OnFirstFrame() {
    StartRoutine(BatchCo());
}

engine::Routine RuntimeStaticBatching::BatchCo() {
    if (!EnoughMemory()) co_return;
    Batch();
}

int RuntimeStaticBatching::Batch() {
    const auto started = std::chrono::steady_clock::now();
    std::vector<engine::RenderObject*> items;
    for (engine::MeshRenderer* renderer : GetObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!renderer->Enabled() || renderer->GetObject().Tag == SkipTag) continue;
        // Counts the material slots of the renderer, so the same material listed three times also
        // keeps it apart.
        if (renderer->SharedMaterials().size() > size_t(MaxMaterials)) continue;
        renderer->GetObject().Static = true;
        items.push_back(&renderer->Item());
    }
    engine::CombineStatic(items);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    engine::Log::Info("render", "Runtime static batching took {:.4f} {} {}", took.count(), GetObject().Name,
                      items.size());
    // Objects handed over, not batches formed.
    return int(items.size());
}
