/*
 * Turns the field and handler lists given to COMPONENT and RECORD into type-erased callbacks held
 * by a TypeInfo. A static registrar object fills in the name, id and factory, hands the TypeInfo
 * to the registry, and then runs the macro's lambda, which adds to the registered object through a
 * TypeBuilder. Since this happens during static initialisation, a base class is noted only by its
 * type id and looked up when it is needed. The callbacks cast what they are given straight to T
 * without a check, so the caller must pair each one with an object of the right class.
 */
#pragma once

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Component.h"

#include <string_view>
#include <type_traits>

namespace engine {

// Tells fields holding a std::shared_ptr from all others, so that Field() adds FillMissing only
// where there is a pointer to fill.
template <class F>
struct IsSharedRecord : std::false_type {};
template <class R>
struct IsSharedRecord<std::shared_ptr<R>> : std::true_type {};

/// Collects the field list, handlers and options of one class; used only through COMPONENT and RECORD.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info(info) {}

    // Owner is deduced apart from T because `&Self::field` has the type of the class that declares
    // the member. A field inherited from a base arrives as a pointer to a member of that base.
    template <class Owner, class F>
    TypeBuilder& Field(const char* name, F Owner::* declared, bool optional) {
        static_assert(std::is_base_of_v<Owner, T>, "the field must belong to the class or one of its bases");
        // The implicit conversion from a base's member pointer to one of T lets the callbacks
        // below apply it to a T directly.
        F T::* member = declared;
        FieldInfo field;
        field.Name = name;
        field.Optional = optional;
        // The instance comes as void*, so it must be the address of the T part of the object.
        // Resolve runs first, so the field's trait sees the theme's value and not the reference to
        // it.
        field.Read = [member](void* instance, const Value& data, ReadContext& context) {
            FieldTraits<F>::Read(context.Resolve(data), static_cast<T*>(instance)->*member, context);
        };
        field.Write = [member](const void* instance) {
            return FieldTraits<F>::Write(static_cast<const T*>(instance)->*member);
        };
        field.Copy = [member](const void* source, void* target, CloneContext& context) {
            FieldTraits<F>::Copy(static_cast<const T*>(source)->*member, static_cast<T*>(target)->*member, context);
        };
        if constexpr (IsSharedRecord<F>::value) {
            // A record that the constructor already made is kept, and only a null pointer gets a
            // new one. Other field types leave FillMissing empty, so test it before calling.
            field.FillMissing = [member](void* instance) {
                auto& record = static_cast<T*>(instance)->*member;
                if (!record) record = std::make_shared<typename F::element_type>();
            };
        }
        // Any field type with a const IsSet() counts as a reference here. Optional ones get no
        // check, which leaves IsUnsetReference empty for them.
        if constexpr (requires(const F& value) { value.IsSet(); }) {
            if (!optional)
                field.IsUnsetReference = [member](const void* instance) {
                    return !(static_cast<const T*>(instance)->*member).IsSet();
                };
        }
        info.Fields.push_back(std::move(field));
        return *this;
    }

    template <class Owner>
    TypeBuilder& Handler(const char* name, void (Owner::*method)()) {
        static_assert(std::is_base_of_v<Component, T>, "handlers belong to components");
        HandlerInfo handler;
        handler.Name = name;
        // The data argument is ignored, and Takes keeps its default of None.
        handler.Call = [method](Component& target, const Value&) { (static_cast<T&>(target).*method)(); };
        info.Handlers.push_back(std::move(handler));
        return *this;
    }

    // Chosen for methods with one parameter. Const and reference are stripped before the type is
    // compared, so `const std::string&` counts as text.
    template <class Owner, class Parameter>
    TypeBuilder& Handler(const char* name, void (Owner::*method)(Parameter)) {
        static_assert(std::is_base_of_v<Component, T>, "handlers belong to components");
        using ArgumentType = std::remove_cvref_t<Parameter>;
        HandlerInfo handler;
        handler.Name = name;
        // Bool is an integral type too, so a flag parameter is announced as Int: data of 0 calls
        // the method with false, and 1 with true. Missing data (null) becomes 0 here and for
        // floats, and an empty text below.
        if constexpr (std::is_integral_v<ArgumentType>) {
            handler.Takes = HandlerInfo::Argument::Int;
            handler.Call = [method](Component& target, const Value& argument) {
                (static_cast<T&>(target).*method)(ArgumentType(argument.IsNull() ? 0 : argument.AsInt64()));
            };
        } else if constexpr (std::is_floating_point_v<ArgumentType>) {
            handler.Takes = HandlerInfo::Argument::Float;
            handler.Call = [method](Component& target, const Value& argument) {
                (static_cast<T&>(target).*method)(ArgumentType(argument.IsNull() ? 0 : argument.AsDouble()));
            };
        } else {
            static_assert(std::is_same_v<ArgumentType, std::string>, "handler arguments are int, float or text");
            handler.Takes = HandlerInfo::Argument::Text;
            handler.Call = [method](Component& target, const Value& argument) {
                (static_cast<T&>(target).*method)(argument.IsNull() ? std::string() : argument.AsString());
            };
        }
        info.Handlers.push_back(std::move(handler));
        return *this;
    }

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        // Replaces the default base that ComponentRegistrar sets before it runs the description.
        // Only the id is kept, as B may not be registered yet.
        info.BaseId = typeid(B);
        return *this;
    }

    TypeBuilder& Order(int order) {
        info.Order = order;
        return *this;
    }

private:
    TypeInfo& info;
};

/// The part of a registered name after any namespace: "engine::Camera" is "Camera" in data.
std::string_view UnqualifiedName(std::string_view name);

// The type of `&T::OnFrame` names the class that declares the method. It stays `void
// (Component::*)()` until T or a class between it and Component overrides the hook, so inherited
// overrides set the bit as well. The hooks must not be overloaded in T, or decltype could not pick
// one.
template <class T>
uint32_t OverriddenHooks() {
    uint32_t hooks = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) hooks |= HookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) hooks |= HookLateFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) hooks |= HookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) hooks |= HookFirstFrame;
    return hooks;
}

template <class T>
struct ComponentRegistrar {
    template <class Describe>
    ComponentRegistrar(const char* name, Describe describe) {
        static_assert(std::is_base_of_v<Component, T>, "COMPONENT is for components; use RECORD for records");
        auto info = std::make_unique<TypeInfo>();
        info->Name = UnqualifiedName(name);
        info->Id = typeid(T);
        info->Hooks = OverriddenHooks<T>();
        // An abstract class gets no factory, since make_shared could not compile for it.
        // IsComponent() tests this factory and so returns false for such a class.
        if constexpr (!std::is_abstract_v<T>) info->CreateComponent = [] { return std::make_shared<T>(); };
        // Component itself keeps the id of void, which ends the base chain. With its own id there,
        // walks along Base() would never stop.
        if (!std::is_same_v<T, Component>) info->BaseId = typeid(Component);
        // Ownership moves to the registry and `info` is null from here on, so the builder must
        // work on the returned reference.
        TypeInfo& registered = TypeInfo::Register(std::move(info));
        TypeBuilder<T> builder(registered);
        describe(builder);
    }
};

template <class T>
struct RecordRegistrar {
    template <class Describe>
    RecordRegistrar(const char* name, Describe describe) {
        auto info = std::make_unique<TypeInfo>();
        info->Name = UnqualifiedName(name);
        info->Id = typeid(T);
        // The shared_ptr<void> still destroys the object as a T, because the deleter is fixed when
        // make_shared creates it.
        info->CreateRecord = [] { return std::make_shared<T>(); };
        TypeInfo& registered = TypeInfo::Register(std::move(info));
        TypeBuilder<T> builder(registered);
        describe(builder);
    }
};

} // namespace engine
