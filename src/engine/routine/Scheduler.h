#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

/// One routine run by the world on behalf of a component.
struct RoutineEntry {
    Routine Body;
    Ref<Component> Owner;
    Component* OwnerAddress = nullptr;
    bool Stopped = false;
    bool Stepping = false;
    bool Counted = true;    // Still counted in its owner's number of routines.
    int64_t StartFrame = 0; // Frame whose hooks started it: its first pass ran there, so it resumes from the next.
};

/// Runs the routines of all components: each is resumed once a frame, in the order they were started.
/// A routine started during a frame has already run its first pass and resumes from the next frame on.
class Scheduler {
public:
    std::weak_ptr<RoutineEntry> Start(Component& owner, Routine routine);
    void StepAll();
    /// Resumes the routines that wait for the end of the frame; the world calls it after drawing.
    void StepEndOfFrame();
    /// Ends a routine. One stopped during its own step finishes that step and is dropped after it.
    void Stop(const std::shared_ptr<RoutineEntry>& entry);
    void StopAllOf(Component& owner);
    size_t RunningCount() const;
    void Clear();

private:
    void Finish(RoutineEntry& entry);
    void StepOne(const std::shared_ptr<RoutineEntry>& entry);
    /// Steps, in start order, the routines listed when the pass began for which `due` holds.
    void StepWhere(const std::function<bool(const RoutineEntry&)>& due);

    std::vector<std::shared_ptr<RoutineEntry>> entries;
};

} // namespace engine
