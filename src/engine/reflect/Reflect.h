#pragma once

// Included by the .cpp files that register classes. The one list of stored fields per class drives loading from
// scene and template data, JSON and cloning:
//
//     COMPONENT(LaunchPad, FIELDS(Duration, OPTIONAL(Sparks)), HANDLERS(OnTouchPad));
//     COMPONENT(GemButton, BASE(Button), FIELDS(Price));
//     RECORD(Card, FIELDS(Car, Level, Count));
//
// Fields not in the list are not stored. Handlers are methods taking nothing, an int, a float or a text.

#include "engine/assets/AssetTraits.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/Macros.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneTraits.h"

/// A reference field that may stay unset.
#define OPTIONAL(field) (field)

#define SK_FIELD(entry) SK_IF(SK_IS_PAREN(entry))(SK_FIELD_OPTIONAL entry, SK_FIELD_REQUIRED(entry))
#define SK_FIELD_REQUIRED(field) .Field(#field, &Self::field, false)
#define SK_FIELD_OPTIONAL(field) .Field(#field, &Self::field, true)
#define SK_HANDLER(name) .Handler(#name, &Self::name)
#define SK_CLAUSE(clause) clause

#define FIELDS(...) SK_FOR_EACH(SK_FIELD, __VA_ARGS__)
#define HANDLERS(...) SK_FOR_EACH(SK_HANDLER, __VA_ARGS__)
/// A handler whose name in data differs from its method: NAMED_HANDLER(SetTrigger, SetTriggerFromEvent).
#define NAMED_HANDLER(name, method) .Handler(#name, &Self::method)
#define BASE(type) .template Base<type>()
#define ORDER(number) .Order(number)

#define COMPONENT(Type, ...)                                                                                           \
    static const ::engine::ComponentRegistrar<Type> SK_CAT(skarvoleRegistrar_, __COUNTER__)(                           \
        #Type, [](::engine::TypeBuilder<Type>& builder) {                                                              \
            using Self [[maybe_unused]] = Type;                                                                        \
            builder SK_FOR_EACH(SK_CLAUSE, __VA_ARGS__);                                                               \
        })

#define RECORD(Type, ...)                                                                                              \
    static const ::engine::RecordRegistrar<Type> SK_CAT(skarvoleRegistrar_,                                            \
                                                        __COUNTER__)(#Type, [](::engine::TypeBuilder<Type>& builder) { \
        using Self [[maybe_unused]] = Type;                                                                            \
        builder SK_FOR_EACH(SK_CLAUSE, __VA_ARGS__);                                                                   \
    })
