/*
 * Makes the objects a view needs at run time, either as copies of template children or from named
 * resources. Template children are gathered in one walk of the object tree and kept by exact
 * class, and CopyTemplate clones from that table. SpawnResourceObject checks the name and the file
 * before the Templates service builds anything. List fillings are numbered per list, so that work
 * belonging to an earlier run can tell that a newer one has begun. Where nothing usable is found,
 * the caller gets null.
 */
#include "ui/MPBehaviour.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/World.h"

#include <algorithm>

namespace ui {
namespace {

/// Depth first in child order; below a template nothing is searched.
void FindTemplates(const engine::Object& parent, std::map<std::type_index, engine::Ref<MPBehaviour<>>>& found) {
    for (engine::Object* child : parent.Children()) {
        MPBehaviour<>* view = child->GetComponent<MPBehaviour<>>();
        if (view && view->Template) {
            // The key is the view's dynamic class, so a template of a derived class is not found
            // under its base. Of two templates of one class, the one met later replaces the
            // earlier.
            found[typeid(*view)] = engine::Ref<MPBehaviour<>>(view);
            continue;
        }
        FindTemplates(*child, found);
    }
}

/// A resource name is a class name, optionally with "/" and a variant, in plain letters, digits, '_' and '-':
/// names from replays and server replies must not reach other template folders.
bool IsPlainResourceName(const std::string& name) {
    // "NamePlate" and "NamePlate/Gold" pass. "a/b/c" fails on its second slash, "/Gold" on its
    // empty first part and "../x" on its dots.
    const size_t slash = name.find('/');
    if (slash != std::string::npos && name.find('/', slash + 1) != std::string::npos) return false;
    auto plain = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        });
    };
    if (slash == std::string::npos) return plain(name);
    return plain(std::string_view(name).substr(0, slash)) && plain(std::string_view(name).substr(slash + 1));
}

} // namespace

std::string MPBehaviour<>::ClassName(std::type_index type) {
    const engine::TypeInfo* info = engine::TypeInfo::Find(type);
    return info ? info->Name : std::string(type.name());
}

MPBehaviour<>* MPBehaviour<>::CopyTemplate(std::type_index itemClass, const std::string& className) {
    // The walk happens once per view, on the first copy. A template child added after that is not
    // in the table.
    if (!templatesFound) {
        FindTemplates(GetObject(), templates);
        templatesFound = true;
    }
    auto found = templates.find(itemClass);
    // A class without an entry and an entry whose template has since been destroyed both end as
    // null here.
    MPBehaviour<>* model = found == templates.end() ? nullptr : found->second.Get();
    if (!model) {
        engine::Log::Error("ui", "Template {} not found.", className);
        return nullptr;
    }
    engine::Object& original = model->GetObject();
    // A template whose creation has not run yet is hidden now, so that the copy comes out inactive.
    original.SetActive(false);
    engine::Object* copy = engine::World::Current().Clone(original, original.Parent());
    // The clone can carry several views, and only one of exactly the requested class is returned.
    // Its Template flag is cleared because FindTemplates would otherwise take the item for a
    // template.
    for (MPBehaviour<>* view : copy->GetComponents<MPBehaviour<>>()) {
        if (std::type_index(typeid(*view)) != itemClass) continue;
        view->Template = false;
        return view;
    }
    engine::World::Current().DestroyImmediate(*copy);
    return nullptr;
}

uint64_t MPBehaviour<>::BeginListRun(const void* list) {
    // A list not seen before starts from zero, so its first run is 1. Once run 2 begins,
    // ListRunSuperseded answers true for run 1; a list without an entry counts as superseded too.
    return ++listRuns[list];
}

bool MPBehaviour<>::ListRunSuperseded(const void* list, uint64_t run) const {
    auto found = listRuns.find(list);
    return found == listRuns.end() || found->second != run;
}

engine::Object* MPBehaviour<>::SpawnResourceObject(const std::string& resource) {
    engine::World& world = engine::World::Current();
    engine::Assets* assets = world.Get<engine::Assets>();
    engine::Templates* templates = world.Get<engine::Templates>();
    // The order matters: the name is checked before it becomes part of a path.
    if (!assets || !templates || !IsPlainResourceName(resource) || !assets->Exists("templates/" + resource, ".yaml")) {
        engine::Log::Error("ui", "Cannot find resource \"{}\"", resource);
        return nullptr;
    }
    try {
        return templates->Spawn(resource);
    } catch (const std::exception& error) {
        engine::Log::Error("ui", "Cannot load resource \"{}\": {}", resource, error.what());
        return nullptr;
    }
}

void MPBehaviour<>::ReportMissingComponent(const std::string& resource, const std::string& className,
                                           engine::Object& made) {
    engine::Log::Error("ui", "Resource \"{}\" has no {} component", resource, className);
    engine::World::Current().Destroy(made);
}

} // namespace ui
