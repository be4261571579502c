/*
 * Looks sprites up by the last part of their path, ignoring case, and registers the set as a
 * settings asset.
 */
#include "ui/SpriteSet.h"

#include "core/SettingsAsset.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <cctype>

RECORD(SpriteSet, FIELDS(Set, FPS, OPTIONAL(Fallback)));

namespace {

// The constant exists for its initialiser, which registers the type during static initialisation.
const bool registered = [] {
    core::RegisterSettingsAsset<SpriteSet>();
    return true;
}();

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // The casts are needed because tolower is undefined for negative char values other than
        // EOF.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string_view SpriteSet::NameOf(const engine::Asset<engine::Sprite>& sprite) {
    std::string_view name = sprite.Name();
    const size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::shared_ptr<engine::Sprite> SpriteSet::Get(std::string_view name) const {
    // Empty entries are passed over, and with two equal names the earlier one wins.
    for (const engine::Asset<engine::Sprite>& sprite : Set)
        if (sprite && SameIgnoringCase(NameOf(sprite), name)) return sprite.Shared();
    return Fallback.Shared();
}
