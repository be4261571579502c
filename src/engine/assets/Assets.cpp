#include "engine/assets/Assets.h"

#include "engine/reflect/Json.h"
#include "engine/scene/World.h"

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

namespace engine {

Assets::Assets(std::vector<std::filesystem::path> folders) : roots(std::move(folders)) {}

std::optional<std::filesystem::path> Assets::Locate(std::string_view name,
                                                    std::initializer_list<std::string_view> extensions) const {
    // Names are relative asset paths: never let one climb out of the asset folders.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return std::nullopt;
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        for (std::string_view extension : extensions) {
            std::filesystem::path candidate = *root / (std::string(name) + std::string(extension));
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error)) return candidate;
        }
    }
    return std::nullopt;
}

bool Assets::Exists(std::string_view name, std::string_view extension) const {
    return Locate(name, {extension}).has_value();
}

std::string Assets::ReadText(std::string_view name, std::string_view extension) const {
    auto path = Locate(name, {extension});
    if (!path) throw DataError(fmt::format("no asset \"{}{}\"", name, extension));
    std::ifstream file(*path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file.good() && !file.eof()) throw DataError(fmt::format("cannot read {}", path->string()));
    return text.str();
}

const Value& Assets::Yaml(std::string_view name) const {
    auto cached = yamlCache.find(name);
    if (cached != yamlCache.end()) return *cached->second;
    TakePrefetched();
    cached = yamlCache.find(name);
    if (cached != yamlCache.end()) return *cached->second;
    std::string text = ReadText(name, ".yaml");
    auto parsed = std::make_shared<Value>(Yaml::Parse(text, std::string(name) + ".yaml"));
    return *yamlCache.emplace(std::string(name), std::move(parsed)).first->second;
}

std::vector<std::string> Assets::List(std::string_view folder, std::string_view extension, bool recursive) const {
    std::set<std::string> names;
    for (const auto& root : roots) {
        std::filesystem::path base = root / std::string(folder);
        std::error_code error;
        if (!std::filesystem::is_directory(base, error)) continue;
        auto add = [&](const std::filesystem::directory_entry& entry) {
            if (!entry.is_regular_file() || entry.path().extension() != extension) return;
            std::filesystem::path relative = std::filesystem::relative(entry.path(), root);
            relative.replace_extension();
            names.insert(relative.generic_string());
        };
        if (recursive) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(base))
                add(entry);
        } else {
            for (const auto& entry : std::filesystem::directory_iterator(base))
                add(entry);
        }
    }
    return {names.begin(), names.end()};
}

std::map<std::type_index, Assets::ErasedLoader>& Assets::Loaders() {
    static std::map<std::type_index, ErasedLoader> loaders;
    return loaders;
}

std::shared_ptr<void> Assets::LoadErased(std::type_index type, std::string_view name) {
    auto key = std::make_pair(type, std::string(name));
    if (auto found = loaded.find(key); found != loaded.end()) return found->second;
    auto loader = Loaders().find(type);
    if (loader == Loaders().end()) throw DataError(fmt::format("no loader for assets of class {}", type.name()));
    std::shared_ptr<void> asset = loader->second(*this, name);
    // Missing assets are not remembered: a file written later is found then.
    if (!asset) return asset;
    loaded.emplace(std::move(key), asset);
    // The asset made from a YAML file of its own name stands for it: the parsed file would be a second copy.
    if (auto cached = yamlCache.find(name); cached != yamlCache.end()) yamlCache.erase(cached);
    return asset;
}

namespace {

/// The templates that a description's objects are made from or extend, as asset names.
void AddNamedTemplates(const Value& description, std::vector<std::string>& names) {
    if (description.IsArray()) {
        for (const Value& item : description.Items())
            AddNamedTemplates(item, names);
        return;
    }
    if (!description.IsObject()) return;
    for (const auto& [key, value] : description.Members()) {
        if ((key == "use" || key == "extends") && value.IsString())
            names.push_back("templates/" + value.AsString());
        else
            AddNamedTemplates(value, names);
    }
}

} // namespace

void Assets::PrefetchYaml(std::vector<std::string> names) {
    DropPrefetched();
    std::set<std::string> known;
    for (const auto& [name, parsed] : yamlCache)
        known.insert(name);
    // The thread reads only files and the folder list, never this object's caches.
    prefetched = std::async(std::launch::async, [this, names = std::move(names), known = std::move(known)]() mutable {
        ParsedFiles files;
        while (!names.empty()) {
            std::string name = std::move(names.back());
            names.pop_back();
            if (!known.insert(name).second) continue;
            try {
                std::string text = ReadText(name, ".yaml");
                auto parsed = std::make_shared<Value>(Yaml::Parse(text, name + ".yaml"));
                AddNamedTemplates(*parsed, names);
                files.emplace(std::move(name), std::move(parsed));
            } catch (const std::exception&) {
                continue; // Left for the load itself to read again and report where it is needed.
            }
        }
        return files;
    });
}

void Assets::TakePrefetched() const {
    if (!prefetched.valid() || prefetched.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    MergePrefetched();
}

void Assets::AwaitPrefetched() {
    if (prefetched.valid()) MergePrefetched();
}

void Assets::MergePrefetched() const {
    ParsedFiles files = prefetched.get();
    for (const std::string& name : unloadedWhilePrefetching)
        files.erase(name);
    unloadedWhilePrefetching.clear();
    // A file read meanwhile on this thread stays as it is.
    yamlCache.merge(files);
}

void Assets::DropPrefetched() {
    if (prefetched.valid()) prefetched.get();
    unloadedWhilePrefetching.clear();
}

void Assets::Unload(std::string_view name) {
    // A prefetch still running may have read the file before it changed: that copy is left out when the prefetch
    // is taken, and the rest of what it read stays of use.
    if (prefetched.valid()) unloadedWhilePrefetching.emplace(name);
    auto cached = yamlCache.find(name);
    if (cached != yamlCache.end()) yamlCache.erase(cached);
    std::erase_if(loaded, [&](const auto& entry) { return entry.first.second == name; });
}

Assets* Assets::OfCurrentWorld() {
    World* world = World::TryCurrent();
    return world ? world->Get<Assets>() : nullptr;
}

size_t Assets::UnloadUnused() {
    // The cache's own reference is the only one left for data that no object uses.
    return std::erase_if(loaded, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void Assets::UnloadAll() {
    DropPrefetched();
    yamlCache.clear();
    themes.clear();
    loaded.clear();
}

int Assets::Layer(const Value& data) const {
    // A layer may be written by number, also as text; anything else is a name.
    if (std::optional<int64_t> number = data.TryInt64()) return int(*number);
    const std::string& name = data.AsString();
    const Value& layers = Yaml("layers");
    if (const Value* named = layers.Find(name)) return int(named->AsInt64());
    throw DataError(fmt::format("{}: no layer \"{}\" in layers.yaml", data.Where(), name));
}

const Value* Assets::ThemeValue(std::string_view name) const {
    // Each asset folder may have a theme; a folder laid over another overrides the names it gives and keeps the rest.
    if (themes.empty())
        for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
            std::filesystem::path file = *root / "theme.yaml";
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error)) continue;
            std::ifstream stream(file, std::ios::binary);
            std::ostringstream text;
            text << stream.rdbuf();
            themes.push_back(engine::Yaml::Parse(text.str(), file.string()));
        }
    for (const Value& theme : themes)
        if (const Value* found = theme.Find(name)) return found;
    return nullptr;
}

} // namespace engine
