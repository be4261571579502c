#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class World;

/// Looks at the UI as a player sees it, for the script driver: where a named object is on screen, whether the
/// pointer would reach it there, and a line per control. Pixels count from the top left, as the driver's do.
class UiProbe {
public:
    explicit UiProbe(World& world) : world(world) {}

    /// The centre of a visible object of that name that a tap there would reach; none with the reason in `why`.
    std::optional<glm::vec2> Locate(std::string_view name, std::string& why) const;
    bool IsVisible(std::string_view name) const;
    /// "Canvas/Popup/Buy 120 640 200 88 button" per control on a shown canvas, in drawing order.
    std::vector<std::string> Describe() const;

private:
    std::vector<Object*> Named(std::string_view name) const;
    bool OnScreen(const Object& object) const;

    World& world;
};

} // namespace engine
