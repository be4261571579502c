/*
 * Gives each parameter name a number from one shared table, and stores values and keywords. Ids
 * count up in the order names are first seen, so they hold only within one run. PropertyBlock
 * keeps its entries sorted by id, which lets Set and Find use a binary search, and its typed
 * getters fall back to a default when the value is missing or cannot be converted.
 */
#include "engine/graphics/ShaderProperties.h"

#include "engine/graphics/Texture.h"

#include <unordered_map>

namespace engine {

namespace {

// The two members mirror each other: names[ids[n]] is n, and entries are only ever added.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyNames& Names() {
    // Built on first use, so ids can be requested while other static objects are being
    // initialised.
    static PropertyNames table;
    return table;
}

} // namespace

int ShaderProperty::Id(std::string_view name) {
    PropertyNames& table = Names();
    auto found = table.ids.find(std::string(name));
    if (found != table.ids.end()) return found->second;
    // The size before appending is the index the name is about to take: the first name gets 0.
    // Even a getter asking for an unknown name registers it.
    const int id = int(table.names.size());
    table.names.emplace_back(name);
    table.ids.emplace(std::string(name), id);
    return id;
}

const std::string& ShaderProperty::Name(int id) {
    // Throws std::out_of_range for an id never handed out, -1 included. Adding names may move the
    // strings, so don't hold the reference across Id calls.
    return Names().names.at(size_t(id));
}

void PropertyBlock::Set(int id, ShaderValue value) {
    // With ids 2, 5 and 9 stored, setting 5 replaces its value and setting 7 inserts before 9. An
    // insertion can invalidate pointers returned by Find.
    auto at = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const auto& entry, int key) { return entry.first < key; });
    if (at != entries.end() && at->first == id) {
        at->second = std::move(value);
    } else {
        entries.insert(at, {id, std::move(value)});
    }
}

const ShaderValue* PropertyBlock::Find(int id) const {
    auto at = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const auto& entry, int key) { return entry.first < key; });
    return at != entries.end() && at->first == id ? &at->second : nullptr;
}

void PropertyBlock::Remove(int id) {
    std::erase_if(entries, [id](const auto& entry) { return entry.first == id; });
}

float PropertyBlock::GetFloat(int id) const {
    const ShaderValue* value = Find(id);
    if (!value) return 0.0f;
    if (const float* number = std::get_if<float>(value)) return *number;
    if (const Vec4* vector = std::get_if<Vec4>(value)) return vector->x;
    return 0.0f;
}

Vec4 PropertyBlock::GetVector(int id) const {
    const ShaderValue* value = Find(id);
    if (!value) return Vec4(0.0f);
    if (const Vec4* vector = std::get_if<Vec4>(value)) return *vector;
    // A float of 2 reads as (2, 0, 0, 0), the reverse of GetFloat taking x.
    if (const float* number = std::get_if<float>(value)) return Vec4(*number, 0.0f, 0.0f, 0.0f);
    return Vec4(0.0f);
}

Mat4 PropertyBlock::GetMatrix(int id) const {
    const ShaderValue* value = Find(id);
    if (const Mat4* matrix = value ? std::get_if<Mat4>(value) : nullptr) return *matrix;
    return Mat4(1.0f);
}

std::shared_ptr<Texture> PropertyBlock::GetTexture(int id) const {
    const ShaderValue* value = Find(id);
    if (const auto* texture = value ? std::get_if<std::shared_ptr<Texture>>(value) : nullptr) return *texture;
    return nullptr;
}

bool KeywordSet::Enable(std::string_view keyword) {
    return names.emplace(keyword).second;
}

bool KeywordSet::Disable(std::string_view keyword) {
    auto found = names.find(keyword);
    if (found == names.end()) return false;
    names.erase(found);
    return true;
}

bool KeywordSet::Contains(std::string_view keyword) const {
    return names.find(keyword) != names.end();
}

} // namespace engine
