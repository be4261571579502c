#pragma once

// How a text key field reads and writes in data: by its name, ignoring case, so that templates say
// `Key: POPUP_OK`. Included by every .cpp that lists a field of type `schema::Localization::EKey`.

#include "engine/reflect/FieldTraits.h"
#include "ui/Localization.h"

#include <fmt/format.h>

template <>
struct engine::FieldTraits<schema::Localization::EKey> {
    using EKey = schema::Localization::EKey;
    static void Read(const Value& data, EKey& target, ReadContext&) {
        if (const std::optional<EKey> key = schema::Localization::ParseKey(data.AsString())) {
            target = *key;
            return;
        }
        ThrowFieldError(data, fmt::format("\"{}\" is no text key", data.AsString()));
    }
    static Value Write(EKey source) { return Value(std::string(schema::Localization::KeyName(source))); }
    static void Copy(EKey source, EKey& target, CloneContext&) { target = source; }
};
