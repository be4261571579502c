/*
 * Turns object descriptions from YAML data into object trees in the world. A description is first
 * expanded into plain data: its template merged over its bases, then the params, then the
 * description's own keys. Objects are made from that data while the tree is still detached, and
 * reading their fields only queues references and handlers in a `BuildContext`. Those are resolved
 * once the last node stands, so a field may point at an object listed after it. Attaching the root
 * comes last. Merged templates are kept by name until `ForgetResolved`, and expansion works on
 * copies of them.
 */
#include "engine/assets/Templates.h"

#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace engine {
namespace {

// The keys an object itself understands. `Expand` tests a key against these before it looks among
// the template's params, so a param with one of these names could not be set from a `use`;
// `buildNode` rejects whatever is not listed here.
const std::set<std::string, std::less<>> objectKeys = {"name",       "active",   "tag",   "layer",
                                                       "position",   "rotation", "scale", "params",
                                                       "components", "children", "use",   "extends"};

// Puts the location of the offending value before the message. It does not return, so callers use
// a pointer straight after testing it for null with this.
[[noreturn]] void Fail(const Value& where, std::string_view message) {
    throw DataError(fmt::format("{}: {}", where.Where(), message));
}

// Base {Text: {Key: a, Size: 3}} with over {Text: {Key: b}} gives {Text: {Key: b, Size: 3}}. A
// component new to the base, or one whose fields are not a map on either side, is taken whole from
// the override: a bare "Text:" there drops the fields inherited from the base.
Value MergeComponents(const Value& base, const Value& over) {
    Value merged = base;
    for (const auto& [type, fields] : over.Members()) {
        Value* existing = merged.Find(type);
        if (!existing || !existing->IsObject() || !fields.IsObject()) {
            merged.Set(type, fields);
            continue;
        }
        // Merging stops at this depth: a field that holds a list or a map is replaced as a whole.
        for (const auto& [field, value] : fields.Members())
            existing->Set(field, value);
    }
    return merged;
}

/// A child named in the base is merged where the base has it; a new child goes at the end, or, when the override
/// lists it before children of the base, just before the first of those, so that it is drawn beneath them.
Value MergeChildren(const Value& base, const Value& over) {
    std::vector<Value> merged = base.IsArray() ? base.Items() : std::vector<Value>();
    // New children seen since the last match, held back until it is known which base child they
    // precede. Base [A, B] with over [X, B, Y] gives [A, X, B, Y]: X is put in when B matches, Y
    // is left for the end.
    std::vector<Value> waiting;
    for (const Value& child : over.Items()) {
        const Value* name = child.Find("name");
        std::optional<size_t> match;
        if (name)
            for (size_t i = 0; i < merged.size(); ++i) {
                // The search runs on after a hit, so among base children of the same name the last
                // one takes the override.
                const Value* baseName = merged[i].Find("name");
                if (baseName && baseName->AsString() == name->AsString()) match = i;
            }
        if (!match) {
            waiting.push_back(child);
            continue;
        }
        // Merged before the waiting children go in, because the insertion shifts this child and
        // `match` would then point at the first of them.
        merged[*match] = Templates::Merge(merged[*match], child);
        merged.insert(merged.begin() + std::ptrdiff_t(*match), waiting.begin(), waiting.end());
        waiting.clear();
    }
    Value result = Value::MakeArray();
    for (Value& child : merged)
        result.Push(std::move(child));
    for (Value& child : waiting)
        result.Push(std::move(child));
    return result;
}

/// Collects references and handlers while a tree is built, and resolves them once it stands.
class BuildContext : public ReadContext {
public:
    // The first object made. The upward search for handlers compares against it to know where the
    // detached tree ends.
    Object* root = nullptr;
    // The object whose component fields are being read; a handler's upward search starts from it.
    Object* current = nullptr;
    // The parent the tree will get later. It is not linked while the tree is built, so only the
    // handler search looks at it.
    Object* attachTo = nullptr;
    /// Where "$Path" starts: the object of the nearest `use` (or of the file) above the one being read.
    Object* referenceRoot = nullptr;

    // The reference root is stored with the entry because the build moves it on as it enters and
    // leaves templates; by the time of `ResolveAll` it would be a different one.
    void DeferReference(const Value& data, std::function<void(Entity*)> assign,
                        std::function<bool(Entity*)> accepts) override {
        references.push_back({data, referenceRoot, std::move(assign), std::move(accepts)});
    }

    // Keeps two starting points: the object itself for the search upward, and the reference root
    // for an explicit "on" path.
    void DeferHandler(const Value& data, std::function<void(Component*, const HandlerInfo*, Value)> bind) override {
        handlers.push_back({data, current, referenceRoot, std::move(bind)});
    }

    // Run after the last node is built, since an entry may name any object of the tree. The first
    // entry that does not resolve throws and ends the pass.
    void ResolveAll() {
        for (const auto& reference : references)
            ResolveReference(reference);
        for (const auto& handler : handlers)
            ResolveHandler(handler);
    }

private:
    struct PendingReference {
        // A copy, since the data handed to a field's `Read` is the temporary made by `ApplyTheme`
        // and is gone before the references are resolved.
        Value data;
        Object* from;
        std::function<void(Entity*)> assign;
        std::function<bool(Entity*)> accepts;
    };
    struct PendingHandler {
        Value data;
        Object* from;
        Object* referenceFrom;
        std::function<void(Component*, const HandlerInfo*, Value)> bind;
    };

    // "." is the starting object itself, a leading "/" searches from the top of the active scene
    // and then of the persistent one, and any other path is looked up from the starting object.
    // Null when nothing is found.
    Object* FindPath(Object* from, std::string_view path) const {
        if (path == ".") return from;
        if (!path.empty() && path.front() == '/') {
            Object* found = World::Current().ActiveScene().Find(path.substr(1));
            if (!found) found = World::Current().PersistentScene().Find(path.substr(1));
            return found;
        }
        return from->Find(path);
    }

    // "$Panel/Label:Text" is split into the path "Panel/Label" and the component name "Text".
    // Without a name, the object itself is offered first and then its components in order, and the
    // field's `accepts` decides which one fits.
    void ResolveReference(const PendingReference& reference) {
        const Value& data = reference.data;
        const std::string& text = data.AsString();
        if (text.empty() || text.front() != '$') Fail(data, fmt::format("\"{}\" is not a reference ($Path)", text));
        std::string_view spec = std::string_view(text).substr(1);
        std::string_view componentName;
        if (size_t colon = spec.find(':'); colon != std::string_view::npos) {
            componentName = spec.substr(colon + 1);
            spec = spec.substr(0, colon);
        }
        Object* object = FindPath(reference.from, spec);
        if (!object) Fail(data, fmt::format("no object at \"{}\"", spec));
        if (componentName.empty() && reference.accepts(object)) {
            reference.assign(object);
            return;
        }
        for (Component* component : object->Components()) {
            // The name must be that of the component's own class. A base class name does not match
            // here, whereas handlers go by `IsA` and do accept derived classes.
            if (!componentName.empty() && component->Type().Name != componentName) continue;
            if (reference.accepts(component)) {
                reference.assign(component);
                return;
            }
        }
        Fail(data, fmt::format("\"{}\" has no {} of the needed kind", spec,
                               componentName.empty() ? std::string("component") : std::string(componentName)));
    }

    // Takes either the plain text "Shop.Buy" or a map such as {call: Shop.Buy, arg: 3, on:
    // $Panel}. Without "arg" the handler is bound with a default `Value`; without "on" the
    // component is looked for upward from the object that holds the field.
    void ResolveHandler(const PendingHandler& pending) {
        const Value& data = pending.data;
        Value argument;
        const Value* call = &data;
        Object* target = nullptr;
        if (data.IsObject()) {
            for (const auto& [key, value] : data.Members())
                if (key != "call" && key != "arg" && key != "on") Fail(value, fmt::format("unknown key \"{}\"", key));
            call = data.Find("call");
            if (!call) Fail(data, "a handler needs \"call: Component.Handler\"");
            if (const Value* arg = data.Find("arg")) argument = *arg;
            if (const Value* on = data.Find("on")) {
                const std::string& path = on->AsString();
                if (path.empty() || path.front() != '$')
                    Fail(*on, fmt::format("\"{}\" is not a reference ($Path)", path));
                // Starts at the reference root, as references do, and not at the object that holds
                // the handler.
                target = FindPath(pending.referenceFrom, std::string_view(path).substr(1));
                if (!target) Fail(*on, fmt::format("no object at \"{}\"", path.substr(1)));
            }
        }
        const std::string& text = call->AsString();
        // The first dot divides the text: "Shop.Buy" is class Shop and handler Buy.
        size_t dot = text.find('.');
        if (dot == std::string::npos) Fail(*call, fmt::format("\"{}\" is not Component.Handler", text));
        std::string typeName = text.substr(0, dot);
        std::string handlerName = text.substr(dot + 1);
        const TypeInfo* type = TypeInfo::Find(typeName);
        if (!type) Fail(*call, fmt::format("no component class \"{}\"", typeName));
        const HandlerInfo* handler = type->FindHandler(handlerName);
        if (!handler) Fail(*call, fmt::format("{} has no handler \"{}\"", typeName, handlerName));
        // An explicit target is final: only its own components are tried, and the search does not
        // go on to its parents.
        if (target) {
            for (Component* component : target->Components())
                if (component->Type().IsA(*type)) {
                    pending.bind(component, handler, argument);
                    return;
                }
            Fail(*call, fmt::format("\"{}\" has no {}", target->Name, typeName));
        }
        // The nearest object upward that carries the component, continuing past the tree into where it goes.
        Object* object = pending.from;
        // The object's own components are tried first, then those of each parent. With no parent
        // to attach to, the search ends at the root of the tree.
        while (object) {
            for (Component* component : object->Components())
                if (component->Type().IsA(*type)) {
                    pending.bind(component, handler, argument);
                    return;
                }
            // The tree is still detached: past its root comes the object it will be attached to.
            object = object == root ? attachTo : object->Parent();
        }
        Fail(*call, fmt::format("no {} above this object for \"{}\"", typeName, text));
    }

    std::vector<PendingReference> references;
    std::vector<PendingHandler> handlers;
};

/// Replaces "@Name" by the theme's value throughout a field's data.
Value ApplyTheme(const Value& data, const Assets& assets) {
    // The themed value is copied as it stands, without another pass over its contents. It takes
    // the location of the field, so that a later error points at the line that used "@Name" and
    // not at the theme.
    if (data.IsString() && !data.AsString().empty() && data.AsString().front() == '@') {
        const Value* themed = assets.ThemeValue(std::string_view(data.AsString()).substr(1));
        if (!themed) Fail(data, fmt::format("no \"{}\" in theme.yaml", data.AsString().substr(1)));
        Value copy = *themed;
        copy.SetLocation(data.File(), data.Line());
        return copy;
    }
    if (data.IsArray()) {
        Value copy = data;
        for (size_t i = 0; i < copy.Size(); ++i)
            copy[i] = ApplyTheme(copy[i], assets);
        return copy;
    }
    // Only the values are replaced; a key that begins with "@" stays as it is.
    if (data.IsObject()) {
        Value copy = data;
        for (auto& [key, member] : copy.Members())
            member = ApplyTheme(member, assets);
        return copy;
    }
    return data;
}

} // namespace

// Both are held by reference and have to outlive this object.
Templates::Templates(World& world, Assets& assets) : world(world), assets(assets) {}

// The override wins key by key, and if either side is not a map it wins outright. Only components,
// children and params are merged deeper, and only when the base has them too; other keys, such as
// a position, are replaced whole.
Value Templates::Merge(const Value& base, const Value& over) {
    if (!base.IsObject() || !over.IsObject()) return over;
    Value merged = base;
    for (const auto& [key, value] : over.Members()) {
        if (key == "components" && merged.Find("components"))
            merged.Set(key, MergeComponents(*merged.Find("components"), value));
        else if (key == "children" && merged.Find("children"))
            merged.Set(key, MergeChildren(*merged.Find("children"), value));
        else if (key == "params" && merged.Find("params") && value.IsObject()) {
            // Params are joined by name, so a template can add one or redirect one and still offer
            // those of its base.
            Value params = *merged.Find("params");
            for (const auto& [name, target] : value.Members())
                params.Set(name, target);
            merged.Set(key, params);
        } else
            merged.Set(key, value);
    }
    return merged;
}

// The returned reference survives later additions, because a map does not move its entries, but
// not a call to `ForgetResolved`.
const Value& Templates::Resolved(std::string_view name) {
    if (auto found = resolved.find(name); found != resolved.end()) return found->second;
    std::string key(name);
    // `resolving` holds the names being merged further up the call chain. If A extends B and B
    // extends A, it is [A, B] when A is asked for again, which would otherwise recurse without
    // end.
    if (std::find(resolving.begin(), resolving.end(), key) != resolving.end())
        throw DataError(fmt::format("templates/{}.yaml extends itself through {}", name, fmt::join(resolving, ", ")));
    if (!assets.Exists("templates/" + key, ".yaml")) throw DataError(fmt::format("no template \"{}\"", name));
    resolving.push_back(key);
    // Has to be a copy: the unload below drops the cached entry that `Yaml` returns a reference
    // to.
    Value body = assets.Yaml("templates/" + key);
    // The merged body below is what stays: the file's own parse would only be a second copy of it.
    assets.Unload("templates/" + key);
    if (!body.IsObject()) Fail(body, "a template is a map of an object's keys");
    // The default name is the last part of the path: "widgets/Button" gives "Button", and a name
    // without a slash is used whole. It is set before the base is merged in, so a template without
    // a name is called after its own file and not after its base.
    if (!body.Find("name")) body.Set("name", Value(key.substr(key.rfind('/') + 1)));
    if (const Value* base = body.Find("extends")) {
        std::string baseName = base->AsString();
        Value own = body;
        own.Remove("extends");
        // The base comes back with its own chain already merged, so one merge per level is enough.
        body = Merge(Resolved(baseName), own);
    }
    resolving.pop_back();
    return resolved.emplace(key, std::move(body)).first->second;
}

void Templates::ForgetResolved() {
    resolved.clear();
}

// Values are layered from weakest to strongest: the template, the params in the order given, then
// the object keys written beside `use`.
Value Templates::Expand(const Value& description) {
    const Value* use = description.Find("use");
    if (!use) return description;
    Value base = Resolved(use->AsString());
    // A copy: `base` is replaced as each param is merged in.
    const Value params = base.Find("params") ? *base.Find("params") : Value();
    // Collects the object keys for the final merge, so that where a param and an explicit
    // "components" entry set the same field, the explicit entry wins whichever is written first.
    Value own = Value::MakeObject();
    own.SetLocation(description.File(), description.Line());
    for (const auto& [key, value] : description.Members()) {
        if (key == "use") continue;
        if (objectKeys.count(key)) {
            own.Members().emplace_back(key, value);
            continue;
        }
        const Value* path = params.Find(key);
        if (!path) Fail(value, fmt::format("\"{}\" is neither an object key nor a param of {}", key, use->AsString()));
        // A param "Label/Text.Key" sets field Key of component Text on child Label.
        const std::string& targetText = path->AsString();
        // For "Label/Text.Key" the last dot leaves "Label/Text" and the field "Key"; the last
        // slash then gives the component "Text" and the child path "Label". With no slash the
        // component is on the template's own root.
        size_t dot = targetText.rfind('.');
        if (dot == std::string::npos)
            Fail(*path, fmt::format("param target \"{}\" is not Path/Component.Field", targetText));
        std::string_view objectAndComponent = std::string_view(targetText).substr(0, dot);
        std::string field = targetText.substr(dot + 1);
        size_t slash = objectAndComponent.rfind('/');
        std::string component(slash == std::string_view::npos ? objectAndComponent
                                                              : objectAndComponent.substr(slash + 1));
        std::string childPath(slash == std::string_view::npos ? std::string_view()
                                                              : objectAndComponent.substr(0, slash));
        Value overrides = Value::MakeObject();
        overrides["components"][component][field] = value;
        // Wrap in children from the innermost name outwards.
        std::vector<std::string> names;
        // Splits "Row/Label" into Row and Label. An empty path gives no names, and the override
        // then applies to the root.
        for (size_t start = 0; !childPath.empty() && start <= childPath.size();) {
            size_t end = childPath.find('/', start);
            names.push_back(childPath.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // For "Row/Label" the first round makes a children list holding Label with its components,
        // and the second puts that inside Row. This is the shape `Merge` follows down by name.
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            Value child = overrides;
            child.Set("name", Value(*name));
            overrides = Value::MakeObject();
            overrides["children"].Push(child);
        }
        // Merging finds each child on the path by its name; a name the template does not have
        // becomes a new child.
        base = Merge(base, overrides);
    }
    return Merge(base, own);
}

Object* Templates::Build(const Value& description, Object* parent) {
    Object* root = BuildDetached(description, parent);
    // Attaching activates the tree: OnCreate runs now, with every field and reference in place.
    root->SetParent(parent, false);
    return root;
}

// Works in three steps whose order matters: make all the nodes, resolve what was put off, then
// check the required references. `Build` attaches the result, while `CheckAll` throws it away.
Object* Templates::BuildDetached(const Value& description, Object* parent) {
    Value expanded = Expand(description);
    BuildContext context;
    context.attachTo = parent;

    // Builds one node and then its children, depth first, so an object has its parent and its
    // components before the first child is made.
    std::function<Object*(const Value&, Object*)> buildNode = [&](const Value& rawNode, Object* under) -> Object* {
        Value node = Expand(rawNode);
        if (!node.IsObject()) Fail(node, "an object is a map of keys");
        for (const auto& [key, value] : node.Members())
            if (!objectKeys.count(key)) Fail(value, fmt::format("unknown key \"{}\"", key));
        const Value* name = node.Find("name");
        Ref<Object> made = world.CreateDetached(name ? name->AsString() : "Object");
        Object* object = made.Get();
        if (under) object->SetParent(under, false);
        if (!context.root) context.root = object;
        Object* outerReferenceRoot = context.referenceRoot;
        // Paths in a used template start at that template's own object, and so do those passed to
        // it as params, since they are merged in by now. The root arrives already expanded, so it
        // is recognised by identity and not by its `use`.
        if (rawNode.Find("use") || context.root == object) context.referenceRoot = object;
        if (const Value* active = node.Find("active")) {
            if (!active->AsBool()) object->SetActive(false);
        }
        if (const Value* tag = node.Find("tag")) object->Tag = tag->AsString();
        if (const Value* layer = node.Find("layer")) object->Layer = assets.Layer(*layer);
        ReadContext plain;
        if (const Value* position = node.Find("position")) {
            glm::vec3 value(0.0f);
            FieldTraits<glm::vec3>::Read(*position, value, plain);
            object->SetLocalPosition(value);
        }
        if (const Value* rotation = node.Find("rotation")) {
            // The quaternion's arguments begin with w, so this is no rotation.
            glm::quat value(1, 0, 0, 0);
            FieldTraits<glm::quat>::Read(*rotation, value, plain);
            object->SetLocalRotation(value);
        }
        if (const Value* scale = node.Find("scale")) {
            glm::vec3 value(1.0f);
            FieldTraits<glm::vec3>::Read(*scale, value, plain);
            object->SetLocalScale(value);
        }
        if (const Value* components = node.Find("components")) {
            if (!components->IsObject()) Fail(*components, "components are a map of class name to fields");
            for (const auto& [typeName, fields] : components->Members()) {
                const TypeInfo* type = TypeInfo::Find(typeName);
                if (!type || !type->IsComponent()) Fail(fields, fmt::format("no component class \"{}\"", typeName));
                Component* component = object->AddComponent(*type);
                // A component listed with nothing after it is added and keeps its defaults.
                if (fields.IsNull()) continue;
                if (!fields.IsObject()) Fail(fields, fmt::format("the fields of {} are a map", typeName));
                context.current = object;
                for (const auto& [fieldName, data] : fields.Members()) {
                    // Handled before the field lookup because it switches the component itself; it
                    // is not a reflected field.
                    if (fieldName == "enabled") {
                        component->SetEnabled(data.AsBool());
                        continue;
                    }
                    const FieldInfo* field = type->FindField(fieldName);
                    if (!field) Fail(data, fmt::format("{} has no field \"{}\"", typeName, fieldName));
                    try {
                        field->Read(component, ApplyTheme(data, assets), context);
                    } catch (const DataError& error) {
                        // An error that already names a place in a YAML file is passed on
                        // unchanged. Others get the location of this field and its name, as in
                        // "Text.Size: ...", so the location is not added twice.
                        std::string message = error.what();
                        if (message.find(".yaml:") == std::string::npos)
                            Fail(data, fmt::format("{}.{}: {}", typeName, fieldName, message));
                        throw;
                    }
                }
            }
        }
        if (const Value* children = node.Find("children")) {
            if (!children->IsArray()) Fail(*children, "children are a list");
            for (const Value& child : children->Items())
                buildNode(child, object);
        }
        // Back to the outer root, so that siblings after a used template resolve their paths from
        // the enclosing one again.
        context.referenceRoot = outerReferenceRoot;
        return object;
    };

    Object* root = nullptr;
    try {
        root = buildNode(expanded, nullptr);
        context.ResolveAll();
        // Only meaningful after `ResolveAll`: until then the references that were put off are
        // still unset.
        for (Component* component : root->GetComponentsInChildren<Component>(true)) {
            for (const FieldInfo* field : component->Type().AllFields())
                if (field->IsUnsetReference && field->IsUnsetReference(component))
                    Fail(expanded, fmt::format("{} on {}: required reference {} is not set", component->Type().Name,
                                               component->GetObject().Path(), field->Name));
        }
    } catch (...) {
        if (root) world.DestroyImmediate(*root);
        throw;
    }
    return root;
}

// Wraps the name in a description with the single key `use`, so spawning takes the same path as an
// entry in a scene.
Object* Templates::Spawn(std::string_view name, Object* parent) {
    Value description = Value::MakeObject();
    description.Set("use", Value(std::string(name)));
    // The description comes from no file, so it is given the template's path for errors that
    // report on the description itself.
    description.SetLocation(std::make_shared<const std::string>(fmt::format("templates/{}.yaml", name)), 0);
    return Build(description, parent);
}

// A failing template adds its first error and the rest are still tried. The listed names carry the
// folder, so "templates/widgets/Button" is cut to "widgets/Button". Trees are built with no
// parent, and each one that succeeds is destroyed at once; the merged templates stay cached.
std::vector<std::string> Templates::CheckAll() {
    std::vector<std::string> errors;
    for (const std::string& name : assets.List("templates", ".yaml", true)) {
        std::string templateName = name.substr(std::string("templates/").size());
        try {
            Value description = Value::MakeObject();
            description.Set("use", Value(templateName));
            world.DestroyImmediate(*BuildDetached(description, nullptr));
        } catch (const std::exception& error) {
            errors.push_back(error.what());
        }
    }
    return errors;
}

} // namespace engine
