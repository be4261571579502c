#pragma once

#include <memory>
#include <string>

namespace engine {

/// A field that names a shared asset (a mesh, material, sprite, sound, animation...): written in data by its name
/// ("meshes/wall"), loaded through `Assets` when the owner is loaded, and shared, not copied, when the owner is cloned.
/// The name's kind is checked strictly: an unknown asset is a loading error naming file and line.
template <class T>
class Asset {
public:
    Asset() = default;
    Asset(std::string name, std::shared_ptr<T> loaded) : name(std::move(name)), loaded(std::move(loaded)) {}

    T* Get() const { return loaded.get(); }
    T* operator->() const { return loaded.get(); }
    T& operator*() const { return *loaded; }
    explicit operator bool() const { return bool(loaded); }
    const std::string& Name() const { return name; }
    const std::shared_ptr<T>& Shared() const { return loaded; }

private:
    std::string name;
    std::shared_ptr<T> loaded;
};

} // namespace engine
