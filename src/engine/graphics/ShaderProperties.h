#pragma once

#include "engine/graphics/GraphicsTypes.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Texture;

/// Shader parameter names are turned into small numbers once, so that the per-draw lookups compare integers.
namespace ShaderProperty {
int Id(std::string_view name);
const std::string& Name(int id);
} // namespace ShaderProperty

/// One parameter value: floats also feed int uniforms, colours are vectors.
using ShaderValue = std::variant<float, Vec4, Mat4, std::shared_ptr<Texture>>;

/// Named parameter values, kept sorted by property id.
class PropertyBlock {
public:
    void Set(int id, ShaderValue value);
    /// Null when the property was never set.
    const ShaderValue* Find(int id) const;
    bool Has(int id) const { return Find(id) != nullptr; }
    void Remove(int id);
    bool Empty() const { return entries.empty(); }

    float GetFloat(int id) const;
    Vec4 GetVector(int id) const;
    Mat4 GetMatrix(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;

private:
    std::vector<std::pair<int, ShaderValue>> entries;
};

/// A set of keyword names ("FLICKER"); a shader turns those it declares into #defines.
class KeywordSet {
public:
    /// True when the set changed.
    bool Enable(std::string_view keyword);
    bool Disable(std::string_view keyword);
    bool Contains(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& Names() const { return names; }

private:
    std::set<std::string, std::less<>> names;
};

} // namespace engine
