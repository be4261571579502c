#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "ui/Bindable.h"
#include "ui/Capability.h"
#include "ui/MPPoolPlaceholder.h"
#include "ui/MappedResourceMap.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace ui {

struct ViewList;

/// The base of every view (pages, list entries, popups, widgets, the hub). A view is bound to one piece of data by
/// `Assign`; a registry kept by the world files each bound object under its views, so that `NotifyChange` on a
/// changed object makes every view showing it assign itself again. Data changes are published this way, not by
/// events. Most views derive from `MPBehaviour<T>`; this untyped base does the registry work.
///
/// Notices are synchronous and re-entrant: a view's `Assign` may assign other views or send further notices, and
/// views may be created or destroyed meanwhile. Nothing here holds an iterator or element reference across a call
/// out to a view.
///
/// A view class registers with `COMPONENT(CardItem, BASE(MPBehaviour<>), FIELDS(...))`, so that `Template` is read
/// from data, and a view that overrides `OnCreate` or `OnRemoved` calls this class's hook.
template <>
class MPBehaviour<void> : public engine::Component {
public:
    /// Set in data: this object is a spawn template for its parent list; it hides itself at creation. Default off.
    bool Template = false;

    MPBehaviour();
    ~MPBehaviour() override;

    /// Hides a template and binds the capabilities the view holds, in the order they were declared.
    void OnCreate() override;
    /// Takes the view out of the registry.
    void OnRemoved() override;

    /// The current assignment; null until the first `Assign`. Setting it does not touch the registry.
    const Bindable& AssignedTo() const { return assignedTo; }
    void SetAssignedTo(Bindable value) { assignedTo = std::move(value); }

    /// Binds the view to `conf`: it leaves the entries it was filed under and joins the entry of `conf` (or of each
    /// non-null item of a multiple assignment), at the end. Renders nothing: the typed `Assign` of `MPBehaviour<T>`
    /// calls this first and then renders.
    void Assign(const Bindable& conf);
    /// Repeats the last assignment; the typed views render again.
    virtual void ReAssign();
    /// Leaves the registry while keeping `AssignedTo`, so notices no longer reach the view until it is assigned
    /// again. A view bound to a multiple assignment stays filed under its items, as the game expects.
    void CleanAssignment();
    /// Puts the view's object at place `index + siblingOffset` among its siblings (list reconciliation calls it).
    virtual void SiblingPosition(int index, int siblingOffset);

    /// Re-assigns every live view bound to `changed` (a `std::shared_ptr` record, a `Ref`, a number, an enumeration
    /// value or a text) through the `MPBehaviour<T>` of its very class T. A view bound to it by a multiple assignment
    /// first has the item replaced (see `MultiAssignment<>::TakeNoticed`), then is assigned the multiple assignment
    /// again. The pass runs over a copy of the entry: views that join during it are not reached by it.
    template <class Data>
    static void NotifyChange(Data changed);
    /// Hands the views bound to `old` over to `replacement` (a reloaded or switched profile): when `replacement` has
    /// views, `old`'s are appended to them; otherwise both share one entry. The caller then sends a notice for
    /// `replacement`, at which each view takes the new object.
    static void ReplaceAssignment(const Bindable& old, const Bindable& replacement);
    /// Live views filed under `data`, in the order they were last assigned: for tests and tools.
    static std::vector<engine::Ref<MPBehaviour<>>> ViewsBoundTo(const Bindable& data);

    /// A new inactive copy of this view's hidden template of exactly class TT, under the template's parent with its
    /// local placement, or null (an error is logged). The caller activates it.
    template <class TT>
    TT* SpawnTemplate();
    /// Reconciles the item views in `objects` with `values`: a view that already shows a value keeps it, the other
    /// values take the remaining views or copies of the TT2 template, and views left over are destroyed. With
    /// `siblingOffset` of 0 or more the views end at sibling places offset, offset + 1, ... in value order, behind
    /// the list's fixed header children. Equal values each get a view. A reconciliation of the same list started
    /// from inside one of its items' `Assign` supersedes this one, which then stops.
    template <class TT, class TT2>
    void AssignSubArray(std::vector<Bound<TT>> values, std::vector<engine::Ref<TT2>>& objects, int siblingOffset);

    /// A long list with a fixed pool of `poolCount` item views (copies of the TT2 template, kept in `objects`) and one
    /// light place per value (copies of `placeholderTemplate`, kept in `placeHolders`, at sibling places from
    /// `siblingOffset`). Each place borrows a free pooled view while it is on screen and binds it with `assigner`.
    /// A place that already shows a view keeps it, with the value it had, until it gives it back.
    template <class TT, class TT2>
    void AssignSubPool(std::vector<Bound<TT>> values, std::vector<engine::Ref<TT2>>& objects,
                       std::vector<engine::Ref<MPPoolPlaceholder>>& placeHolders,
                       MPPoolPlaceholder& placeholderTemplate, engine::Object& placeHolderHolder,
                       const std::function<void(TT2& view, Bound<TT> value)>& assigner, int poolCount,
                       int siblingOffset);

    /// Answers true when a pending spawn is to be abandoned.
    using CancelDelegate = std::function<bool()>;
    /// A routine that creates a TT from the resource named after TT's class ("NamePlate"), or after its class and a
    /// variant ("NamePlate/Gold", the template templates/NamePlate/Gold). A class with variants holds a
    /// `MappedResource Variant`; an unknown variant falls back to the first one `MappedResourceMap` lists, with an
    /// error. The routine waits while loading and yields the new component as `Ref<TT>` once, at its end; it ends
    /// without a result when cancelled or when the resource does not exist. Awaiting it gives that value.
    template <class TT>
    static engine::Routine SpawnResource(std::optional<std::string> instanceName, CancelDelegate cancel = nullptr);
    /// Whether an object spawned as `current` can stand for `expected`, where an `expected` that the map does not
    /// list for TT means TT's first listed variant.
    template <class TT>
    static bool IsSameOrFallback(const std::string& expected, const std::string& current);

protected:
    /// Renders again after a notice that reached the view through a multiple assignment; the typed views unwrap
    /// `conf` and call their typed `Assign`.
    virtual void AssignNoticed(const Bindable& conf);

private:
    template <class T>
    friend class Capability;

    static void Notify(const Bindable& changed, const std::function<void(MPBehaviour<>&)>& assignTyped);
    MPBehaviour<>* CopyTemplate(std::type_index itemClass, const std::string& className);
    uint64_t BeginListRun(const void* list);
    bool ListRunSuperseded(const void* list, uint64_t run) const;
    void Join(const BindingKey& key);
    void LeaveAll();
    static engine::Object* SpawnResourceObject(const std::string& resource);
    static void ReportMissingComponent(const std::string& resource, const std::string& className, engine::Object& made);
    static std::string ClassName(std::type_index type);

    std::vector<Capability<>*> capabilities;
    Bindable assignedTo;
    std::vector<std::shared_ptr<ViewList>> memberships;
    std::map<std::type_index, engine::Ref<MPBehaviour<>>> templates;
    bool templatesFound = false;
    /// Per list being reconciled (a member of this view, keyed by its address): the number of the latest run.
    std::map<const void*, uint64_t> listRuns;
};

/// A view of data of class T: its `Assign` takes `Bound<T>` (`std::shared_ptr<Card>`, `Ref<MetagamePage>`, `int`,
/// `std::string`, `std::shared_ptr<MultiAssignment<A, B>>`). A view overrides `Assign`, calls this class's `Assign`
/// first and then renders from the data.
template <class T>
class MPBehaviour : public MPBehaviour<> {
public:
    using Data = Bound<T>;
    /// Records and handles are null when unset; values and texts come as an optional.
    using Assigned = std::conditional_t<std::is_same_v<Data, T>, std::optional<Data>, Data>;

    virtual void Assign(Data conf) { MPBehaviour<>::Assign(Bindable(std::move(conf))); }
    /// Assigns the current data again when it is a T; otherwise nothing.
    void ReAssign() override {
        if (Assigned current = AssignedTo()) {
            if constexpr (std::is_same_v<Assigned, Data>)
                Assign(std::move(current));
            else
                Assign(std::move(*current));
        }
    }
    /// The assignment when it is a T (given as `Bound<T>`), otherwise null.
    Assigned AssignedTo() const {
        if (const Data* typed = MPBehaviour<>::AssignedTo().template As<Data>()) return *typed;
        return Assigned{};
    }
    void SetAssignedTo(Data value) { MPBehaviour<>::SetAssignedTo(Bindable(std::move(value))); }
    static void NotifyChange(Data changed) { MPBehaviour<>::NotifyChange<Data>(std::move(changed)); }

protected:
    void AssignNoticed(const Bindable& conf) override {
        if (const Data* typed = conf.template As<Data>()) Assign(*typed);
    }
};

// Implementation.

template <class Data>
void MPBehaviour<>::NotifyChange(Data changed) {
    if constexpr (std::is_same_v<std::decay_t<Data>, const char*> || std::is_same_v<std::decay_t<Data>, char*>) {
        NotifyChange(std::string(changed));
    } else {
        using T = typename DataClassOf<Data>::Type;
        static_assert(std::is_same_v<Bound<T>, Data>,
                      "notices are sent for Bound<T>: a shared record, a Ref or a value");
        Notify(Bindable(changed), [&changed](MPBehaviour<>& view) {
            if (auto* typed = dynamic_cast<MPBehaviour<T>*>(&view)) typed->Assign(changed);
        });
    }
}

template <class TT>
TT* MPBehaviour<>::SpawnTemplate() {
    MPBehaviour<>* copy = CopyTemplate(typeid(TT), ClassName(typeid(TT)));
    return copy ? static_cast<TT*>(copy) : nullptr;
}

template <class TT, class TT2>
void MPBehaviour<>::AssignSubArray(std::vector<Bound<TT>> values, std::vector<engine::Ref<TT2>>& objects,
                                   int siblingOffset) {
    static_assert(std::is_base_of_v<MPBehaviour<TT>, TT2>, "item views of a list of TT are MPBehaviour<TT>");
    // Item hooks may even destroy this view at once; the list it owns must outlive the pass.
    std::shared_ptr<engine::Entity> keepAlive = shared_from_this();
    const uint64_t run = BeginListRun(&objects);
    auto stopped = [&] { return IsDestroyed() || ListRunSuperseded(&objects, run); };

    std::vector<engine::Ref<TT2>> shown(values.size());
    std::vector<engine::Ref<TT2>> unused = objects;

    // Views that already show one of the values keep it.
    for (size_t index = 0; index < values.size(); ++index) {
        const Bindable wanted(values[index]);
        if (wanted.IsNull()) continue;
        for (size_t candidate = 0; candidate < unused.size(); ++candidate) {
            TT2* view = unused[candidate].Get();
            if (!view || !(view->MPBehaviour<>::AssignedTo() == wanted)) continue;
            shown[index] = unused[candidate];
            unused.erase(unused.begin() + std::ptrdiff_t(candidate));
            view->Assign(values[index]);
            if (stopped()) return;
            if (siblingOffset >= 0) view->SiblingPosition(int(index), siblingOffset);
            if (stopped()) return;
            break;
        }
    }

    // The other values take the views left over, then copies of the template.
    for (size_t index = 0; index < values.size(); ++index) {
        if (shown[index]) continue;
        std::erase_if(unused, [](const engine::Ref<TT2>& view) { return !view; });
        engine::Ref<TT2> view;
        if (!unused.empty()) {
            view = unused.front();
            unused.erase(unused.begin());
        } else {
            view = SpawnTemplate<TT2>();
            if (!view) continue;
            // Listed before its hooks run, so that a reconciliation they start knows the new view.
            objects.push_back(view);
            view->GetObject().SetActive(true);
            if (stopped()) return;
        }
        shown[index] = view;
        view->Assign(values[index]);
        if (stopped()) return;
        if (view) view->SiblingPosition(int(index), siblingOffset);
        if (stopped()) return;
    }

    for (const engine::Ref<TT2>& view : unused) {
        std::erase(objects, view);
        if (TT2* alive = view.Get()) engine::World::Current().Destroy(alive->GetObject());
    }

    // Views kept in place were positioned before the new ones existed; place all once more in value order.
    if (siblingOffset < 0) return;
    for (size_t index = 0; index < shown.size(); ++index) {
        if (TT2* view = shown[index].Get()) view->SiblingPosition(int(index), siblingOffset);
        if (stopped()) return;
    }
}

template <class TT, class TT2>
void MPBehaviour<>::AssignSubPool(std::vector<Bound<TT>> values, std::vector<engine::Ref<TT2>>& objects,
                                  std::vector<engine::Ref<MPPoolPlaceholder>>& placeHolders,
                                  MPPoolPlaceholder& placeholderTemplate, engine::Object& placeHolderHolder,
                                  const std::function<void(TT2& view, Bound<TT> value)>& assigner, int poolCount,
                                  int siblingOffset) {
    engine::World& world = engine::World::Current();
    std::erase_if(objects, [](const engine::Ref<TT2>& view) { return !view; });
    while (int(objects.size()) < poolCount) {
        TT2* view = SpawnTemplate<TT2>();
        if (!view) break;
        view->GetObject().SetActive(false);
        objects.push_back(engine::Ref<TT2>(view));
    }
    while (int(objects.size()) > poolCount) {
        if (TT2* view = objects.back().Get()) world.Destroy(view->GetObject());
        objects.pop_back();
    }
    if (objects.empty()) return;

    std::erase_if(placeHolders, [](const engine::Ref<MPPoolPlaceholder>& place) { return !place; });
    engine::Object& model = placeholderTemplate.GetObject();
    model.SetActive(false);
    while (placeHolders.size() < values.size()) {
        engine::Object* copy = world.Clone(model, model.Parent());
        copy->SetSiblingIndex(siblingOffset);
        placeHolders.push_back(engine::Ref<MPPoolPlaceholder>(copy->GetComponent<MPPoolPlaceholder>()));
        copy->SetActive(true);
    }
    while (placeHolders.size() > values.size()) {
        // A surplus place gives its view back first, or the view would stay on screen outside the pool; switched
        // off, it cannot borrow again before the end of the frame.
        if (MPPoolPlaceholder* place = placeHolders.back().Get()) {
            place->CleanUp();
            place->GetObject().SetActive(false);
            world.Destroy(place->GetObject());
        }
        placeHolders.pop_back();
    }

    const std::vector<engine::Ref<MPBehaviour<>>> pool(objects.begin(), objects.end());
    auto assignAction = [assigner](MPBehaviour<>& view, const Bindable& value) {
        const Bound<TT>* typed = value.template As<Bound<TT>>();
        if (assigner && typed) assigner(static_cast<TT2&>(view), *typed);
    };
    for (size_t index = 0; index < values.size(); ++index) {
        MPPoolPlaceholder* place = placeHolders[index].Get();
        if (!place) continue;
        place->GetObject().SetSiblingIndex(siblingOffset + int(index));
        place->AssignedTo = Bindable(values[index]);
        place->PooledObjects = pool;
        place->PlaceHolderHolder = engine::Ref<engine::Object>(&placeHolderHolder);
        place->AssignAction = assignAction;
    }
}

template <class TT>
concept HasResourceVariants = requires { requires std::is_same_v<decltype(TT::Variant), MappedResource>; };

template <class TT>
engine::Routine MPBehaviour<>::SpawnResource(std::optional<std::string> instanceName, CancelDelegate cancel) {
    const std::string className = ClassName(typeid(TT));
    if constexpr (HasResourceVariants<TT>) {
        instanceName = MappedResourceMap::ResolveVariant(className, instanceName);
        if (!instanceName) co_return;
    }
    const std::string resource = instanceName ? className + "/" + *instanceName : className;
    // Loading takes a frame, as it would from storage: callers never get the object in the asking frame.
    co_await engine::NextFrame();
    if (cancel && cancel()) co_return;
    engine::Object* made = SpawnResourceObject(resource);
    if (!made) co_return;
    TT* component = made->GetComponent<TT>();
    if (!component) {
        ReportMissingComponent(resource, className, *made);
        co_return;
    }
    if constexpr (HasResourceVariants<TT>) component->Variant.InstanceName = *instanceName;
    co_yield engine::Ref<TT>(component);
}

template <class TT>
bool MPBehaviour<>::IsSameOrFallback(const std::string& expected, const std::string& current) {
    const std::string className = ClassName(typeid(TT));
    if (MappedResourceMap::Exists(className, expected)) return current == expected;
    std::vector<std::string> variants = MappedResourceMap::GetInstances(className);
    return !variants.empty() && current == variants.front();
}

} // namespace ui
