/*
 * Keeps the process-wide table of registered classes and answers lookups by name or type id.
 * Questions about a class walk its chain of bases through Base(), which searches the table again
 * at every step, so the classes may register in any order. The chain ends at a class without a
 * base id or at one whose base is not registered. The default ReadContext callbacks at the end
 * turn references and handlers in plain records into a DataError.
 */
#include "engine/reflect/TypeInfo.h"

#include <fmt/format.h>

#include <map>

namespace engine {
namespace {

struct Registry {
    // Owns the entries. Each sits in its own heap block, so the pointers in both maps and those
    // handed out by Find stay valid while the vector grows.
    std::vector<std::unique_ptr<TypeInfo>> types;
    // std::less<> allows a search by string_view without building a std::string.
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byId;
};

Registry& GetRegistry() {
    // Created on first use, so a registrar in any source file finds it ready whatever the order of
    // static initialisation.
    static Registry registry;
    return registry;
}

} // namespace

// Comparing addresses is enough because lookups return the one stored entry. A class counts as
// being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        if (type == &other) return true;
    return false;
}

// Searches the class itself before its bases, so a derived field hides a base field of the same
// name. AllFields() does not merge them and returns both.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        for (const FieldInfo& field : type->Fields)
            if (field.Name == name) return &field;
    return nullptr;
}

const HandlerInfo* TypeInfo::FindHandler(std::string_view name) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        for (const HandlerInfo& handler : type->Handlers)
            if (handler.Name == name) return &handler;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* type = this; type; type = type->Base())
        chain.push_back(type);
    std::vector<const FieldInfo*> fields;
    // The chain was gathered from derived to base, so walking it backwards puts the base fields
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& field : (*it)->Fields)
            fields.push_back(&field);
    return fields;
}

const TypeInfo* TypeInfo::Base() const {
    // The id of void marks a class without a base. A base that is not registered also gives null,
    // without an error.
    return BaseId == typeid(void) ? nullptr : Find(BaseId);
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
    auto& registry = GetRegistry();
    auto found = registry.byName.find(name);
    return found == registry.byName.end() ? nullptr : found->second;
}

const TypeInfo* TypeInfo::Find(std::type_index id) {
    auto& registry = GetRegistry();
    auto found = registry.byId.find(id);
    return found == registry.byId.end() ? nullptr : found->second;
}

TypeInfo& TypeInfo::Register(std::unique_ptr<TypeInfo> info) {
    auto& registry = GetRegistry();
    // Names are stored without their namespace, so two classes called Card in different namespaces
    // collide here. The check comes before any change, leaving the table as it was when it throws.
    if (registry.byName.count(info->Name))
        throw std::logic_error(fmt::format("two classes are registered as \"{}\"", info->Name));
    // Taken before the move below, which leaves `info` null.
    TypeInfo& stored = *info;
    registry.byName[stored.Name] = &stored;
    registry.byId[stored.Id] = &stored;
    registry.types.push_back(std::move(info));
    return stored;
}

const TypeInfo& TypeInfo::Require(std::type_index id) {
    if (const TypeInfo* found = Find(id)) return *found;
    throw std::logic_error(
        fmt::format("class {} is not registered: add COMPONENT(...) or RECORD(...) to its .cpp", id.name()));
}

// The callbacks are taken by value for the contexts that keep them; this one keeps nothing.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void ReadContext::DeferReference(const Value& data, std::function<void(Entity*)>, std::function<bool(Entity*)>) {
    throw DataError(fmt::format("{}: references to scene objects are not allowed here", data.Where()));
}

// NOLINTNEXTLINE(performance-unnecessary-value-param)
void ReadContext::DeferHandler(const Value& data, std::function<void(Component*, const HandlerInfo*, Value)>) {
    throw DataError(fmt::format("{}: handlers are not allowed here", data.Where()));
}

} // namespace engine
