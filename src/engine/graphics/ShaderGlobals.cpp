/*
 * Keeps the shader values and keywords shared by all materials, and carries vector arrays to the
 * GPU in uniform buffers. Setters turn a name into an id, change the copy held in memory and raise
 * a counter. An array's buffer is made only when ArrayBinding is first asked for it; UploadArrays
 * then refreshes the binding and sends arrays marked dirty. ArrayBinding, UploadArrays and the
 * destructor call GL, so the context has to be current for them.
 */
#include "engine/graphics/ShaderGlobals.h"

#include "engine/base/Log.h"
#include "engine/graphics/Texture.h"

#include <GLES3/gl3.h>

namespace engine {

namespace {

/// Binding 0 is the per-camera frame block; array blocks follow it.
constexpr unsigned int FirstArrayBinding = 1;

} // namespace

ShaderGlobals::ShaderGlobals() = default;

ShaderGlobals::~ShaderGlobals() {
    for (auto& [id, array] : arrays) {
        // An array that was set but never asked for through ArrayBinding still has buffer 0.
        if (array.buffer) glDeleteBuffers(1, &array.buffer);
    }
}

void ShaderGlobals::SetFloat(std::string_view name, float value) {
    values.Set(ShaderProperty::Id(name), value);
    ++version;
}

void ShaderGlobals::SetVector(std::string_view name, Vec4 value) {
    values.Set(ShaderProperty::Id(name), value);
    ++version;
}

void ShaderGlobals::SetMatrix(std::string_view name, const Mat4& value) {
    values.Set(ShaderProperty::Id(name), value);
    ++version;
}

void ShaderGlobals::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // The block shares ownership, so the texture stays alive at least until this name is set again
    // or Clear runs.
    values.Set(ShaderProperty::Id(name), std::move(texture));
    ++version;
}

void ShaderGlobals::SetVectorArray(std::string_view name, std::span<const Vec4> newValues) {
    // The cut also protects UploadArrays, which copies the values into a vector of exactly
    // MaxVectorArrayLength elements.
    if (newValues.size() > size_t(MaxVectorArrayLength)) {
        Log::Warning("graphics", "global array {} has {} vectors; only the first {} reach the shaders", name,
                     newValues.size(), MaxVectorArrayLength);
        newValues = newValues.first(size_t(MaxVectorArrayLength));
    }
    ArrayBuffer& array = arrays[ShaderProperty::Id(name)];
    // Replaces the whole array: setting 10 vectors after 50 makes elements 10 to 49 zero at the
    // next upload.
    array.values.assign(newValues.begin(), newValues.end());
    array.dirty = true;
    ++version;
}

float ShaderGlobals::GetFloat(std::string_view name) const {
    return values.GetFloat(ShaderProperty::Id(name));
}

Vec4 ShaderGlobals::GetVector(std::string_view name) const {
    return values.GetVector(ShaderProperty::Id(name));
}

Mat4 ShaderGlobals::GetMatrix(std::string_view name) const {
    return values.GetMatrix(ShaderProperty::Id(name));
}

std::vector<Vec4> ShaderGlobals::GetVectorArray(std::string_view name) const {
    const std::vector<Vec4>* array = FindArray(ShaderProperty::Id(name));
    // An array set to an empty span reads the same as one never set.
    return array ? *array : std::vector<Vec4>{};
}

bool ShaderGlobals::Has(std::string_view name) const {
    const int id = ShaderProperty::Id(name);
    return values.Has(id) || FindArray(id) != nullptr;
}

void ShaderGlobals::Clear() {
    values = PropertyBlock();
    // The blocks and their bindings stay: programs were linked against them. Empty, they upload as zeros.
    for (auto& [id, array] : arrays) {
        array.values.clear();
        array.dirty = true;
    }
    keywords = KeywordSet();
    ++version;
    ++keywordVersion;
}

void ShaderGlobals::EnableKeyword(std::string_view keyword) {
    // Enabling a keyword twice raises the counter once, because Enable reports whether the set
    // changed.
    if (keywords.Enable(keyword)) ++keywordVersion;
}

void ShaderGlobals::DisableKeyword(std::string_view keyword) {
    if (keywords.Disable(keyword)) ++keywordVersion;
}

void ShaderGlobals::SetKeyword(std::string_view keyword, bool enabled) {
    if (enabled) {
        EnableKeyword(keyword);
    } else {
        DisableKeyword(keyword);
    }
}

const std::vector<Vec4>* ShaderGlobals::FindArray(int id) const {
    // Uses find rather than [], so that a lookup never adds an entry.
    auto found = arrays.find(id);
    // An array block that a shader asked for before the game set it exists but holds no values yet.
    return found != arrays.end() && !found->second.values.empty() ? &found->second.values : nullptr;
}

unsigned int ShaderGlobals::ArrayBinding(int id) {
    ArrayBuffer& array = arrays[id];
    if (!array.buffer) {
        // The new entry still has buffer 0 and does not count itself, so this must come before
        // glGenBuffers. The first block gets 1 + 0 = 1, the third 1 + 2 = 3. Entries are not
        // erased, so no binding is handed out twice.
        array.binding = FirstArrayBinding + unsigned(std::count_if(arrays.begin(), arrays.end(), [](const auto& entry) {
                            return entry.second.buffer != 0;
                        }));
        glGenBuffers(1, &array.buffer);
        glBindBuffer(GL_UNIFORM_BUFFER, array.buffer);
        glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(sizeof(Vec4)) * MaxVectorArrayLength, nullptr, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, array.binding, array.buffer);
        // Values may have been uploaded never or set long ago; either way the new storage gets its
        // contents from the next UploadArrays.
        array.dirty = true;
    }
    return array.binding;
}

void ShaderGlobals::UploadArrays() {
    for (auto& [id, array] : arrays) {
        // No block has asked for this array yet. It stays dirty, so its values go out once it has
        // a buffer.
        if (!array.buffer) continue;
        // The binding table is global GL state that other code may have changed, so it is restored every frame.
        glBindBufferBase(GL_UNIFORM_BUFFER, array.binding, array.buffer);
        if (!array.dirty) continue;
        // Filling the whole block overwrites what a longer earlier array left behind.
        std::vector<Vec4> padded(size_t(MaxVectorArrayLength), Vec4(0.0f));
        std::copy(array.values.begin(), array.values.end(), padded.begin());
        glBindBuffer(GL_UNIFORM_BUFFER, array.buffer);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(sizeof(Vec4) * padded.size()), padded.data());
        array.dirty = false;
    }
}

} // namespace engine
