#pragma once

#include "engine/graphics/ShaderProperties.h"

#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

/// Shader parameters and keywords that every material sees unless it sets its own value: the game writes its
/// lighting this way. They stay across cameras and scenes until changed.
///
/// A vector array reaches shaders as a uniform block of the same name holding one vec4 array
/// (`uniform GroundLight { vec4 GroundLightValues[216]; };`), or as a plain `uniform vec4 Name[N]`.
class ShaderGlobals {
public:
    /// The longest vector array, and the size of every array block.
    static constexpr int MaxVectorArrayLength = 216;

    ShaderGlobals();
    ~ShaderGlobals();
    ShaderGlobals(const ShaderGlobals&) = delete;
    ShaderGlobals& operator=(const ShaderGlobals&) = delete;

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, Vec4 value);
    void SetColor(std::string_view name, Color colour) { SetVector(name, ToVec4(colour)); }
    void SetMatrix(std::string_view name, const Mat4& value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    /// Longer arrays are cut to MaxVectorArrayLength with a warning.
    void SetVectorArray(std::string_view name, std::span<const Vec4> values);

    /// Zero (identity for matrices, empty for arrays) when never set.
    float GetFloat(std::string_view name) const;
    Vec4 GetVector(std::string_view name) const;
    Color GetColor(std::string_view name) const { return ToColor(GetVector(name)); }
    Mat4 GetMatrix(std::string_view name) const;
    std::vector<Vec4> GetVectorArray(std::string_view name) const;
    bool Has(std::string_view name) const;

    /// Forgets every value, array and keyword, as if none had been set: shaders see their defaults again.
    void Clear();

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool enabled);
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords.Contains(keyword); }
    const KeywordSet& Keywords() const { return keywords; }

    // For the renderer.
    const PropertyBlock& Values() const { return values; }
    const std::vector<Vec4>* FindArray(int id) const;
    /// Counts every change of a value, array or keyword, so that programs know when to upload again.
    uint64_t Version() const { return version; }
    uint64_t KeywordVersion() const { return keywordVersion; }
    /// The uniform-block binding point that holds array `id` (made, zero-filled, on first use).
    unsigned int ArrayBinding(int id);
    /// Sends arrays changed since the last call to their buffers.
    void UploadArrays();

private:
    struct ArrayBuffer {
        std::vector<Vec4> values;
        unsigned int buffer = 0;
        unsigned int binding = 0;
        bool dirty = true;
    };

    PropertyBlock values;
    std::map<int, ArrayBuffer> arrays;
    KeywordSet keywords;
    uint64_t version = 1;
    uint64_t keywordVersion = 1;
};

} // namespace engine
