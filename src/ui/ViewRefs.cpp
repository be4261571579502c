/*
 * Writes texts, pictures and tab backgrounds through references that may be empty, resolving each
 * one first and skipping it when it has no target.
 */
#include "ui/ViewRefs.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "ui/SpriteSet.h"
#include "ui/WidgetLinks.h"

#include <string>
#include <utility>

namespace ui {

void SetText(const engine::Ref<engine::Text>& text, std::string_view content, TextAuthor author) {
    if (engine::Text* alive = text.Get()) CodeExtensions::SetText(alive, content, author);
}

std::string Localized(std::string_view key) {
    return widgetlinks::LocalizedText(key);
}

// A missing set returns early and keeps the current picture, while a set without the name assigns
// an empty asset, which clears it.
void SetSpriteFrom(const engine::Ref<engine::Image>& image, const std::shared_ptr<const SpriteSet>& set,
                   std::string_view name) {
    engine::Image* alive = image.Get();
    if (!alive || !set) return;
    std::shared_ptr<engine::Sprite> sprite = set->Get(name);
    alive->SetSprite(sprite ? engine::Asset<engine::Sprite>(std::string(name), sprite)
                            : engine::Asset<engine::Sprite>{});
}

void ShowSprite(const engine::Ref<engine::Image>& image, const std::shared_ptr<const SpriteSet>& set,
                std::string_view name) {
    engine::Image* shown = image.Get();
    if (!shown || !set) return;
    if (std::shared_ptr<engine::Sprite> sprite = set->Get(name))
        shown->SetSprite(engine::Asset<engine::Sprite>(std::string(name), std::move(sprite)));
}

void ShowSprite(const engine::Ref<engine::Image>& image, const engine::Asset<engine::Sprite>& sprite) {
    if (engine::Image* shown = image.Get(); shown && sprite.Get()) shown->SetSprite(sprite);
}

// Plain and selected pieces are switched alike, so which tab is selected is not decided here. In a
// row of three, the second tab gets both middle pieces and both arrows; a lone tab, first and last
// at once, gets the pieces of both ends, no middle and no arrows.
void PlaceTabPieces(const TabPieces& pieces, bool first, bool last) {
    const bool middle = !first && !last;
    Show(pieces.left, first);
    Show(pieces.middle, middle);
    Show(pieces.right, last);
    Show(pieces.leftSelected, first);
    Show(pieces.middleSelected, middle);
    Show(pieces.rightSelected, last);
    Show(pieces.arrowLeft, !first);
    Show(pieces.arrowRight, !last);
}

} // namespace ui
