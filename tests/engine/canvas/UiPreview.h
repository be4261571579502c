#pragma once

#include "engine/assets/Assets.h"
#include "engine/canvas/Sprite.h"
#include "engine/canvas/UiBatch.h"

#include <map>
#include <string>

namespace testsupport {

/// Draws overlay UI batches on the CPU, so that tests can look at widgets before a GL renderer is at hand: textures
/// are the sprites' pictures, sampled bilinearly and multiplied by vertex colour, blended over the picture.
/// Stencil masks are drawn as plain graphics; text uses the first atlas page.
class UiPreview {
public:
    UiPreview(engine::Assets& assets, int width, int height, glm::u8vec4 ground);
    void Draw(const std::vector<engine::UiBatch>& batches);
    const engine::Picture& Result() const { return canvas; }

private:
    const engine::Picture* Texture(const std::string& name);
    glm::vec4 Sample(const engine::Picture* texture, glm::vec2 uv) const;
    void Triangle(const engine::UiVertex& a, const engine::UiVertex& b, const engine::UiVertex& c,
                  const engine::Picture* texture, const engine::UiBatch& batch);

    engine::Assets& assets;
    engine::Picture canvas;
    std::map<std::string, engine::Picture> textures;
};

} // namespace testsupport
