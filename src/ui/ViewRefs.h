#pragma once

#include "engine/base/Format.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "ui/CodeExtensions.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {
class Image;
struct Sprite;
class Text;
template <class T>
class Asset;
} // namespace engine

class SpriteSet;

/// What screens do with the optional references of their templates: each does nothing when the reference was
/// never set or its target is gone.
namespace ui {

/// Switches the object (or the object of the component) on or off.
template <class T>
void Show(const engine::Ref<T>& target, bool shown) {
    if (T* alive = target.Get()) {
        if constexpr (std::is_same_v<T, engine::Object>)
            alive->SetActive(shown);
        else
            alive->GetObject().SetActive(shown);
    }
}

template <class T>
void ShowAll(const std::vector<engine::Ref<T>>& targets, bool shown) {
    for (const engine::Ref<T>& target : targets)
        Show(target, shown);
}

/// Sets the text the one way visible texts are set (`CodeExtensions::SetText`).
void SetText(const engine::Ref<engine::Text>& text, std::string_view content, TextAuthor author = TextAuthor::Game);

/// The text of a key in the player's language; the table's missing-key marker for a key it lacks. Screens use
/// this rather than a helper of their own.
std::string Localized(std::string_view key);

/// The text of a key with its "{0}", "{1}", ... items filled from the arguments, as `engine::Format` fills them.
template <class... Args>
std::string LocalizedFormat(std::string_view key, const Args&... args) {
    return engine::Format(Localized(key), args...);
}

/// Shows the picture of that name from the set; a name the set lacks leaves the image empty.
void SetSpriteFrom(const engine::Ref<engine::Image>& image, const std::shared_ptr<const SpriteSet>& set,
                   std::string_view name);
/// Shows the picture of that name from the set; without the set or the name the image keeps what it shows.
void ShowSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<const SpriteSet>& set,
                std::string_view name);
/// Shows the picture; an empty one leaves the image as it is.
void ShowSprite(const engine::Ref<engine::Image>& image, const engine::Asset<engine::Sprite>& sprite);

/// The background pieces of one tab in a row of tabs, plain and selected, and its arrows towards its neighbours.
struct TabPieces {
    const engine::Ref<engine::Image>& left;
    const engine::Ref<engine::Image>& middle;
    const engine::Ref<engine::Image>& right;
    const engine::Ref<engine::Image>& leftSelected;
    const engine::Ref<engine::Image>& middleSelected;
    const engine::Ref<engine::Image>& rightSelected;
    const engine::Ref<engine::Image>& arrowLeft;
    const engine::Ref<engine::Image>& arrowRight;
};

/// A tab at an end of the row shows that end's rounded piece and no arrow out of the row; the others show the middle
/// piece and both arrows.
void PlaceTabPieces(const TabPieces& pieces, bool first, bool last);

} // namespace ui
