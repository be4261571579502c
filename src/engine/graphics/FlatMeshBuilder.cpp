/*
 * Builds a mesh face by face: boxes break into quads and quads into triangles, and each triangle
 * appends its own corners, normals, colours and indices to parallel lists, which the finishing
 * call hands to a new mesh and empties.
 */
#include "engine/graphics/FlatMeshBuilder.h"

#include <string>
#include <utility>

namespace engine {

void FlatMeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Color32 colour, Vec3 inside) {
    Vec3 normal = glm::cross(b - a, c - a);
    // A normal that points towards the inside point is turned, and swapping b and c turns the
    // winding with it. With inside at the origin, (0,0,1), (0,1,1), (1,0,1) gives (0,0,-1), a
    // negative dot, so it flips.
    if (glm::dot(normal, (a + b + c) / 3.0f - inside) < 0) {
        std::swap(b, c);
        normal = -normal;
    }
    normal = glm::normalize(normal);
    for (const Vec3& corner : {a, b, c}) {
        indices.push_back(uint32_t(positions.size()));
        positions.push_back(corner);
        normals.push_back(normal);
        colours.push_back(colour);
    }
}

void FlatMeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color32 colour, Vec3 inside) {
    Triangle(a, b, c, colour, inside);
    Triangle(a, c, d, colour, inside);
}

void FlatMeshBuilder::Box(Vec3 low, Vec3 high, Color32 colour) {
    const Vec3 centre = (low + high) * 0.5f;
    const Vec3 p[8] = {{low.x, low.y, low.z},    {high.x, low.y, low.z}, {high.x, high.y, low.z},
                       {low.x, high.y, low.z},   {low.x, low.y, high.z}, {high.x, low.y, high.z},
                       {high.x, high.y, high.z}, {low.x, high.y, high.z}};
    Quad(p[0], p[1], p[2], p[3], colour, centre);
    Quad(p[5], p[4], p[7], p[6], colour, centre);
    Quad(p[4], p[0], p[3], p[7], colour, centre);
    Quad(p[1], p[5], p[6], p[2], colour, centre);
    Quad(p[3], p[2], p[6], p[7], colour, centre);
    Quad(p[4], p[5], p[1], p[0], colour, centre);
}

std::shared_ptr<Mesh> FlatMeshBuilder::Finish(std::string_view name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = std::string(name);
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colours));
    mesh->SetIndices(std::move(indices));
    // A moved-from vector has unspecified contents; clearing makes the next mesh's indices start
    // at 0 again.
    positions.clear();
    normals.clear();
    colours.clear();
    indices.clear();
    return mesh;
}

} // namespace engine
