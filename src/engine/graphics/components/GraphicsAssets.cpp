// Loaders that make graphics assets from data by name: materials (YAML), textures (PNG) and meshes (built in or
// registered by code with RenderWorld::AddMesh, built from a description by a registered mesh maker, or small flat
// shapes written out in YAML).
#include "engine/assets/Assets.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshMakers.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

namespace {

// Gives the current renderer's Graphics, or fails with an error tied to the given data, so callers
// need no null check.
Graphics& GraphicsFor(const Value& data) {
    RenderWorld* renderer = RenderWorld::Current();
    if (!renderer) ThrowFieldError(data, "materials need the renderer, and this world has none");
    return renderer->GetGraphics();
}

/// A theme name ("@Amber") stands for its value in theme.yaml.
const Value& Resolve(const Assets& assets, const Value& data) {
    if (data.IsString() && data.AsString().starts_with("@")) {
        // substr(1) drops the "@", so "@Amber" is looked up as "Amber". The theme's value is
        // returned as it stands: one that is itself an "@" name is not followed further.
        if (const Value* themed = assets.ThemeValue(std::string_view(data.AsString()).substr(1))) return *themed;
        ThrowFieldError(data, fmt::format("no theme value {}", data.AsString()));
    }
    return data; // NOLINT(bugprone-return-const-ref-from-parameter): callers hold the data for the call
}

// Reads a colour or a vector into four floats. The theme name is resolved first, so a theme entry
// may be either a hex colour or a list.
Vec4 ReadVector(const Assets& assets, const Value& given) {
    const Value& data = Resolve(assets, given);
    // Scalar text counts as a colour only with a leading "#", which the next line checks; other
    // scalar text ends in the error at the bottom.
    if (data.IsString() && !data.IsScalarText()) return ParseHexColour(data);
    if (data.IsString() && data.AsString().starts_with("#")) return ParseHexColour(data);
    if (data.IsArray()) {
        // Components the list leaves out keep these defaults: [0.5, 2] becomes (0.5, 2, 0, 1), so
        // a colour given as three numbers is opaque.
        Vec4 vector(0.0f, 0.0f, 0.0f, 1.0f);
        if (data.Size() < 1 || data.Size() > 4) ThrowFieldError(data, "expected one to four numbers");
        for (size_t i = 0; i < data.Size(); ++i)
            vector[int(i)] = float(data[i].AsDouble());
        return vector;
    }
    ThrowFieldError(data, "expected a colour (\"#RRGGBB\") or a list of numbers");
}

// Looks up a word from the file in a table of names and returns a copy of its value. An unknown
// word is an error at that spot in the data, not a silent default.
template <class Parse>
auto ParseWord(const Value& data, const std::map<std::string, Parse, std::less<>>& words) {
    auto found = words.find(data.AsString());
    if (found == words.end()) ThrowFieldError(data, fmt::format("unknown value \"{}\"", data.AsString()));
    return found->second;
}

/// materials/NAME.yaml:
///   shader: Lit
///   keywords: [SMOOTH_NORMALS]
///   queue: 3000              blend: [SrcAlpha, OneMinusSrcAlpha]    zwrite: false    ztest: Always    cull: Off
///   floats: { _AlphaScale: 1.5 }
///   colors: { _Color: "@Amber" }      (also vectors:, with lists of numbers)
///   textures: { _MainTex: art/road }
std::shared_ptr<Material> LoadMaterial(Assets& assets, std::string_view name) {
    // A file that does not exist gives null, which the caller can tell from a file with wrong
    // contents: that throws.
    if (!assets.Locate(name, {".yaml"})) return nullptr;
    const Value& data = assets.Yaml(name);
    if (!data.IsObject()) ThrowFieldError(data, "a material is a map of settings");
    // Fetched ahead of the loop because the material is built from its shader; the shader line may
    // therefore stand anywhere in the file.
    const Value* shaderName = data.Find("shader");
    if (!shaderName) ThrowFieldError(data, "a material needs a shader");
    Graphics& graphics = GraphicsFor(data);
    std::shared_ptr<Shader> shader = graphics.Shaders().TryFind(shaderName->AsString());
    if (!shader) ThrowFieldError(*shaderName, fmt::format("no shader named \"{}\"", shaderName->AsString()));
    auto material = std::make_shared<Material>(shader, std::string(name));
    // Settings the file leaves out stay as the Material constructor set them, and an unknown key
    // throws, so a misspelt setting is not silently ignored.
    for (const auto& [key, value] : data.Members()) {
        if (key == "shader") continue;
        if (key == "keywords") {
            for (const Value& keyword : value.Items())
                material->EnableKeyword(keyword.AsString());
        } else if (key == "queue") {
            material->State.Queue = int(value.AsInt64());
        } else if (key == "blend") {
            if (!value.IsArray() || value.Size() != 2) ThrowFieldError(value, "blend takes two factors");
            // The first factor is the source and the second the destination: [SrcAlpha,
            // OneMinusSrcAlpha] weighs the new colour by its alpha and the old one by the rest.
            material->State.SourceBlend = ParseWord(value[0], BlendFactorNames());
            material->State.DestinationBlend = ParseWord(value[1], BlendFactorNames());
        } else if (key == "zwrite") {
            material->State.DepthWrite = value.AsBool();
        } else if (key == "ztest") {
            material->State.DepthTest = ParseWord(value, CompareFunctionNames());
        } else if (key == "cull") {
            material->State.Cull = ParseWord(value, CullModeNames());
        } else if (key == "floats") {
            for (const auto& [parameter, number] : value.Members()) {
                // Floats may be theme names too; the shader, keywords, queue and state settings
                // are read without that lookup.
                material->SetFloat(parameter, float(Resolve(assets, number).AsDouble()));
            }
        } else if (key == "colors" || key == "vectors") {
            // Both keys take the same path, so a hex colour under vectors or a list under colors
            // works as well.
            for (const auto& [parameter, vector] : value.Members())
                material->SetVector(parameter, ReadVector(assets, vector));
        } else if (key == "textures") {
            for (const auto& [parameter, picture] : value.Members()) {
                auto texture = assets.Load<Texture>(picture.AsString());
                // A missing picture fails the whole material here, where the error can still point
                // at the entry that named it.
                if (!texture) ThrowFieldError(picture, fmt::format("no picture \"{}\"", picture.AsString()));
                material->SetTexture(parameter, texture);
            }
        } else {
            ThrowFieldError(value, fmt::format("unknown material setting \"{}\"", key));
        }
    }
    return material;
}

std::shared_ptr<Texture> LoadTexture(Assets& assets, std::string_view name) {
    const auto file = assets.Locate(name, {".png"});
    if (!file) return nullptr;
    // Checked only once the PNG is found: a missing picture gives null even without a renderer,
    // while an existing one throws.
    if (!RenderWorld::Current()) throw DataError(fmt::format("{}: textures need the renderer", file->string()));
    auto texture = Texture::Create(Bitmap::LoadPng(*file), TextureOptions{FilterMode::Trilinear});
    texture->Name = std::string(name);
    return texture;
}

// Reads texture coordinates; each entry must have exactly two numbers, and an empty list gives an
// empty result.
std::vector<Vec2> ReadPairs(const Value& data) {
    std::vector<Vec2> pairs;
    for (const Value& item : data.Items()) {
        if (!item.IsArray() || item.Size() != 2) ThrowFieldError(item, "expected [u, v]");
        pairs.emplace_back(float(item[0].AsDouble()), float(item[1].AsDouble()));
    }
    return pairs;
}

/// meshes/NAME.yaml, a small flat shape for the interface written out by hand:
///   positions: [[x, y, z], ...]      uv0: [[u, v], ...]      uv1: [[u, v], ...]      (optional, one per vertex)
///   colors: ["#RRGGBB", ...]         triangles: [0, 1, 2, ...]
std::shared_ptr<Mesh> ReadMeshFile(Assets& assets, std::string_view name) {
    const Value& data = assets.Yaml(name);
    if (!data.IsObject()) ThrowFieldError(data, "a mesh is a map of vertex lists");
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = std::string(name);
    // Positions and triangles are held back until the whole map is read, since the keys may come
    // in either order and the indices can be checked only against the full list of positions.
    std::vector<Vec3> positions;
    std::vector<uint32_t> triangles;
    for (const auto& [key, value] : data.Members()) {
        if (key == "positions") {
            for (const Value& item : value.Items()) {
                // z may be left out for flat shapes: [1, 2] becomes (1, 2, 0).
                if (!item.IsArray() || item.Size() < 2 || item.Size() > 3) ThrowFieldError(item, "expected [x, y, z]");
                positions.emplace_back(float(item[0].AsDouble()), float(item[1].AsDouble()),
                                       item.Size() > 2 ? float(item[2].AsDouble()) : 0.0f);
            }
        } else if (key == "uv0") {
            mesh->SetUv0(ReadPairs(value));
        } else if (key == "uv1") {
            mesh->SetUv1(ReadPairs(value));
        } else if (key == "colors") {
            std::vector<Color32> colours;
            for (const Value& item : value.Items()) {
                // Goes through ReadVector, so vertex colours may be theme names or number lists as
                // well as hex.
                const Vec4 colour = ReadVector(assets, item);
                colours.emplace_back(Color(colour.x, colour.y, colour.z, colour.w));
            }
            mesh->SetColors(std::move(colours));
        } else if (key == "triangles") {
            // The cast turns a negative index into a huge one: -1 becomes 4294967295, which the
            // range check below rejects.
            for (const Value& item : value.Items())
                triangles.push_back(uint32_t(item.AsInt64()));
        } else {
            ThrowFieldError(value, fmt::format("unknown mesh list \"{}\"", key));
        }
    }
    // Seven indices leave a remainder of one and are rejected; an empty list passes.
    if (triangles.size() % 3 != 0) ThrowFieldError(data, "triangles come three indices at a time");
    // With four positions, index 3 is the last one accepted and 4 throws.
    for (uint32_t index : triangles)
        if (index >= positions.size()) ThrowFieldError(data, fmt::format("triangle index {} has no vertex", index));
    mesh->SetPositions(std::move(positions));
    mesh->SetIndices(std::move(triangles));
    return mesh;
}

// Tries the sources in a fixed order: meshes registered with the renderer, then registered makers,
// then the YAML file. An earlier source hides a later one of the same name. Without a renderer the
// first step is skipped and the others still work; null means that none knows the name.
std::shared_ptr<Mesh> LoadMesh(Assets& assets, std::string_view name) {
    if (RenderWorld* renderer = RenderWorld::Current())
        if (std::shared_ptr<Mesh> made = renderer->FindMesh(name)) return made;
    if (std::shared_ptr<Mesh> built = MakeRegisteredMesh(assets, name)) return built;
    if (!assets.Locate(name, {".yaml"})) return nullptr;
    return ReadMeshFile(assets, name);
}

// The variable exists for its initialiser, which registers the loaders during static
// initialisation. The order between source files is not fixed there, so RegisterLoader must not
// rely on another file's static objects being built already.
const bool registered = [] {
    Assets::RegisterLoader<Material>(LoadMaterial);
    Assets::RegisterLoader<Texture>(LoadTexture);
    Assets::RegisterLoader<Mesh>(LoadMesh);
    return true;
}();

} // namespace

} // namespace engine
