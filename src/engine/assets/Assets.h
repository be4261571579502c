#pragma once

#include "engine/reflect/Value.h"
#include "engine/routine/Routine.h"

#include <any>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

/// The game's content, found by name: a name is the path below an asset folder without its extension
/// ("templates/widgets/Button" is templates/widgets/Button.yaml). Later folders in the list are searched first,
/// so tests can lay their own assets over the game's. Parsed YAML is cached.
class Assets {
public:
    explicit Assets(std::vector<std::filesystem::path> roots);

    /// The file for a name with one of the extensions, searching the roots; none when it does not exist.
    std::optional<std::filesystem::path> Locate(std::string_view name,
                                                std::initializer_list<std::string_view> extensions) const;
    bool Exists(std::string_view name, std::string_view extension) const;
    /// The whole text of an asset file ("texts/Localization", ".json"); throws `DataError` when missing.
    std::string ReadText(std::string_view name, std::string_view extension) const;
    /// Parsed YAML of an asset, cached; throws `DataError` naming the file when missing or malformed.
    const Value& Yaml(std::string_view name) const;
    /// Starts reading and parsing these YAML files on a thread of its own, with the templates that their objects
    /// name ("use", "extends") and theirs, for a load that comes soon: `Yaml` then takes the files from there
    /// instead of parsing them on the frame that builds the scene. A file that cannot be read or parsed is left for
    /// `Yaml` to report as before.
    void PrefetchYaml(std::vector<std::string> names);
    /// Waits for a prefetch still running and keeps what it read: cheaper for a load that needs its files now than
    /// reading them a second time beside it.
    void AwaitPrefetched();
    /// Names of the assets with that extension directly in a folder ("templates/widgets", ".yaml"), sorted.
    std::vector<std::string> List(std::string_view folder, std::string_view extension, bool recursive = false) const;
    /// A loader makes an asset of class T from its name (reading files through this object). Each class registers
    /// one, usually from the .cpp of the system that owns the class.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(Assets& assets, std::string_view name)>;
    template <class T>
    static void RegisterLoader(Loader<T> loader) {
        Loaders()[typeid(T)] = [loader = std::move(loader)](Assets& assets, std::string_view name) {
            return std::shared_ptr<void>(loader(assets, name));
        };
    }

    /// The asset of class T with that name, loaded once and shared; none when it does not exist.
    /// A broken asset (it exists but does not load) throws `DataError`.
    template <class T>
    std::shared_ptr<T> Load(std::string_view name) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), name));
    }

    /// The same as a routine, through the running world's assets: it waits a frame, as a read from storage would,
    /// so the caller never gets the asset in the frame that asked, then yields it as `std::shared_ptr<T>` (empty
    /// when the asset does not exist or the world has no assets). Awaiting it gives that value.
    template <class T>
    static Routine LoadAsync(std::string name) {
        co_await NextFrame();
        Assets* assets = OfCurrentWorld();
        co_yield assets ? assets->Load<T>(name) : std::shared_ptr<T>();
    }
    /// The assets service of the current world, or none.
    static Assets* OfCurrentWorld();

    /// Forgets cached data so that the next read sees the files again.
    void Unload(std::string_view name);
    void UnloadAll();
    /// Drops loaded data that nothing holds any more (the phone is short of memory); returns how many.
    size_t UnloadUnused();

    const std::vector<std::filesystem::path>& Roots() const { return roots; }

    /// Named layer numbers from layers.yaml ("UI" -> 5); a number passes through. Throws on an unknown name.
    int Layer(const Value& data) const;
    /// The theme (theme.yaml): named colours, fonts and sizes that "@Name" in data stands for.
    const Value* ThemeValue(std::string_view name) const;

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(Assets&, std::string_view)>;
    static std::map<std::type_index, ErasedLoader>& Loaders();
    std::shared_ptr<void> LoadErased(std::type_index type, std::string_view name);

    std::vector<std::filesystem::path> roots;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loaded;
    using ParsedFiles = std::map<std::string, std::shared_ptr<Value>, std::less<>>;
    /// Moves the files of a finished prefetch into the cache; one still running is left alone.
    void TakePrefetched() const;
    /// Waits for the prefetch and moves its files into the cache, less those unloaded since it started.
    void MergePrefetched() const;
    /// Waits for a running prefetch and drops what it read.
    void DropPrefetched();

    mutable ParsedFiles yamlCache;
    mutable std::future<ParsedFiles> prefetched;
    /// Files unloaded while a prefetch ran: its copies of them may be older than the files.
    mutable std::set<std::string, std::less<>> unloadedWhilePrefetching;
    /// theme.yaml of each folder, the one searched first at the front.
    mutable std::vector<Value> themes;
};

} // namespace engine
