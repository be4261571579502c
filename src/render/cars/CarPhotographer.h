#pragma once

#include "engine/graphics/Bitmap.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine {
class Assets;
class Camera;
class Object;
class Templates;
class World;
} // namespace engine

/// Takes pictures of car templates in a small sunlit studio of its own world: the race camera's view from behind
/// and above, a side view at one scale for all cars, and the card picture (three-quarter front, clear background).
/// Pictures are drawn at twice their size and shrunk, for smooth edges. Each picture starts from cleared shader
/// globals, so that it never depends on what was drawn before on the same graphics.
class CarPhotographer {
public:
    enum class View { Race, Side, Card };

    /// The world needs its assets and renderer installed.
    CarPhotographer(engine::World& world, engine::Templates& templates);

    /// Pixels of a card picture: twice the size the drawn card art declares, so that it stays sharp at that.
    static constexpr engine::Vec2i CardSize{512, 320};

    /// The car of template `name` ("Car/ROOKIE") seen from `view`, `size` pixels.
    engine::Bitmap Take(const std::string& name, View view, engine::Vec2i size);
    /// A card picture as sprites are read: an SVG document holding the picture, declared at half its size.
    static std::string CardDocument(const engine::Bitmap& picture);

private:
    void Frame(View view, const engine::Object& car, engine::Vec2i size);

    engine::World& world;
    engine::Templates& templates;
    engine::Ref<engine::Object> ground;
    engine::Ref<engine::Camera> camera;
};
