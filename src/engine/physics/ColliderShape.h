#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace engine {

// Shapes are given in the collider's own frame, before its scale; sizes in metres.

/// A box centred on `Center`.
struct BoxShape {
    glm::vec3 Center{0.0f};
    glm::vec3 Size{1.0f}; ///< Full edge lengths.
};

struct SphereShape {
    glm::vec3 Center{0.0f};
    float Radius = 0.5f;
};

/// A capsule along one axis of the collider's frame. A height below twice the radius leaves a sphere.
struct CapsuleShape {
    glm::vec3 Center{0.0f};
    float Radius = 0.5f;
    float Height = 2.0f; ///< End to end, caps included.
    int Axis = 1;        ///< 0 = x, 1 = y, 2 = z.
};

/// Triangles for a static mesh collider. Texture coordinates are optional (one per vertex when given); ray and
/// shape-cast hits interpolate them across the triangle that was hit.
struct CollisionMesh {
    std::vector<glm::vec3> Vertices;
    std::vector<uint32_t> Indices; ///< Three per triangle.
    std::vector<glm::vec2> TexCoords;
};

/// A triangle mesh. Mesh colliders are static: they cannot be attached to a body.
struct MeshShape {
    std::shared_ptr<const CollisionMesh> Mesh;
};

using PrimitiveShape = std::variant<BoxShape, SphereShape, CapsuleShape>;

/// One convex piece of a compound shape, placed in the collider's frame.
struct CompoundPart {
    PrimitiveShape Shape;
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// Several convex pieces that act as one collider: queries and events name the collider, not the piece.
struct CompoundShape {
    std::vector<CompoundPart> Parts;
};

using ColliderShape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape, CompoundShape>;

} // namespace engine
