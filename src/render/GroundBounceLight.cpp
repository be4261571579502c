#include "render/GroundBounceLight.h"

std::array<engine::Color, GroundBounceLight::SectionCount> GroundBounceLight::Colors{};

void GroundBounceLight::CleanUp() {
    Colors.fill(engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
}
