#include "engine/routine/Scheduler.h"

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"

namespace engine {

std::weak_ptr<RoutineEntry> Scheduler::Start(Component& owner, Routine routine) {
    auto entry = std::make_shared<RoutineEntry>();
    entry->Body = std::move(routine);
    entry->Owner = Ref<Component>(&owner);
    entry->OwnerAddress = &owner;
    entry->StartFrame = Time::FrameCount();
    ++owner.routineCount;
    // Listed before the first pass, so that the routine can stop itself (or be stopped) inside it.
    entries.push_back(entry);
    StepOne(entry);
    return entry;
}

void Scheduler::StepOne(const std::shared_ptr<RoutineEntry>& entry) {
    if (entry->Stopped) return;
    entry->Stepping = true;
    bool running = false;
    try {
        running = entry->Body.Step();
    } catch (const std::exception& error) {
        Component* owner = entry->Owner.Get();
        Log::Error("routine", "{}: {}", owner ? owner->GetObject().Path() : std::string("(gone)"), error.what());
    } catch (...) {
        Log::Error("routine", "unknown exception in a routine");
    }
    entry->Stepping = false;
    if (!running || entry->Stopped) Finish(*entry);
}

void Scheduler::StepAll() {
    // Only those started in an earlier frame: one started by this frame's hooks, or during this pass, ran its first
    // step already and resumes next frame (a one-frame flag set at the start is seen for exactly one frame).
    const int64_t frame = Time::FrameCount();
    StepWhere(
        [frame](const RoutineEntry& entry) { return entry.StartFrame != frame && !entry.Body.WaitsForEndOfFrame(); });
}

void Scheduler::StepEndOfFrame() {
    // A routine that began waiting for the end of the frame in this very frame resumes now, not a frame later.
    StepWhere([](const RoutineEntry& entry) { return entry.Body.WaitsForEndOfFrame(); });
}

void Scheduler::StepWhere(const std::function<bool(const RoutineEntry&)>& due) {
    // Only those listed when the pass began; routines started during it have run their first step already.
    size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        std::shared_ptr<RoutineEntry> entry = entries[i];
        if (entry->Stopped || !due(*entry)) continue;
        Component* owner = entry->Owner.Get();
        if (!owner || !owner->GetObject().ActiveInHierarchy()) {
            Finish(*entry);
            continue;
        }
        StepOne(entry);
    }
    std::erase_if(entries, [](const std::shared_ptr<RoutineEntry>& entry) { return entry->Stopped; });
}

void Scheduler::Finish(RoutineEntry& entry) {
    entry.Stopped = true;
    if (entry.Stepping) return; // Its step is still on the stack; StepOne finishes it afterwards.
    if (entry.Counted) {
        entry.Counted = false;
        if (Component* owner = entry.Owner.Get()) --owner->routineCount;
    }
    // Dropping the frame runs the destructors of its locals and nothing else.
    Routine finished = std::move(entry.Body);
}

void Scheduler::Stop(const std::shared_ptr<RoutineEntry>& entry) {
    if (entry) Finish(*entry);
}

void Scheduler::StopAllOf(Component& owner) {
    if (owner.routineCount == 0) return;
    for (size_t i = 0; i < entries.size(); ++i) {
        std::shared_ptr<RoutineEntry> entry = entries[i];
        if (entry->OwnerAddress == &owner && !entry->Stopped) Finish(*entry);
    }
}

size_t Scheduler::RunningCount() const {
    return size_t(std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return !entry->Stopped; }));
}

void Scheduler::Clear() {
    for (auto& entry : entries)
        entry->Stopped = true;
    entries.clear();
}

} // namespace engine
