#pragma once

#include "engine/scene/Ref.h"

#include <string>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine

/// A special-deal card of the shop. Only its skin display is here yet: the skin picture, the boost mark of the
/// skins that carry the overdrive button, and the skin's name line.
class SpecialDealUI {
public:
    /// The skin display of every view that shows a skin reward. Bound to an empty name, it hides itself.
    struct SkinObject {
        engine::Ref<engine::Object> Root;
        engine::Ref<engine::Image> Picture;
        engine::Ref<engine::Object> Boost;
        engine::Ref<engine::Text> Name;

        void Bind(const std::string& skin);
    };
};
