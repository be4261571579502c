#pragma once

namespace engine {
class ShaderGlobals;
} // namespace engine

namespace render {

/// The shader values every material sees, of the current world's renderer; null without one (game logic tests).
engine::ShaderGlobals* Globals();

} // namespace render
