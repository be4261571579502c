/*
 * Files each bound view under the identity key of its data, so that a change to that data can find
 * the views showing it. The key map and each view's own membership list share the entries, so
 * joining and leaving must update both sides. Assigning leaves every old entry before joining the
 * new ones, and a notice looks up one entry and assigns its views again, which files them anew.
 */
#include "ui/MPBehaviour.h"

#include "engine/assets/Templates.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "ui/MultiAssignment.h"

#include <algorithm>
#include <cctype>

namespace ui {

/// One registry entry: the views filed under one or more keys (two keys share an entry after a replacement).
struct ViewList {
    std::vector<engine::Ref<MPBehaviour<>>> Views;
    // Reverse index of the map: it lets an emptied entry be erased under its own keys without a
    // scan of the registry.
    std::vector<BindingKey> Keys;
};

namespace {

/// The view registry: every bound object's entry. Kept by the running world and made by the first `Assign`.
class ViewRegistry {
public:
    std::map<BindingKey, std::shared_ptr<ViewList>> Entries;

    // Null without a current world or before the first `Ensure`, so lookups and teardown never
    // create a registry.
    static ViewRegistry* Find() {
        engine::World* world = engine::World::TryCurrent();
        return world ? world->Get<ViewRegistry>() : nullptr;
    }
    static ViewRegistry& Ensure() {
        if (ViewRegistry* found = Find()) return *found;
        return engine::World::Current().Set(std::make_shared<ViewRegistry>());
    }

    // Returns a shared owner, so a caller's entry stays valid even if it is erased from the map
    // meanwhile.
    std::shared_ptr<ViewList> EntryOf(const BindingKey& key) const {
        auto found = Entries.find(key);
        return found == Entries.end() ? nullptr : found->second;
    }

    /// An entry whose views have all gone is dropped under each of its keys.
    void DropIfEmpty(const std::shared_ptr<ViewList>& list) {
        std::erase_if(list->Views, [](const engine::Ref<MPBehaviour<>>& view) { return !view; });
        if (!list->Views.empty()) return;
        for (const BindingKey& key : list->Keys) {
            auto found = Entries.find(key);
            // A key is erased only while it still maps to this entry; it may since have been filed
            // under a newer one.
            if (found != Entries.end() && found->second == list) Entries.erase(found);
        }
    }
};

} // namespace

COMPONENT(MPBehaviour<>, FIELDS(Template));

MPBehaviour<>::MPBehaviour() = default;
MPBehaviour<>::~MPBehaviour() = default;

void MPBehaviour<>::OnCreate() {
    // A template stays hidden; the rest of creation still runs.
    if (Template) GetObject().SetActive(false);
    // Iterates a copy, so a `BindTo` that alters `capabilities` cannot invalidate the loop.
    const std::vector<Capability<>*> toBind = capabilities;
    for (Capability<>* capability : toBind)
        capability->BindTo(*this);
}

void MPBehaviour<>::OnRemoved() {
    LeaveAll();
}

void MPBehaviour<>::Join(const BindingKey& key) {
    if (key.IsEmpty()) return;
    ViewRegistry& registry = ViewRegistry::Ensure();
    std::shared_ptr<ViewList> list = registry.EntryOf(key);
    if (!list) {
        list = std::make_shared<ViewList>();
        list->Keys.push_back(key);
        registry.Entries.emplace(key, list);
    }
    engine::Ref<MPBehaviour<>> self(this);
    // Both checks matter when two keys share an entry: a multiple assignment naming both joins
    // twice, yet the view is listed once and gets one notice per pass.
    if (std::find(list->Views.begin(), list->Views.end(), self) == list->Views.end()) list->Views.push_back(self);
    if (std::find(memberships.begin(), memberships.end(), list) == memberships.end()) memberships.push_back(list);
}

void MPBehaviour<>::LeaveAll() {
    std::vector<std::shared_ptr<ViewList>> left = std::move(memberships);
    memberships.clear();
    engine::Ref<MPBehaviour<>> self(this);
    ViewRegistry* registry = ViewRegistry::Find();
    for (const std::shared_ptr<ViewList>& list : left) {
        std::erase(list->Views, self);
        // Without a registry the view still leaves its lists; only the map clean-up is skipped.
        if (registry) registry->DropIfEmpty(list);
    }
}

void MPBehaviour<>::Assign(const Bindable& conf) {
    // Copied first: `conf` may be this view's own assignment, which is replaced below.
    Bindable assignment = conf;
    ViewRegistry::Ensure();
    // Leaving first also moves a view to the end on reassignment to the same data: with views A,
    // B, assigning A again gives B, A.
    LeaveAll();
    if (MultiAssignment<>* multiple = assignment.Multiple()) {
        for (const Bindable& item : multiple->Items())
            if (!item.IsNull()) Join(item.Key());
    } else if (!assignment.IsNull()) {
        Join(assignment.Key());
    }
    // Moved from last, because `multiple` and the keys above are read out of `assignment`.
    assignedTo = std::move(assignment);
}

void MPBehaviour<>::ReAssign() {
    if (!assignedTo.IsNull()) Assign(assignedTo);
}

void MPBehaviour<>::CleanAssignment() {
    if (assignedTo.IsNull() || assignedTo.IsMultiple()) return;
    LeaveAll();
}

void MPBehaviour<>::SiblingPosition(int index, int siblingOffset) {
    // Clamped at the first place: index 3 with offset 2 gives 5, index 0 with offset -1 gives 0.
    GetObject().SetSiblingIndex(std::max(0, index + siblingOffset));
}

void MPBehaviour<>::AssignNoticed(const Bindable&) {}

void MPBehaviour<>::Notify(const Bindable& changed, const std::function<void(MPBehaviour<>&)>& assignTyped) {
    if (changed.IsNull() || changed.IsMultiple()) return;
    ViewRegistry* registry = ViewRegistry::Find();
    if (!registry) return;
    std::shared_ptr<ViewList> list = registry->EntryOf(changed.Key());
    if (!list) return;
    // Prunes dead views; if none remain the entry leaves the map, while `list` keeps it alive here
    // and the pass below runs over nothing.
    registry->DropIfEmpty(list);
    // The pass runs over a copy: every Assign re-files its view, and views may come and go meanwhile.
    const std::vector<engine::Ref<MPBehaviour<>>> views = list->Views;
    for (const engine::Ref<MPBehaviour<>>& ref : views) {
        // Resolved anew at each step, since an earlier view's `Assign` may have destroyed this
        // one.
        MPBehaviour<>* view = ref.Get();
        if (!view) continue;
        Bindable assignment = view->assignedTo;
        if (MultiAssignment<>* multiple = assignment.Multiple()) {
            multiple->TakeNoticed(changed);
            view->AssignNoticed(assignment);
        } else {
            assignTyped(*view);
        }
    }
}

void MPBehaviour<>::ReplaceAssignment(const Bindable& old, const Bindable& replacement) {
    if (old.IsNull() || replacement.IsNull() || old.IsMultiple() || replacement.IsMultiple()) return;
    ViewRegistry* registry = ViewRegistry::Find();
    if (!registry) return;
    std::shared_ptr<ViewList> oldList = registry->EntryOf(old.Key());
    if (!oldList) return;
    std::shared_ptr<ViewList> newList = registry->EntryOf(replacement.Key());
    // Already sharing one entry, as after an earlier identical call; going on would only file the
    // views where they are.
    if (newList == oldList) return;
    if (!newList) {
        // The key goes into both `Keys` and the map, or dropping the emptied entry would leave
        // this key behind.
        oldList->Keys.push_back(replacement.Key());
        registry->Entries.emplace(replacement.Key(), oldList);
        return;
    }
    const std::vector<engine::Ref<MPBehaviour<>>> moving = oldList->Views;
    // `Join` without leaving: the views stay in the old entry too, until their next `Assign` takes
    // them out of both.
    for (const engine::Ref<MPBehaviour<>>& ref : moving)
        if (MPBehaviour<>* view = ref.Get()) view->Join(replacement.Key());
}

std::vector<engine::Ref<MPBehaviour<>>> MPBehaviour<>::ViewsBoundTo(const Bindable& data) {
    std::vector<engine::Ref<MPBehaviour<>>> live;
    ViewRegistry* registry = ViewRegistry::Find();
    if (!registry || data.IsNull() || data.IsMultiple()) return live;
    if (std::shared_ptr<ViewList> list = registry->EntryOf(data.Key()))
        for (const engine::Ref<MPBehaviour<>>& view : list->Views)
            if (view) live.push_back(view);
    return live;
}

} // namespace ui
