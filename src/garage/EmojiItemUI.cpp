#include "garage/EmojiItemUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "model/SkinData.h"

std::shared_ptr<const SpriteSet> EmojiItemUI::GetEmojiSet(std::string_view name) {
    // The game loads one set per row of the settings, in their order.
    const auto& rows = Game::settings().emojis;
    for (size_t i = 0; i < rows.size() && i < Game::emojis.size(); ++i)
        if (rows[i] && rows[i]->EmojiName == name) return Game::emojis[i];
    return nullptr;
}
