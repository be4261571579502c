#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/World.h"

namespace engine {

/// An asset field reads a name and loads it through the world's `Assets`; an unknown name is an error naming the
/// data's file and line. Clones share the asset.
template <class T>
struct FieldTraits<Asset<T>> {
    static void Read(const Value& data, Asset<T>& target, ReadContext&) {
        if (data.IsNull()) {
            target = Asset<T>();
            return;
        }
        const std::string& name = data.AsString();
        Assets* assets = World::Current().Get<Assets>();
        if (!assets) ThrowFieldError(data, "assets are not available here");
        std::shared_ptr<T> loaded = assets->Load<T>(name);
        if (!loaded) ThrowFieldError(data, fmt::format("no asset \"{}\"", name));
        target = Asset<T>(name, std::move(loaded));
    }
    static Value Write(const Asset<T>& source) { return source.Name().empty() ? Value() : Value(source.Name()); }
    static void Copy(const Asset<T>& source, Asset<T>& target, CloneContext&) { target = source; }
};

} // namespace engine
