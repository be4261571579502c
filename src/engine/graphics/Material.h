#pragma once

#include "engine/graphics/RenderState.h"
#include "engine/graphics/ShaderProperties.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Shader;
class ShaderGlobals;

/// How a surface is drawn: a shader, its keywords and parameters, and the render state. Renderers hold materials
/// by shared pointer, so one material is shared by everything that uses it until someone copies it (`Copy()`);
/// shared materials are compared by identity (pointer equality).
class Material {
public:
    /// Starts from the shader's declared render state.
    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});
    /// A separate material with the same shader, keywords, parameters and state.
    std::shared_ptr<Material> Copy() const;

    std::string Name;
    /// Blending, depth and culling; starts as the shader declares it.
    RenderState State;

    const std::shared_ptr<Shader>& GetShader() const { return shader; }
    /// Swaps the shader and takes its declared render state; keywords and parameters stay.
    void SetShader(std::shared_ptr<Shader> newShader);

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool enabled);
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords.Contains(keyword); }
    const KeywordSet& Keywords() const { return keywords; }

    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value) { SetFloat(name, float(value)); }
    void SetVector(std::string_view name, Vec4 value);
    void SetColor(std::string_view name, Color colour) { SetVector(name, ToVec4(colour)); }
    void SetMatrix(std::string_view name, const Mat4& value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    /// Forgets the material's own value, so that the global one (or the shader's default) shows again.
    void ClearProperty(std::string_view name);
    /// Zero (identity, null) when the material has no value of its own.
    float GetFloat(std::string_view name) const;
    Vec4 GetVector(std::string_view name) const;
    Color GetColor(std::string_view name) const { return ToColor(GetVector(name)); }
    Mat4 GetMatrix(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    int RenderQueue() const { return State.Queue; }
    bool IsTransparent() const { return State.Queue > engine::RenderQueue::LastOpaque; }

    // For the renderer.
    const PropertyBlock& Properties() const { return properties; }
    /// Counts changes of parameters, so that an unchanged material is not uploaded again.
    uint64_t Version() const { return version; }
    /// The shader variant bits for this material's keywords plus the global ones.
    uint32_t VariantMask(const ShaderGlobals& globals) const;

private:
    std::shared_ptr<Shader> shader;
    KeywordSet keywords;
    PropertyBlock properties;
    uint64_t version;

    mutable const Shader* maskShader = nullptr;
    mutable uint64_t maskGlobalsVersion = 0;
    mutable bool maskDirty = true;
    mutable uint32_t mask = 0;
};

} // namespace engine
