#pragma once

#include "engine/reflect/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class Entity;
class ReadContext;
class CloneContext;

/// One stored field of a registered class: how to read it from data, write it out and copy it into a clone.
struct FieldInfo {
    std::string Name;
    /// A reference that may stay unset; an unset required reference is a loading error.
    bool Optional = false;
    std::function<void(void* instance, const Value& data, ReadContext& context)> Read;
    std::function<Value(const void* instance)> Write;
    std::function<void(const void* source, void* target, CloneContext& context)> Copy;
    /// Called when the data lacks the member: shared records are made with their defaults, never left null.
    std::function<void(void* instance)> FillMissing;
    /// Checks after loading that a required reference was set; empty for other fields.
    std::function<bool(const void* instance)> IsUnsetReference;
};

/// A method that buttons and animation events may call by name. The argument (int, float or text) comes from data.
struct HandlerInfo {
    enum class Argument { None, Int, Float, Text };
    std::string Name;
    Argument Takes = Argument::None;
    std::function<void(Component& target, const Value& argument)> Call;
};

/// Bit per frame hook, so that the world only calls the hooks a class overrides.
enum HookBits : uint32_t {
    HookFrame = 1u << 0,
    HookLateFrame = 1u << 1,
    HookPhysicsStep = 1u << 2,
    HookFirstFrame = 1u << 3,
    HookAll = 0xffffffffu,
};

/// What the engine knows of a registered component or record class: its name, base, stored fields and handlers.
/// Built once by `COMPONENT(...)` or `RECORD(...)` in the class's .cpp file.
class TypeInfo {
public:
    std::string Name;
    std::type_index Id = typeid(void);
    /// The registered base class; looked up on use, since registrations run in no fixed order at start-up.
    std::type_index BaseId = typeid(void);
    std::vector<FieldInfo> Fields;
    std::vector<HandlerInfo> Handlers;
    uint32_t Hooks = HookAll;
    /// Hooks of classes with a lower order run first within a phase; equal orders run in activation order.
    int Order = 0;
    std::function<std::shared_ptr<Component>()> CreateComponent;
    std::function<std::shared_ptr<void>()> CreateRecord;

    bool IsComponent() const { return bool(CreateComponent); }
    const TypeInfo* Base() const;
    bool IsA(const TypeInfo& other) const;
    /// Looks through this class and its bases.
    const FieldInfo* FindField(std::string_view name) const;
    const HandlerInfo* FindHandler(std::string_view name) const;
    /// Every stored field, base classes first.
    std::vector<const FieldInfo*> AllFields() const;

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index id);
    template <class T>
    static const TypeInfo& Of() {
        return Require(typeid(T));
    }
    static TypeInfo& Register(std::unique_ptr<TypeInfo> info);

private:
    static const TypeInfo& Require(std::type_index id);
};

/// Carries what loading needs beyond the data itself: theme values and references to resolve once the whole
/// tree exists. Plain records loaded from JSON use the default, which refuses references.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// Replaces a theme reference ("@Amber") by the theme's value; other values pass through.
    virtual const Value& Resolve(const Value& data) { return data; } // NOLINT(bugprone-return-const-ref-from-parameter)
    /// Queues a reference ("$Path/To/Child") to be set once the tree is built.
    virtual void DeferReference(const Value& data, std::function<void(Entity*)> assign,
                                std::function<bool(Entity*)> accepts);
    /// Queues an event binding ("Confirm.OnBuy") to be resolved once the tree is built.
    virtual void DeferHandler(const Value& data, std::function<void(Component*, const HandlerInfo*, Value)> bind);
};

/// Maps originals to their copies while a tree is cloned, so that references inside the tree point into the copy
/// and references outside it stay as they were.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    virtual Entity* Remap(Entity* original) { return original; }
};

} // namespace engine
