#include "ui/ViewRefs.h"

#include "engine/canvas/Text.h"

namespace ui {

void SetText(const engine::Ref<engine::Text>& text, std::string_view content, TextAuthor author) {
    if (engine::Text* alive = text.Get()) CodeExtensions::SetText(alive, content, author);
}

} // namespace ui
