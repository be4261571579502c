/*
 * Holds the values a surface is drawn with and gives the renderer two cheap ways to notice change.
 * Parameter setters store into the property block under a numeric id and take a new version, which
 * tells whether an upload is needed. Keyword changes leave the version alone and only mark the
 * cached variant mask stale. VariantMask then rebuilds that mask on the next request, joining the
 * material's keywords with the global ones.
 */
#include "engine/graphics/Material.h"

#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderGlobals.h"

#include <atomic>

namespace engine {

namespace {

/// Versions are unique across materials: a program that remembers (material, version) is never fooled by a
/// new material at a reused address.
uint64_t NextVersion() {
    static std::atomic<uint64_t> counter{1};
    // Returns the value before the addition, so the first material gets 1 and 0 is never handed
    // out.
    return counter.fetch_add(1);
}

} // namespace

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : Name(std::move(name)), shader(std::move(shader)), version(NextVersion()) {
    // The parameters have been moved from by now, so the checks read the members.
    if (!this->shader) throw GraphicsError(fmt::format("material \"{}\" has no shader", Name));
    State = this->shader->DefaultState();
}

std::shared_ptr<Material> Material::Copy() const {
    auto copy = std::make_shared<Material>(*this);
    // The copied version would make two materials share one number. The copied mask cache still
    // fits, since shader and keywords are the same.
    copy->version = NextVersion();
    return copy;
}

// A null shader is refused before anything changes. Edits made to State by hand are lost.
void Material::SetShader(std::shared_ptr<Shader> newShader) {
    if (!newShader) throw GraphicsError(fmt::format("material \"{}\" cannot take a null shader", Name));
    shader = std::move(newShader);
    State = shader->DefaultState();
    // Comparing shader addresses is not enough, because a new shader may sit where a freed one
    // was.
    maskDirty = true;
    version = NextVersion();
}

void Material::EnableKeyword(std::string_view keyword) {
    if (keywords.Enable(keyword)) maskDirty = true;
}

void Material::DisableKeyword(std::string_view keyword) {
    if (keywords.Disable(keyword)) maskDirty = true;
}

void Material::SetKeyword(std::string_view keyword, bool enabled) {
    if (enabled) {
        EnableKeyword(keyword);
    } else {
        DisableKeyword(keyword);
    }
}

void Material::SetFloat(std::string_view name, float value) {
    properties.Set(ShaderProperty::Id(name), value);
    version = NextVersion();
}

void Material::SetVector(std::string_view name, Vec4 value) {
    properties.Set(ShaderProperty::Id(name), value);
    version = NextVersion();
}

void Material::SetMatrix(std::string_view name, const Mat4& value) {
    properties.Set(ShaderProperty::Id(name), value);
    version = NextVersion();
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    properties.Set(ShaderProperty::Id(name), std::move(texture));
    version = NextVersion();
}

void Material::ClearProperty(std::string_view name) {
    properties.Remove(ShaderProperty::Id(name));
    version = NextVersion();
}

float Material::GetFloat(std::string_view name) const {
    return properties.GetFloat(ShaderProperty::Id(name));
}

Vec4 Material::GetVector(std::string_view name) const {
    return properties.GetVector(ShaderProperty::Id(name));
}

Mat4 Material::GetMatrix(std::string_view name) const {
    return properties.GetMatrix(ShaderProperty::Id(name));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    return properties.GetTexture(ShaderProperty::Id(name));
}

bool Material::HasProperty(std::string_view name) const {
    return properties.Has(ShaderProperty::Id(name));
}

uint32_t Material::VariantMask(const ShaderGlobals& globals) const {
    if (maskDirty || maskShader != shader.get() || maskGlobalsVersion != globals.KeywordVersion()) {
        // Bit positions come from the shader, so both keyword sets go through it: 0b01 from the
        // material and 0b10 from the globals give 0b11.
        mask = shader->KeywordMask(keywords) | shader->KeywordMask(globals.Keywords());
        maskShader = shader.get();
        maskGlobalsVersion = globals.KeywordVersion();
        maskDirty = false;
    }
    return mask;
}

} // namespace engine
